#pragma once
/// An axis-aligned box kept as a centre and half-extents, the bounds of a mesh part.

#include <algorithm>
#include <utility>

#include "engine/core/Math.h"

/// An axis-aligned box: `center` and half-extents `extents`. The default is the empty box at
/// the origin, which still counts as containing the origin.
struct BoxBounds {
  eng::Vec3 center{};
  eng::Vec3 extents{};

  /// The box spanning `min` to `max`.
  static BoxBounds FromMinMax(eng::Vec3 min, eng::Vec3 max) {
    BoxBounds box;
    box.SetMinMax(min, max);
    return box;
  }
  /// The box spanning a (min, max) pair, as Mesh::Bounds gives it.
  static BoxBounds FromMinMax(const std::pair<eng::Vec3, eng::Vec3>& minMax) {
    return FromMinMax(minMax.first, minMax.second);
  }

  /// The minimum corner.
  eng::Vec3 Min() const { return center - extents; }
  /// The maximum corner.
  eng::Vec3 Max() const { return center + extents; }
  /// Full size along each axis.
  eng::Vec3 Size() const { return extents * 2.0f; }

  /// Makes the box span `min` to `max`.
  void SetMinMax(eng::Vec3 min, eng::Vec3 max) {
    center = (min + max) * 0.5f;
    extents = (max - min) * 0.5f;
  }
  /// Grows the full size by `amount` along every axis (each half-extent by amount / 2).
  void Expand(float amount) {
    const float half = amount * 0.5f;
    extents += eng::Vec3{half, half, half};
  }
  /// Grows the box just enough to contain `point`.
  void Encapsulate(eng::Vec3 point) {
    const eng::Vec3 lo = Min(), hi = Max();
    SetMinMax({std::min(lo.x, point.x), std::min(lo.y, point.y), std::min(lo.z, point.z)},
              {std::max(hi.x, point.x), std::max(hi.y, point.y), std::max(hi.z, point.z)});
  }
};
