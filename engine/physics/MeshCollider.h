#pragma once
/// A convex mesh collider: the convex hull of a shared mesh's vertices.

#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace eng {

/// The convex hull of a mesh, in the object's local space and scaled by its lossy scale. Only
/// convex hulls are simulated. The hull is taken when the collider joins the simulation and
/// when SetMesh is called: edits of the mesh's vertices afterwards need SetMesh again.
class MeshCollider : public Collider {
 public:
  /// A collider without a mesh (it touches nothing until SetMesh).
  MeshCollider() = default;
  /// The convex hull of `mesh`.
  explicit MeshCollider(MeshPtr mesh) : mesh_(std::move(mesh)) {}

  /// The mesh the hull is made from (may be null: then the collider touches nothing).
  const MeshPtr& GetMesh() const { return mesh_; }
  /// Sets the mesh and rebuilds the hull.
  void SetMesh(MeshPtr mesh);
  /// True: the collider is the mesh's convex hull.
  bool Convex() const { return true; }
  /// Accepted for completeness; a concave mesh collider is simulated as its convex hull, with
  /// a warning.
  void SetConvex(bool convex);
  /// Whether the hull is shrunk by its margin, so that hull plus margin is the mesh's own
  /// surface (the default), or is the plain hull of the mesh's distinct vertices with Bullet's
  /// margin around it: a few times cheaper to build, and standing proud of the mesh by the
  /// margin. Flying debris takes the plain hull. Rebuilds the hull when it changes.
  void SetShrinkHull(bool shrink);
  /// True when the hull is shrunk by its margin (see SetShrinkHull).
  bool ShrinkHull() const { return bShrinkHull; }

 protected:
  std::unique_ptr<btCollisionShape> BuildShape(Vec3 scale) const override;

 private:
  MeshPtr mesh_;
  bool bShrinkHull = true;
};

}  // namespace eng
