#pragma once
/// A capsule collider: radius, total height and the local axis it lies along.

#include "engine/physics/Collider.h"

namespace eng {

/// A capsule along a local axis (0 = x, 1 = y, 2 = z). The height is the total length, caps
/// included, scaled by the scale along the axis; the radius is scaled by the larger of the other
/// two. A height below twice the radius gives a sphere.
class CapsuleCollider : public CenteredCollider {
 public:
  /// Radius 0.5, height 2, along y.
  CapsuleCollider() = default;
  /// A capsule of `radius` and total `height` along `direction`, centred at `center`.
  CapsuleCollider(float radius, float height, int direction = 1, Vec3 center = {})
      : CenteredCollider(center), radius_(radius), height_(height), direction_(direction) {}

  /// Radius in local units.
  float Radius() const { return radius_; }
  /// Sets the radius (a negative radius reads as its magnitude).
  void SetRadius(float radius);
  /// Total height, caps included, in local units.
  float Height() const { return height_; }
  /// Sets the total height (a negative height reads as its magnitude).
  void SetHeight(float height);
  /// The local axis: 0 = x, 1 = y, 2 = z.
  int Direction() const { return direction_; }
  /// Sets the axis; values outside 0..2 are clamped.
  void SetDirection(int direction);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace eng
