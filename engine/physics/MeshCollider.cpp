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
// A plain hull is not shrunk either: it gets the same thin margin, so that it stands no more
// than that proud of the mesh.
constexpr float kPlainMargin = kFlatMargin;

struct HullPoint {
  float x, y, z;
  auto operator<=>(const HullPoint&) const = default;
};

// Each distinct point once: a cut mesh repeats a vertex for every face it belongs to.
std::vector<HullPoint> DistinctPoints(const std::vector<Vec3>& vertices, Vec3 scale) {
  std::vector<HullPoint> points(vertices.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    const Vec3 s = Scale(vertices[i], scale);
    points[i] = {s.x, s.y, s.z};
  }
  std::sort(points.begin(), points.end());
  points.erase(std::unique(points.begin(), points.end()), points.end());
  return points;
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
  // A shrunk hull is taken from every vertex as the mesh holds it, repeated ones included, so
  // that it comes out exactly as it always has; a plain hull from each distinct point once.
  std::vector<HullPoint> points;
  if (bShrinkHull) {
    points.reserve(mesh_->vertices.size());
    for (const Vec3& v : mesh_->vertices) {
      const Vec3 s = Scale(v, scale);
      points.push_back({s.x, s.y, s.z});
    }
  } else {
    points = DistinctPoints(mesh_->vertices, scale);
  }
  const int count = static_cast<int>(points.size());
  constexpr int kStride = static_cast<int>(sizeof(HullPoint));
  btConvexHullComputer hull;
  const btScalar margin = bShrinkHull ? hull.compute(&points[0].x, kStride, count, kHullMargin, kShrinkClamp)
                                      : (hull.compute(&points[0].x, kStride, count, 0, 0), kPlainMargin);
  auto shape = std::make_unique<btConvexHullShape>();
  if (margin > 0 && hull.vertices.size() >= 4) {
    for (int i = 0; i < hull.vertices.size(); ++i) shape->addPoint(hull.vertices[i], false);
    shape->setMargin(margin);
  } else {
    // Flat or degenerate: the points themselves with a thin margin.
    for (const HullPoint& p : points) shape->addPoint(btVector3(p.x, p.y, p.z), false);
    shape->optimizeConvexHull();
    shape->setMargin(kFlatMargin);
  }
  shape->recalcLocalAabb();
  return shape;
}

}  // namespace eng
