#pragma once
/// The base of every drawn user-interface element: a colour, a tint that a selectable's colour
/// transition sets, and whether the element catches the pointer.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/UiRect.h"

namespace eng {

/// A drawn element. Drawn while it is enabled and its object is active in the hierarchy.
class Graphic : public Component {
 public:
  Color color{1, 1, 1, 1};     // = white
  bool raycastTarget = true;   // = true  // catches the pointer (hit testing)

  /// The colour multiplier of a colour transition (white when none applies).
  Color Tint() const { return tint; }
  /// Sets the colour multiplier (called by the selectable that targets this graphic).
  void SetTint(Color value) { tint = value; }
  /// `color` times the tint, as drawn.
  Color DrawColor() const;
  /// The element's rectangle in canvas units (see RectTransform).
  UiRect CanvasRect() const;

 private:
  Color tint{1, 1, 1, 1};
};

}  // namespace eng
