/*
 * Turns a radius and the object's scale into a Bullet sphere, and calls ShapeChanged when a new
 * radius differs from the stored one.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

namespace eng {

void SphereCollider::SetRadius(float radius) {
  radius = std::fabs(radius);
  if (radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(Vec3 scale) const {
  const float s = std::max({scale.x, scale.y, scale.z});
  // A radius of 0.5 at scale (1, 3, 2) gives 1.5; the floor keeps a zero radius or scale from
  // making a sphere of no size.
  return std::make_unique<btSphereShape>(std::max(radius_ * s, kMinExtent));
}

}  // namespace eng
