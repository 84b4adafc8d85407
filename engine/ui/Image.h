#pragma once
/// A coloured rectangle, optionally showing a sprite, optionally filled only partly: the gauges
/// of the game are images whose fill amount is the gauge's value.

#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"

namespace eng {

/// How an image covers its rectangle.
enum class ImageType {
  Simple,  ///< the whole rectangle
  Filled,  ///< the part given by the fill amount and method
};

/// The shape in which a filled image grows.
enum class FillMethod {
  Horizontal,  ///< from the left (origin 0) or right (origin 1) edge
  Vertical,    ///< from the bottom (origin 0) or top (origin 1) edge
  Radial360,   ///< a sweep about the centre, starting at the bottom (origin 0), right (1), top (2) or left (3)
};

/// An image element.
class Image : public Graphic {
 public:
  Sprite sprite;                             // = none
  ImageType type = ImageType::Simple;        // = Simple
  FillMethod fillMethod = FillMethod::Radial360;  // = Radial360
  int fillOrigin = 0;                        // = 0  // see FillMethod
  bool fillClockwise = true;                 // = true  // Radial360 only

  /// The fill amount in [0, 1].
  float FillAmount() const { return fFillAmount; }
  /// Sets the fill amount, held in [0, 1] (a value that is not a number counts as 0).
  void SetFillAmount(float amount);

  /// The part of `rect` that a Horizontal or Vertical fill covers (the whole rectangle for a
  /// Simple image or a Radial360 fill).
  UiRect FilledRect(UiRect rect) const;
  /// The covered part of `rect` for a Radial360 fill, as a fan: the centre, then points along
  /// the border in sweep order. Fewer than three points when nothing is covered.
  std::vector<Vec2> RadialFan(UiRect rect) const;

 private:
  float fFillAmount = 1;
};

}  // namespace eng
