#pragma once
/// Fits a camera's viewport to the screen's safe area at the reference proportions, starting
/// from the camera's current viewport and leaving a band at the bottom for a banner.

#include <cstdint>

#include "engine/scene/Component.h"

/// Needs an eng::Camera on the same object. Fits only when `Resolution` is called (the scene
/// decides when); works from the camera's current values, so a second call scales an
/// orthographic size that the first already scaled.
class CameraResolution : public eng::Component {
 public:
  float Width = 750;             // = 750   // reference width in pixels
  float Height = 1334;           // = 1334  // reference height in pixels
  float MaxHeight = 1500;        // = 1500  // tallest picture, in reference pixels, before letter-boxing
  bool UseBannerHeight = true;   // = true  // reserve the banner band
  std::int32_t BannerHeight = 0; // = 0     // banner band height in screen pixels

  /// Pillar-boxes a safe area wider than the reference, reserves the band, letter-boxes a
  /// picture taller than `MaxHeight` (centred above the band) and rescales an orthographic
  /// size to match. Leaves the camera alone when there is no camera or the safe area or
  /// reference is empty.
  void Resolution();
};
