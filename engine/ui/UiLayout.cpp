#include "engine/ui/UiLayout.h"

#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

void CollectTree(Object& object, const UiFrame& frame, std::vector<UiElement>& out) {
  if (!object.ActiveSelf() || object.IsDestroying()) return;
  out.push_back({&object, frame, frame.CanvasRect()});
  for (Object* child : object.Children()) CollectTree(*child, UiLayout::ChildFrame(frame, *child), out);
}

}  // namespace

UiRect UiFrame::CanvasRect() const {
  return UiRect::FromCorners(origin + Mul(local.Min(), scale), origin + Mul(local.Max(), scale));
}

Vec2 UiFrame::ToLocal(Vec2 canvasPoint) const {
  const Vec2 d = canvasPoint - origin;
  return {d.x / scale.x, d.y / scale.y};
}

UiFrame UiLayout::RootFrame(const Canvas& canvas) {
  const Vec2 size = canvas.Size();
  UiFrame frame;
  frame.local = {0, 0, size.x, size.y};
  return frame;
}

UiFrame UiLayout::ChildFrame(const UiFrame& parent, const Object& child) {
  const RectTransform* rt = child.GetComponent<RectTransform>();
  if (!rt) return parent;  // no rectangle of its own: it fills its parent
  const UiRect& p = parent.local;
  const Vec2 anchorLow{p.x + p.width * rt->anchorMin.x, p.y + p.height * rt->anchorMin.y};
  const Vec2 anchorHigh{p.x + p.width * rt->anchorMax.x, p.y + p.height * rt->anchorMax.y};
  const Vec2 span = anchorHigh - anchorLow;
  const Vec2 size = span + rt->sizeDelta;
  const Vec2 pivotAt = anchorLow + Mul(span, rt->pivot) + rt->anchoredPosition;
  const Vec3 scale = child.LocalScale();

  UiFrame frame;
  frame.origin = parent.origin + Mul(pivotAt, parent.scale);
  frame.scale = Mul(parent.scale, {scale.x, scale.y});
  frame.local = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
  return frame;
}

std::optional<UiFrame> UiLayout::FrameOf(const Object& object) {
  const Canvas* root = Canvas::RootOf(object);
  if (!root) return std::nullopt;
  std::vector<const Object*> chain;
  for (const Object* o = &object; o && o != &root->GetObject(); o = o->Parent()) chain.push_back(o);
  UiFrame frame = RootFrame(*root);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) frame = ChildFrame(frame, **it);
  return frame;
}

void UiLayout::Collect(Canvas& canvas, std::vector<UiElement>& out) {
  Object& root = canvas.GetObject();
  if (!root.ActiveInHierarchy()) return;
  CollectTree(root, RootFrame(canvas), out);
}

Object& UiLayout::RootObject(Canvas& canvas) { return canvas.GetObject(); }

}  // namespace eng
