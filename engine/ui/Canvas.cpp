#include "engine/ui/Canvas.h"

#include "engine/device/Device.h"
#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"

namespace eng {
namespace {
std::uint64_t g_nextCanvasSequence = 1;
}  // namespace

float Canvas::ScaleFactor() const {
  if (const CanvasScaler* scaler = GetComponent<CanvasScaler>()) return scaler->ScaleFactorFor(ScreenSize());
  return 1.0f;
}

Vec2 Canvas::ScreenSize() const { return ScreenSizeOf(GetWorld()); }

Vec2 Canvas::ScreenSizeOf(World& world) {
  // The device's screen (the window's game viewport, or the simulated phone) when the world has
  // one, as the cameras use; otherwise the input's screen. Never adds the device: this runs
  // inside the frame's system passes.
  if (const Device* device = world.GetSystem<Device>())
    return {static_cast<float>(device->ScreenWidth()), static_cast<float>(device->ScreenHeight())};
  const Input& input = world.GetInput();
  return {static_cast<float>(input.ScreenWidth()), static_cast<float>(input.ScreenHeight())};
}

Vec2 Canvas::Size() const {
  const float s = ScaleFactor();
  return ScreenSize() / s;
}

bool Canvas::IsRootCanvas() const {
  for (const Object* o = GetObject().Parent(); o; o = o->Parent()) {
    if (o->GetComponent<Canvas>()) return false;
  }
  return true;
}

Canvas* Canvas::RootOf(const Object& object) {
  Canvas* root = nullptr;
  for (const Object* o = &object; o; o = o->Parent()) {
    if (Canvas* c = o->GetComponent<Canvas>()) root = c;
  }
  return root;
}

void Canvas::OnCreate() {
  iSequence = g_nextCanvasSequence++;
  EventSystem::Of(GetWorld()).AddCanvas(this);
}

void Canvas::OnDestroy() {
  if (auto* events = GetWorld().GetSystem<EventSystem>()) events->RemoveCanvas(this);
}

}  // namespace eng
