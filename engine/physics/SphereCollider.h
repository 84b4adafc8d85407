#pragma once
/// A sphere collider: a radius and a centre in the object's local space.

#include "engine/physics/Collider.h"

namespace eng {

/// A sphere. Its radius is scaled by the largest axis of the object's lossy scale.
class SphereCollider : public CenteredCollider {
 public:
  /// A sphere of radius 0.5 at the object's origin.
  SphereCollider() = default;
  /// A sphere of `radius` centred at `center`.
  explicit SphereCollider(float radius, Vec3 center = {}) : CenteredCollider(center), radius_(radius) {}

  /// Radius in local units.
  float Radius() const { return radius_; }
  /// Sets the radius (a negative radius reads as its magnitude).
  void SetRadius(float radius);

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) const override;

 private:
  float radius_ = 0.5f;
};

}  // namespace eng
