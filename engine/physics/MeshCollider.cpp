#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <vector>

#include <LinearMath/btConvexHullComputer.h>
#include <btBulletCollisionCommon.h>

#include "engine/core/Log.h"

namespace eng {

namespace {

// Bullet adds a hull's collision margin outwards. The hull is shrunk by the margin first, so
// that hull plus margin is the mesh's own surface; a thin hull is shrunk by at most a quarter
// of its inner radius, and gets that much margin.
constexpr float kHullMargin = 0.04f;
constexpr float kShrinkClamp = 0.25f;
// A flat hull cannot be shrunk; it keeps its points and this thin margin.
constexpr float kFlatMargin = 0.005f;

// The hull of the points with Bullet's default margin around it. A cut mesh repeats each
// vertex once per face it belongs to; the hull is built from each distinct point once.
std::unique_ptr<btCollisionShape> PlainHull(std::vector<float> coords) {
  struct Point {
    float x, y, z;
    auto operator<=>(const Point&) const = default;
  };
  std::vector<Point> points(coords.size() / 3);
  for (std::size_t i = 0; i < points.size(); ++i) points[i] = {coords[3 * i], coords[3 * i + 1], coords[3 * i + 2]};
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());

  auto shape = std::make_unique<btConvexHullShape>();
  btConvexHullComputer hull;
  hull.compute(&points[0].x, static_cast<int>(sizeof(Point)), static_cast<int>(points.size()), 0, 0);
  if (hull.vertices.size() >= 4) {
    for (int i = 0; i < hull.vertices.size(); ++i) shape->addPoint(hull.vertices[i], false);
    shape->setMargin(kHullMargin);
  } else {
    // Flat or degenerate: the points themselves with the thin margin, as for a shrunk hull.
    for (const Point& p : points) shape->addPoint(btVector3(p.x, p.y, p.z), false);
    shape->setMargin(kFlatMargin);
  }
  shape->recalcLocalAabb();
  return shape;
}

}  // namespace

void MeshCollider::SetMesh(MeshPtr mesh) {
  mesh_ = std::move(mesh);
  ShapeChanged();
}

void MeshCollider::SetShrinkHull(bool shrink) {
  if (bShrinkHull == shrink) return;
  bShrinkHull = shrink;
  ShapeChanged();
}

void MeshCollider::SetConvex(bool convex) {
  if (!convex) {
    Log::Warning("mesh collider on '" + GetObject().Name() + "': only convex mesh colliders are simulated");
  }
}

std::unique_ptr<btCollisionShape> MeshCollider::BuildShape(Vec3 scale) const {
  if (!mesh_ || mesh_->vertices.empty()) return nullptr;
  std::vector<float> coords;
  coords.reserve(mesh_->vertices.size() * 3);
  for (const Vec3& v : mesh_->vertices) {
    const Vec3 s = Scale(v, scale);
    coords.insert(coords.end(), {s.x, s.y, s.z});
  }
  const int count = static_cast<int>(mesh_->vertices.size());
  if (!bShrinkHull) return PlainHull(std::move(coords));
  btConvexHullComputer hull;
  const btScalar shrunk = hull.compute(coords.data(), 3 * static_cast<int>(sizeof(float)), count, kHullMargin, kShrinkClamp);

  auto shape = std::make_unique<btConvexHullShape>();
  if (shrunk > 0 && hull.vertices.size() >= 4) {
    for (int i = 0; i < hull.vertices.size(); ++i) shape->addPoint(hull.vertices[i], false);
    shape->setMargin(shrunk);
  } else {
    for (int i = 0; i < count; ++i) {
      shape->addPoint(btVector3(coords[3 * i], coords[3 * i + 1], coords[3 * i + 2]), false);
    }
    shape->optimizeConvexHull();
    shape->setMargin(kFlatMargin);
  }
  shape->recalcLocalAabb();
  return shape;
}

}  // namespace eng
