/*
 * Turns a radius, total height and axis into a Bullet capsule; each setter normalises its input
 * before comparing, so only a real change reaches ShapeChanged.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

namespace eng {

void CapsuleCollider::SetRadius(float radius) {
  radius = std::fabs(radius);
  if (radius == radius_) return;
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  height = std::fabs(height);
  if (height == height_) return;
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
  direction = std::clamp(direction, 0, 2);
  if (direction == direction_) return;
  direction_ = direction;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(Vec3 scale) const {
  // The constructor stores the direction unclamped, and it indexes the scale below.
  const int axis = std::clamp(direction_, 0, 2);
  const float along = scale[axis];
  const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
  // Along y with radius 0.5, height 2 and scale (1, 3, 2), across is 2, so the radius becomes 1
  // and the straight part 6 - 2 = 4.
  const float radius = std::max(radius_ * across, kMinExtent);
  // Bullet's height is the straight part between the two caps.
  const float straight = std::max(0.0f, height_ * along - 2.0f * radius);
  switch (axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(radius, straight);
    case 2: return std::make_unique<btCapsuleShapeZ>(radius, straight);
    default: return std::make_unique<btCapsuleShape>(radius, straight);
  }
}

}  // namespace eng
