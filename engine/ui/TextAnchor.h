#pragma once
/// Where a text sits in its rectangle.

namespace eng {

/// Alignment of a text: vertical position (upper, middle, lower) and horizontal (left, center,
/// right).
enum class TextAnchor {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

/// Horizontal part of an anchor: 0 left, 0.5 centre, 1 right.
constexpr float HorizontalFraction(TextAnchor a) { return static_cast<int>(a) % 3 * 0.5f; }
/// Vertical part of an anchor: 0 upper, 0.5 middle, 1 lower (from the top).
constexpr float VerticalFraction(TextAnchor a) { return static_cast<int>(a) / 3 * 0.5f; }

}  // namespace eng
