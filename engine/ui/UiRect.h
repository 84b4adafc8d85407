#pragma once
/// An axis-aligned rectangle of the user interface, in canvas units with y up from the
/// bottom-left corner (the same orientation as pointer positions).

#include <algorithm>

#include "engine/core/Math.h"

namespace eng {

/// A rectangle: its bottom-left corner and its size.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;

  /// Left edge.
  constexpr float XMin() const { return x; }
  /// Bottom edge.
  constexpr float YMin() const { return y; }
  /// Right edge.
  constexpr float XMax() const { return x + width; }
  /// Top edge.
  constexpr float YMax() const { return y + height; }
  /// Bottom-left corner.
  constexpr Vec2 Min() const { return {x, y}; }
  /// Top-right corner.
  constexpr Vec2 Max() const { return {x + width, y + height}; }
  /// Width and height.
  constexpr Vec2 Size() const { return {width, height}; }
  /// The centre point.
  constexpr Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  /// True when `p` lies inside or on the border.
  constexpr bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  constexpr bool operator==(const UiRect&) const = default;

  /// The rectangle spanned by two corners in any order.
  static UiRect FromCorners(Vec2 a, Vec2 b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return {x0, y0, std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0};
  }
};

}  // namespace eng
