#pragma once
/// Layout of a canvas tree: the frame of each element (where its rectangle lies in canvas
/// units) and the draw-order walk that drawing and hit testing share.

#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRect.h"

namespace eng {

class Canvas;
class Object;

/// Where an element lies: canvas point = origin + local point * scale.
struct UiFrame {
  Vec2 origin{0, 0};   ///< canvas position of the element's pivot
  Vec2 scale{1, 1};    ///< canvas units per local unit (the product of the local scales)
  UiRect local;        ///< the element's rectangle in local units, relative to its pivot

  /// The element's rectangle in canvas units.
  UiRect CanvasRect() const;
  /// A canvas point in the element's local units (relative to its pivot).
  Vec2 ToLocal(Vec2 canvasPoint) const;
};

/// One element of a canvas walk.
struct UiElement {
  Object* object = nullptr;  ///< valid for the current call only
  UiFrame frame;
  UiRect rect;               ///< frame.CanvasRect()
};

/// The layout rules shared by RectTransform, the event system and drawing.
class UiLayout {
 public:
  /// The frame of a root canvas: its whole size, origin at the bottom-left corner.
  static UiFrame RootFrame(const Canvas& canvas);
  /// RootFrame for a canvas whose scale factor the caller has just asked for.
  static UiFrame RootFrame(const Canvas& canvas, float scaleFactor);
  /// The frame of `child` inside its parent's frame.
  static UiFrame ChildFrame(const UiFrame& parent, const Object& child);
  /// The frame of any object under a root canvas; nothing when it is under none.
  static std::optional<UiFrame> FrameOf(const Object& object);
  /// Appends the objects of `canvas`'s tree that are active in the hierarchy, in draw order
  /// (a parent before its children, earlier siblings before later ones, so that later ones are
  /// on top).
  static void Collect(Canvas& canvas, std::vector<UiElement>& out);
  /// Visits the same objects as Collect in the opposite order, topmost first (later siblings
  /// and their children before earlier ones, children before their parent), with each one's
  /// frame, until `visit(object, frame)` returns true; true when it did. Hit tests that want the
  /// top element stop at it. Objects that are not active are skipped before they are laid out.
  template <class Visit>
  static bool FindTopmost(Canvas& canvas, Visit&& visit);
  /// FindTopmost from the canvas's root frame as the caller has worked it out.
  template <class Visit>
  static bool FindTopmost(Canvas& canvas, const UiFrame& rootFrame, Visit&& visit);

 private:
  static Object& RootObject(Canvas& canvas);
  template <class Visit>
  static bool FindTopmostInTree(Object& object, const UiFrame& frame, Visit& visit);
};

namespace detail {
inline Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
}  // namespace detail

// Inline: the pointer's hit test lays out every element of the canvases each frame.
inline UiRect UiFrame::CanvasRect() const {
  return UiRect::FromCorners(origin + detail::Mul(local.Min(), scale), origin + detail::Mul(local.Max(), scale));
}

inline UiFrame UiLayout::ChildFrame(const UiFrame& parent, const Object& child) {
  using detail::Mul;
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

template <class Visit>
bool UiLayout::FindTopmost(Canvas& canvas, Visit&& visit) {
  return FindTopmost(canvas, RootFrame(canvas), visit);
}

template <class Visit>
bool UiLayout::FindTopmost(Canvas& canvas, const UiFrame& rootFrame, Visit&& visit) {
  Object& root = RootObject(canvas);
  if (!root.ActiveInHierarchy() || root.IsDestroying()) return false;
  return FindTopmostInTree(root, rootFrame, visit);
}

template <class Visit>
bool UiLayout::FindTopmostInTree(Object& object, const UiFrame& frame, Visit& visit) {
  // Collect's walk backwards: the element drawn last comes first. A child that Collect would
  // leave out is passed over before its frame is worked out; most children are leaves, visited
  // here without a call of their own.
  const std::vector<Object*>& children = object.Children();
  for (auto child = children.rbegin(); child != children.rend(); ++child) {
    Object& c = **child;
    if (!c.ActiveSelf() || c.IsDestroying()) continue;
    if (c.Children().empty() ? visit(c, ChildFrame(frame, c)) : FindTopmostInTree(c, ChildFrame(frame, c), visit))
      return true;
  }
  return visit(object, frame);
}

}  // namespace eng
