#pragma once
/// The common part of the components that draw a mesh: the shared mesh and one material per
/// sub-mesh. Drawn by the render system while enabled on an active object, on its object's
/// layer; headless nothing is drawn and the data stays plain.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

namespace eng {

/// Draws a mesh with materials. Use `MeshRenderer` or `SkinnedMeshRenderer`.
class Renderer : public Component {
 public:
  /// The mesh drawn (shared with colliders and other renderers); may be null.
  const MeshPtr& SharedMesh() const { return mesh_; }
  /// Sets the mesh drawn.
  void SetSharedMesh(MeshPtr mesh) {
    mesh_ = std::move(mesh);
    boundsVersion_ = 0;
  }

  /// The materials, one per sub-mesh in order.
  const std::vector<MaterialPtr>& Materials() const { return materials_; }
  /// Sets the materials, one per sub-mesh.
  void SetMaterials(std::vector<MaterialPtr> materials) { materials_ = std::move(materials); }
  /// The first material, or null.
  MaterialPtr GetMaterial() const { return materials_.empty() ? nullptr : materials_.front(); }
  /// Makes `material` the only material.
  void SetMaterial(MaterialPtr material) { materials_.assign(1, std::move(material)); }
  /// The material that draws sub-mesh `subMesh`: its own, or the last one when there are
  /// fewer materials than sub-meshes; null when there are none.
  MaterialPtr MaterialFor(int subMesh) const;

  /// The world-space axis-aligned bounds of the mesh (the object's position when it has none).
  /// The mesh's own bounds are taken again only when its version changes: direct edits of its
  /// vectors need `Mesh::MarkChanged`, as they do to be drawn.
  std::pair<Vec3, Vec3> WorldBounds() const;

  /// Casts a soft round shadow along the light onto the nearest shadow receiver.
  bool bCastBlobShadow = false;
  /// Takes blob shadows on its world bounds: meant for the large axis-aligned surfaces, the
  /// wall and the floor.
  bool bReceiveBlobShadow = false;

 protected:
  Renderer() = default;

 private:
  MeshPtr mesh_;
  std::vector<MaterialPtr> materials_;
  // The mesh's own bounds as of its version `boundsVersion_` (0: none yet; a mesh counts from
  // 1): a walk over every vertex otherwise, for each shadow caster and receiver each frame.
  mutable std::pair<Vec3, Vec3> meshBounds_;
  mutable std::uint64_t boundsVersion_ = 0;
};

}  // namespace eng
