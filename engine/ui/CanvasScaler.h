#pragma once
/// Scales a canvas with the screen, so that a layout made for one reference resolution fits
/// every screen.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace eng {

/// How a CanvasScaler picks the scale factor.
enum class ScaleMode {
  ConstantPixelSize,    ///< the fixed `scaleFactor`
  ScaleWithScreenSize,  ///< from the screen size against `referenceResolution`
};

/// The scale factor of the Canvas on the same object. With ScaleWithScreenSize, the width ratio
/// (screen / reference) and the height ratio are blended in log space by `matchWidthOrHeight`
/// (0 follows the width, 1 the height), so that halfway between a screen twice as wide and one
/// twice as tall the factor is 1.
class CanvasScaler : public Component {
 public:
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;  // = ScaleWithScreenSize
  Vec2 referenceResolution{750, 1334};                     // = (750, 1334)  // portrait phone
  float matchWidthOrHeight = 0;                            // = 0  // 0 width, 1 height, clamped
  float scaleFactor = 1;                                   // = 1  // ConstantPixelSize only

  /// Screen pixels per canvas unit for a screen of `screenPixels`; 1 for a degenerate screen or
  /// reference.
  float ScaleFactorFor(Vec2 screenPixels) const;
};

}  // namespace eng
