/*
 * Keeps a box's size and centre and builds its Bullet shape from the size; both setters store the
 * new values before calling ShapeChanged, and return early when nothing differs.
 */
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/render/Mesh.h"

namespace eng {

void BoxCollider::SetSize(Vec3 size) {
  size = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
  if (size == size_) return;
  size_ = size;
  ShapeChanged();
}

void BoxCollider::FitTo(const Mesh& mesh) {
  const auto [lo, hi] = mesh.Bounds();
  const Vec3 size = hi - lo;
  const Vec3 center = (lo + hi) * 0.5f;
  if (size == size_ && center == center_) return;
  size_ = size;
  center_ = center;
  ShapeChanged();
}

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(Vec3 scale) const {
  // Bullet's box keeps its margin inside the box.
  const Vec3 half = Scale(size_, scale) * 0.5f;
  // Bullet takes half extents, and the floor gives a flat box some thickness: size (2, 0, 1) at
  // scale 1 yields (1, 0.0005, 0.5).
  return std::make_unique<btBoxShape>(btVector3(std::max(half.x, kMinExtent), std::max(half.y, kMinExtent),
                                                std::max(half.z, kMinExtent)));
}

}  // namespace eng
