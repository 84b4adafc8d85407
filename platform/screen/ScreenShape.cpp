/*
 * Checks the screen first, then the safe area against it, and returns the message of the first
 * check that fails.
 */
#include "platform/screen/ScreenShape.h"

#include <cmath>

#include <fmt/format.h>

std::string ScreenShape::Problem() const {
  if (iWidth <= 0 || iHeight <= 0) {
    return fmt::format("--screen {}x{}: the width and the height must be positive", iWidth, iHeight);
  }
  if (!safeArea) return {};
  const auto& [x, y, w, h] = *safeArea;
  const std::string given = fmt::format("--safe-area {},{},{},{}", x, y, w, h);
  // Must precede the range checks: comparisons with NaN are false, so a NaN would pass all of
  // them.
  if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(w) || !std::isfinite(h)) {
    return given + ": every value must be a number";
  }
  if (w <= 0 || h <= 0) return given + ": the width and the height must be positive";
  // Compared in double: a float sum may round up past the screen's edge.
  const double right = static_cast<double>(x) + w, top = static_cast<double>(y) + h;
  if (x < 0 || y < 0 || right > iWidth || top > iHeight) {
    return fmt::format("{}: the safe area must lie inside the {}x{} screen", given, iWidth, iHeight);
  }
  return {};
}
