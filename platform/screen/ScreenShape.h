#pragma once
/// The simulated phone screen of a run (`--screen`, `--safe-area`), and the checks that keep the
/// screen-fitting components away from shapes they cannot fit.

#include <array>
#include <optional>
#include <string>

/// A phone screen in pixels and its safe area (from the bottom-left corner), as the command
/// line gives them.
struct ScreenShape {
  /// The reference phone, which a run without `--screen` simulates.
  static constexpr int kReferenceWidth = 750;
  static constexpr int kReferenceHeight = 1334;

  int iWidth = kReferenceWidth;    // = 750   // screen width in pixels
  int iHeight = kReferenceHeight;  // = 1334  // screen height in pixels
  std::optional<std::array<float, 4>> safeArea;  // x, y, width, height; none: the whole screen

  /// Why the shape cannot be fitted, as one line for the user; empty when it can. A screen needs
  /// a positive width and height; a safe area needs finite values, a positive size, and must lie
  /// inside the screen.
  [[nodiscard]] std::string Problem() const;
};
