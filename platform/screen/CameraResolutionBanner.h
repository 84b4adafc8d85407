#pragma once
/// Fits a camera's viewport to the screen's safe area at the reference proportions, with an
/// optional banner band, from the reference values taken at creation.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

/// Needs an eng::Camera on the same object. Fits at creation and on every `Resolution` call;
/// the same inputs always give the same result, because it starts from the safe area and from
/// the camera's size and position taken at creation.
class CameraResolutionBanner : public eng::Component {
 public:
  float Width = 750;            // = 750   // reference width in pixels
  float Height = 1334;          // = 1334  // reference height in pixels
  float MaxHeight = 1500;       // = 1500  // tallest picture, in reference pixels, before letter-boxing
  bool UseBannerHeight = true;  // = true  // reserve the banner band
  float BannerHeight = 0;       // = 0     // banner band height in screen pixels
  bool maintainWidth = false;   // = false // orthographic: keep the reference's visible world width
  std::int32_t adaptPosition = 0;  // = 0  // share of the size change passed on to the height (1: all)

  /// Takes the reference values from the camera, then fits.
  void OnCreate() override;
  /// Starts from the safe area, pillar-boxes a picture wider than the reference, reserves the
  /// band, letter-boxes one taller than `MaxHeight` (centred on the screen) and, with
  /// `maintainWidth`, resizes and moves an orthographic camera.
  void Resolution();
  /// Sets `BannerHeight` to `bannerHeight` and fits again.
  void Resolution(std::int32_t bannerHeight);

 private:
  float _defaultWidth = 0;   // visible half-width of the reference screen
  float _defaultHeight = 0;  // orthographic size (half-height) of the reference screen
  eng::Vec3 _defaultCamPos{};
};
