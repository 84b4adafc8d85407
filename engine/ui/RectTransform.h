#pragma once
/// The rectangle of a user-interface element, laid out inside its parent's rectangle by anchors,
/// an anchored position, a size delta and a pivot.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace eng {

class Canvas;
class Object;
class World;

/// Layout of one element. The anchors are fractions of the parent's rectangle (0 to 1 from its
/// bottom-left corner); the element's pivot sits at the pivot-weighted point between the two
/// anchor points plus `anchoredPosition`; its size is the distance between the anchor points
/// plus `sizeDelta`. The object's local scale (x, y) scales the element and its children about
/// the pivot. Units are canvas units (reference pixels under a scaling canvas).
///
/// An object under a canvas without a RectTransform fills its parent's rectangle.
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};     // = (0.5, 0.5)  // lower-left anchor, fraction of the parent
  Vec2 anchorMax{0.5f, 0.5f};     // = (0.5, 0.5)  // upper-right anchor
  Vec2 anchoredPosition{0, 0};    // = (0, 0)      // pivot offset from the anchors' reference point
  Vec2 sizeDelta{100, 100};       // = (100, 100)  // size beyond the anchors' span
  Vec2 pivot{0.5f, 0.5f};         // = (0.5, 0.5)  // fraction of the own rectangle

  /// Sets both anchors.
  void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min; anchorMax = max; }
  /// Anchors at the parent's corners with no size delta and no offset: fills the parent.
  void Stretch();

  /// The element's rectangle in its own units, relative to its pivot (what a layout reads as
  /// width and height). Under no canvas the parent counts as empty: the size is `sizeDelta`.
  UiRect Rect() const;
  /// The element's rectangle in canvas units (bottom-left origin), after the scales of the
  /// chain. Empty when the object is under no canvas.
  UiRect CanvasRect() const;
  /// The element's rectangle in screen pixels (bottom-left origin, as pointer positions).
  UiRect ScreenRect() const;
  /// The root canvas this element is laid out in, or null.
  Canvas* GetCanvas() const;
};

/// A new element under `parent` on the "UI" layer: both anchors at `anchor`, its pivot (the centre)
/// `position` away from there, `size` big.
Object* CreateUiElement(World& world, Object* parent, std::string name, Vec2 anchor, Vec2 position, Vec2 size);

}  // namespace eng
