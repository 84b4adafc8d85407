/*
 * Creates elements and answers where they lie: placement is only stored here as anchors, offset
 * and size, while the rectangle queries read the frame that UiLayout gives for the object.
 */
#include "engine/ui/RectTransform.h"

#include <utility>

#include "engine/scene/Object.h"
#include "engine/scene/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiLayout.h"

namespace eng {

Object* CreateUiElement(World& world, Object* parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size) {
  Object* o = world.CreateObject(std::move(name), parent);
  o->SetLayer(World::NameToLayer("UI"));
  auto* rect = o->AddComponent<RectTransform>();
  rect->SetAnchors(anchor, anchor);
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return o;
}

void RectTransform::Stretch() {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  anchoredPosition = {0, 0};
  sizeDelta = {0, 0};
}

UiRect RectTransform::Rect() const {
  if (auto frame = UiLayout::FrameOf(GetObject())) return frame->local;
  // Without a frame the anchors add no size; the pivot lands on the origin, so 100 by 100 with
  // pivot 0.5 starts at (-50, -50).
  return {-pivot.x * sizeDelta.x, -pivot.y * sizeDelta.y, sizeDelta.x, sizeDelta.y};
}

UiRect RectTransform::CanvasRect() const {
  if (auto frame = UiLayout::FrameOf(GetObject())) return frame->CanvasRect();
  return {};
}

UiRect RectTransform::ScreenRect() const {
  const Canvas* canvas = GetCanvas();
  if (!canvas) return {};
  const UiRect r = CanvasRect();
  const float s = canvas->ScaleFactor();
  // At a scale factor of 2, x = 10 and width 100 become 20 and 200.
  return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Canvas* RectTransform::GetCanvas() const { return Canvas::RootOf(GetObject()); }

}  // namespace eng
