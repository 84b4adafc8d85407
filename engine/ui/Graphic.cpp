/*
 * Multiplies a graphic's own colour by its transition tint, and reads its canvas rectangle from
 * the layout, empty without a frame.
 */
#include "engine/ui/Graphic.h"

#include "engine/scene/Object.h"
#include "engine/ui/UiLayout.h"

namespace eng {

Color Graphic::DrawColor() const {
  return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
}

UiRect Graphic::CanvasRect() const {
  if (auto frame = UiLayout::FrameOf(GetObject())) return frame->CanvasRect();
  return {};
}

}  // namespace eng
