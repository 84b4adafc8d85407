/*
 * Works out where canvas elements lie by carrying a frame from the root canvas down the object
 * tree. Collect does this for a whole tree, while FrameOf follows one object's chain of parents.
 * Both start from RootFrame and step with ChildFrame.
 */
#include "engine/ui/UiLayout.h"

#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

void CollectTree(Object& object, const UiFrame& frame, std::vector<UiElement>& out) {
  // Returning before the recursion leaves out the object's whole subtree, even children that are
  // active themselves.
  if (!object.ActiveSelf() || object.IsDestroying()) return;
  out.push_back({&object, frame, frame.CanvasRect()});
  for (Object* child : object.Children()) CollectTree(*child, UiLayout::ChildFrame(frame, *child), out);
}

}  // namespace

Vec2 UiFrame::ToLocal(Vec2 canvasPoint) const {
  const Vec2 d = canvasPoint - origin;
  return {d.x / scale.x, d.y / scale.y};
}

UiFrame UiLayout::RootFrame(const Canvas& canvas) { return RootFrame(canvas, canvas.ScaleFactor()); }

UiFrame UiLayout::RootFrame(const Canvas& canvas, float scaleFactor) {
  // Canvas::Size's answer, without taking the scale factor again.
  const Vec2 size = canvas.ScreenSize() / scaleFactor;
  UiFrame frame;
  frame.local = {0, 0, size.x, size.y};
  return frame;
}

std::optional<UiFrame> UiLayout::FrameOf(const Object& object) {
  const Canvas* root = Canvas::RootOf(object);
  if (!root) return std::nullopt;
  std::vector<const Object*> chain;
  // Gathered from the object upward, without the root, whose frame comes from RootFrame. The loop
  // below runs in reverse because each frame is computed from its parent's.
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
