#pragma once
/// The run's seeded random generator. One per world, so that a headless run replays exactly.

#include <cstdint>

#include "engine/core/Math.h"

namespace eng {

/// A small, portable, seeded generator (xoshiro128**): the same seed gives the same numbers
/// on every machine and standard library.
class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { Seed(seed); }
  /// Restarts the sequence from `seed`.
  void Seed(std::uint64_t seed);
  /// The next raw 32-bit value.
  std::uint32_t NextU32();
  /// An integer in [min, max); returns min when max <= min.
  int Range(int min, int max);
  /// A float in [min, max], both ends included.
  float Range(float min, float max);
  /// A float in [0, 1].
  float Value();
  /// A unit vector, uniform on the sphere.
  Vec3 OnUnitSphere();
  /// A point uniform inside the unit sphere.
  Vec3 InsideUnitSphere();

 private:
  std::uint32_t s_[4];
};

}  // namespace eng
