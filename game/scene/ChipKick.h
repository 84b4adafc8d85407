#pragma once
/// Sends a wood chip flying when it is shown: the branch pieces of the chop are made hidden and
/// shown one per tap.

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/scene/Component.h"

/// On every enable, gives the body on the same object a velocity inside a cone around
/// `vDirection` and a spin; its own generator keeps the game's random sequence untouched.
class ChipKick : public eng::Component {
 public:
  eng::Vec3 vDirection{0.3f, 0.8f, -0.5f};    // mean direction of the throw
  float fSpeed = 9;                           // = 9    // world units a second
  float fSpread = 0.45f;                      // = 0.45 // share of random direction mixed in

  void OnCreate() override;
  void OnEnable() override;

 private:
  eng::Random rng_;
};
