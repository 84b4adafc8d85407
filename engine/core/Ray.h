#pragma once
/// A ray: an origin and a unit direction.

#include "engine/core/Math.h"

namespace eng {

/// A half-line from `origin` along the unit vector `direction`.
struct Ray {
  Vec3 origin{};
  Vec3 direction = Vec3::Forward();
  /// The point at `distance` along the ray.
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace eng
