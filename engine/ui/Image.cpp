#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {
namespace {

// The point where a ray from the centre at `degrees` (counter-clockwise from +x) leaves the
// rectangle.
Vec2 BorderPoint(UiRect rect, float degrees) {
  const Vec2 c = rect.Center();
  const float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
  const float dx = std::cos(degrees * kDeg2Rad), dy = std::sin(degrees * kDeg2Rad);
  constexpr float kInf = std::numeric_limits<float>::infinity();
  const float tx = std::abs(dx) > 1e-6f ? hw / std::abs(dx) : kInf;
  const float ty = std::abs(dy) > 1e-6f ? hh / std::abs(dy) : kInf;
  const float t = std::min(tx, ty);
  return {c.x + dx * t, c.y + dy * t};
}

}  // namespace

void Image::SetFillAmount(float amount) {
  fFillAmount = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

UiRect Image::FilledRect(UiRect rect) const {
  if (type != ImageType::Filled) return rect;
  const float f = fFillAmount;
  switch (fillMethod) {
    case FillMethod::Horizontal:
      if (fillOrigin == 1) return {rect.XMax() - rect.width * f, rect.y, rect.width * f, rect.height};
      return {rect.x, rect.y, rect.width * f, rect.height};
    case FillMethod::Vertical:
      if (fillOrigin == 1) return {rect.x, rect.YMax() - rect.height * f, rect.width, rect.height * f};
      return {rect.x, rect.y, rect.width, rect.height * f};
    case FillMethod::Radial360:
      break;
  }
  return rect;
}

std::vector<Vec2> Image::RadialFan(UiRect rect) const {
  std::vector<Vec2> fan;
  const float f = type == ImageType::Filled ? fFillAmount : 1.0f;
  if (f <= 0 || rect.width <= 0 || rect.height <= 0) return fan;
  // Origins: bottom, right, top, left; angles counter-clockwise from +x.
  static constexpr float kStart[4] = {270, 0, 90, 180};
  const float start = kStart[std::clamp(fillOrigin, 0, 3)];
  const float dir = fillClockwise ? -1.0f : 1.0f;
  const float sweep = 360.0f * f;

  // Sweep parameters: both ends and every corner in between. Between two consecutive ones the
  // border is a straight edge, so the fan is exact.
  std::vector<float> params = {0, sweep};
  const float hw = rect.width * 0.5f, hh = rect.height * 0.5f;
  const float cornerAngles[4] = {std::atan2(hh, hw) * kRad2Deg, 180 - std::atan2(hh, hw) * kRad2Deg,
                                 180 + std::atan2(hh, hw) * kRad2Deg, 360 - std::atan2(hh, hw) * kRad2Deg};
  for (float corner : cornerAngles) {
    float t = std::fmod(dir * (corner - start), 360.0f);
    if (t < 0) t += 360.0f;
    if (t > 0 && t < sweep) params.push_back(t);
  }
  std::sort(params.begin(), params.end());

  fan.push_back(rect.Center());
  for (float t : params) fan.push_back(BorderPoint(rect, start + dir * t));
  return fan;
}

}  // namespace eng
