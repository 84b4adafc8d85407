#pragma once
/// Tells a canvas's scaler whether to follow the screen's width or its height, by the safe
/// area's proportions against the reference.

#include "engine/scene/Component.h"

/// Needs an eng::CanvasScaler on the same object; acts once, at creation.
class CanvasCameraResolution : public eng::Component {
 public:
  float Width = 750;    // = 750   // reference width in pixels
  float Height = 1334;  // = 1334  // reference height in pixels

  /// Follows the height (1) when the safe area is wider than the reference proportions, else
  /// the width (0), and restarts the scaler so that the value applies at once.
  void OnCreate() override;
};
