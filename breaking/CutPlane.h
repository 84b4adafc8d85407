#pragma once
/// The plane a mesh is cut by, and the scratch plane that orients cap triangles.

#include "engine/core/Math.h"

/// A plane n·p + d = 0 with a unit normal n. A point is on its positive side when n·p + d > 0
/// strictly, so points on the plane belong to the other side.
struct CutPlane {
  eng::Vec3 normal{};
  float distance = 0.0f;

  /// `v` scaled to unit length, or zero when `v` is zero. Unlike Vec3::Normalized this keeps
  /// very short vectors: the cross products of tiny cap triangles still give their orientation.
  static eng::Vec3 Unit(eng::Vec3 v) { return Unit(v, v.Length()); }

  /// Unit(v) for a `v` whose length is at hand already.
  static eng::Vec3 Unit(eng::Vec3 v, float length) { return length > 0.0f ? v / length : eng::Vec3{}; }

  /// The plane through `point` facing along `inNormal` (scaled to unit length here).
  static CutPlane FromNormalAndPoint(eng::Vec3 inNormal, eng::Vec3 point) {
    CutPlane plane;
    plane.normal = Unit(inNormal);
    plane.distance = -eng::Dot(plane.normal, point);
    return plane;
  }

  /// The plane through a, b and c, facing along (b - a) x (c - a).
  static CutPlane FromPoints(eng::Vec3 a, eng::Vec3 b, eng::Vec3 c) {
    CutPlane plane;
    plane.normal = Unit(eng::Cross(b - a, c - a));
    plane.distance = -eng::Dot(plane.normal, a);
    return plane;
  }

  /// True when `point` lies strictly on the positive side.
  bool GetSide(eng::Vec3 point) const { return eng::Dot(normal, point) + distance > 0.0f; }

  /// Signed distance along the ray from `origin` along the unit `direction` to the plane; 0 when
  /// the ray runs parallel to it. Negative values (the plane behind the origin) are returned too.
  float Raycast(eng::Vec3 origin, eng::Vec3 direction) const {
    const float along = eng::Dot(direction, normal);
    if (along == 0.0f) return 0.0f;
    return (-eng::Dot(origin, normal) - distance) / along;
  }
};
