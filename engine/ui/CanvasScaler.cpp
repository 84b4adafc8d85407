#include "engine/ui/CanvasScaler.h"

#include <algorithm>
#include <cmath>

namespace eng {

float CanvasScaler::ScaleFactorFor(Vec2 screenPixels) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) {
    return std::isfinite(scaleFactor) && scaleFactor > 0 ? scaleFactor : 1.0f;
  }
  if (!(screenPixels.x > 0 && screenPixels.y > 0 && referenceResolution.x > 0 && referenceResolution.y > 0)) return 1.0f;
  // Blending in log space makes the factor symmetric: a screen twice as wide and half as tall as
  // the reference gets 1 at match 0.5, where a linear blend would give 1.25.
  const float match = std::clamp(std::isfinite(matchWidthOrHeight) ? matchWidthOrHeight : 0.0f, 0.0f, 1.0f);
  const float logWidth = std::log2(screenPixels.x / referenceResolution.x);
  const float logHeight = std::log2(screenPixels.y / referenceResolution.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

}  // namespace eng
