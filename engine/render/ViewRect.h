#pragma once
/// Rectangles measured from the bottom-left corner: fractional (camera viewports, safe areas in
/// game pixels) and whole-pixel (the window's drawable).

namespace eng {

/// A rectangle from the bottom-left corner in float units: fractions 0..1 of the screen for a
/// camera viewport, game pixels for a safe area.
struct ViewRect {
  /// Left, bottom, width and height.
  float x = 0, y = 0, width = 1, height = 1;
  /// Member-wise equality.
  constexpr bool operator==(const ViewRect&) const = default;
};

/// A rectangle of whole pixels from the bottom-left corner (OpenGL's window coordinates).
struct PixelRect {
  /// Left, bottom, width and height in pixels.
  int x = 0, y = 0, width = 0, height = 0;
  /// Member-wise equality.
  constexpr bool operator==(const PixelRect&) const = default;
};

}  // namespace eng
