#pragma once
/// A text placed in the 3D scene: drawn over the cameras' picture at the screen point where the
/// main camera sees its object.

#include <string>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Font.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

/// A label at its object's world position. Its size does not change with distance; it is
/// given in reference pixels of the 750 x 1334 screen and follows the screen's width.
class TextMeshLabel : public Component {
 public:
  std::string text;                               // = ""  // UTF-8
  FontPtr font;                                   // = none  // the default typefaces
  float fontSize = 36;                            // = 36  // reference pixels
  Color color{1, 1, 1, 1};                        // = white
  TextAnchor alignment = TextAnchor::MiddleCenter;  // = MiddleCenter  // relative to the projected point
  bool outline = true;                            // = true  // readable over any background
  Color outlineColor{0, 0, 0, 0.75f};             // = dark
};

}  // namespace eng
