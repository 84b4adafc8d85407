#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <cmath>

#include <btBulletCollisionCommon.h>

#include "engine/render/Mesh.h"

namespace eng {

namespace {

// Bullet's box keeps its margin inside the box; a flat or empty box still needs some thickness
// for the narrow phase to stay stable.
constexpr float kMinHalfExtent = 0.0005f;

}  // namespace

void BoxCollider::SetSize(Vec3 size) {
  size = {std::fabs(size.x), std::fabs(size.y), std::fabs(size.z)};
  if (size == size_) return;
  size_ = size;
  ShapeChanged();
}

void BoxCollider::SetCenter(Vec3 center) {
  if (center == center_) return;
  center_ = center;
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
  const Vec3 half = Scale(size_, scale) * 0.5f;
  return std::make_unique<btBoxShape>(btVector3(std::max(half.x, kMinHalfExtent), std::max(half.y, kMinHalfExtent),
                                                std::max(half.z, kMinHalfExtent)));
}

}  // namespace eng
