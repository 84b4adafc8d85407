/*
 * Turns each frame's touch or mouse input into camera movement and field of view changes. OnStep
 * picks one input path, which feeds screen positions to PanCamera and zoom amounts to ZoomCamera.
 * Both gestures work on differences, so a press or the first frame of a pinch only records a
 * starting sample.
 */
#include "editor/CameraHandler.h"

#include <algorithm>
#include <cmath>

#include "editor/MaptoolsEditor.h"
#include "engine/core/Wired.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace {

float Distance(eng::Vec2 a, eng::Vec2 b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

}  // namespace

void CameraHandler::OnCreate() { cam = GetComponent<eng::Camera>(); }

void CameraHandler::OnStep() {
  // Touch input returns before the editor reference is read, so PointerBusy does not pause touch
  // panning.
  if (eng::Device::Of(GetWorld()).TouchSupported()) {
    HandleTouch();
    return;
  }
  const MaptoolsEditor& tools = eng::Wired(editor.Get(), "the editor of the editor camera's CameraHandler");
  // Skipping HandleMouse also pauses the scroll wheel's zoom.
  if (tools.PointerBusy()) return;  // the pointer is dragging an obstacle or drawing a box
  HandleMouse();
}

void CameraHandler::HandleTouch() {
  const eng::Input& input = GetWorld().GetInput();
  const int count = input.TouchCount();
  if (count == 1) {
    wasZoomingLastFrame = false;
    const eng::Touch& touch = input.GetTouch(0);
    if (touch.phase == eng::TouchPhase::Began) {
      lastPanPosition = {touch.position.x, touch.position.y, 0};
      // Remembering the finger keeps another one, left on the screen after a pinch, from dragging
      // the view from a position that was not its own.
      panFingerId = touch.fingerId;
    } else if (touch.fingerId == panFingerId && touch.phase == eng::TouchPhase::Moved) {
      PanCamera({touch.position.x, touch.position.y, 0});
    }
  } else if (count == 2) {
    const eng::Vec2 p0 = input.GetTouch(0).position, p1 = input.GetTouch(1).position;
    if (!wasZoomingLastFrame) {
      wasZoomingLastFrame = true;
    } else {
      // Fingers moving from 200 to 230 apart give an offset of 30; at speed 0.1 the view narrows
      // by 10 x 30 x 0.1 = 30 degrees.
      ZoomCamera(Distance(p0, p1) - Distance(lastZoomPositions[0], lastZoomPositions[1]), ZoomSpeedTouch);
    }
    lastZoomPositions = {p0, p1};
  } else {
    wasZoomingLastFrame = false;
  }
}

void CameraHandler::HandleMouse() {
  const eng::Input& input = GetWorld().GetInput();
  const eng::Vec2 pointer = input.PointerPosition();
  if (input.PointerDown()) {
    lastPanPosition = {pointer.x, pointer.y, 0};
  } else if (input.PointerHeld()) {
    PanCamera({pointer.x, pointer.y, 0});
  }
  ZoomCamera(input.ScrollDelta(), ZoomSpeedMouse);
}

void CameraHandler::PanCamera(eng::Vec3 q) {
  eng::Camera* camera = cam.Get();
  if (!camera) return;
  // The drag as a fraction of the screen; dragging right moves the camera left.
  const eng::Vec3 delta = lastPanPosition - q;
  const eng::Vec3 d = camera->ScreenToViewportPoint(delta);
  const eng::Vec3 origin = camera->ScreenToViewportPoint({0, 0, 0});  // the viewport's own offset cancels
  eng::Object& self = GetObject();
  eng::Vec3 p = self.Position();
  // Dragging right by a quarter of the screen gives -0.25, which at a PanSpeed of 20 moves the
  // camera 5 units left.
  p.x = std::clamp(p.x + (d.x - origin.x) * PanSpeed, BoundsX.first, BoundsX.second);
  p.y = std::clamp(p.y + (d.y - origin.y) * PanSpeed, BoundsY.first, BoundsY.second);
  // A drag never changes z; this only pulls a camera that stands outside the range back into it.
  p.z = std::clamp(p.z, BoundsZ.first, BoundsZ.second);
  self.SetPosition(p);
  // Updated even when a bound stopped the camera, so dragging back moves it at once.
  lastPanPosition = q;
}

void CameraHandler::ZoomCamera(float offset, float speed) {
  eng::Camera* camera = cam.Get();
  if (offset == 0 || !camera) return;
  // Bounded: past the range the wall blurs away, and beyond 180 degrees the view turns inside out.
  camera->SetFieldOfView(std::clamp(camera->FieldOfView() - 10 * offset * speed, kMinFieldOfView, kMaxFieldOfView));
}
