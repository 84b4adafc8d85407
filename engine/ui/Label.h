#pragma once
/// A text of the user interface (UTF-8, Korean and Japanese included).

#include <string>

#include "engine/core/Math.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

/// A label element: its text drawn inside its rectangle, wrapped at the rectangle's width.
class Label : public Graphic {
 public:
  /// A label in the default dark grey.
  Label() { color = Color(0.196f, 0.196f, 0.196f, 1); }

  std::string text;                                 // = ""  // UTF-8
  FontPtr font;                                     // = none  // the default typefaces
  float fontSize = 48;                              // = 48  // line height in canvas units: large type by default
  TextAnchor alignment = TextAnchor::UpperLeft;     // = UpperLeft
  bool wrap = true;                                 // = true  // break lines at the rectangle's width
  bool outline = false;                             // = false
  Color outlineColor{0, 0, 0, 0.5f};                // = half-transparent black
  Vec2 outlineDistance{1, -1};                      // = (1, -1)  // canvas units
};

}  // namespace eng
