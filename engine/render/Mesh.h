#pragma once
/// Mesh data: vertices with normals and UVs, and one index list (triangles) per sub-mesh, each
/// drawn with its own material. Plain data shared by drawing, physics (convex colliders) and
/// the mesh breaker.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

/// A triangle mesh with sub-meshes.
class Mesh {
 public:
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;  // one per vertex (may be empty: computed flat when drawn)
  std::vector<Vec2> uv;       // one per vertex (may be empty)

  /// Number of sub-meshes.
  int SubMeshCount() const { return static_cast<int>(subMeshes_.size()); }
  /// Sets the number of sub-meshes (new ones are empty).
  void SetSubMeshCount(int count) { subMeshes_.resize(static_cast<std::size_t>(count < 0 ? 0 : count)); }
  /// The triangle indices of a sub-mesh (three per triangle).
  const std::vector<std::uint32_t>& GetTriangles(int subMesh) const { return subMeshes_.at(static_cast<std::size_t>(subMesh)); }
  /// Replaces the triangle indices of a sub-mesh, growing the sub-mesh list when needed.
  void SetTriangles(std::vector<std::uint32_t> triangles, int subMesh) {
    if (subMesh >= SubMeshCount()) SetSubMeshCount(subMesh + 1);
    subMeshes_[static_cast<std::size_t>(subMesh)] = std::move(triangles);
    ++version_;
  }
  /// Every index of every sub-mesh, in order.
  std::vector<std::uint32_t> AllTriangles() const {
    std::vector<std::uint32_t> all;
    for (const auto& s : subMeshes_) all.insert(all.end(), s.begin(), s.end());
    return all;
  }
  /// Computes smooth per-vertex normals from the triangles.
  void RecalculateNormals();
  /// The axis-aligned bounds (min, max) of the vertices; zero for an empty mesh.
  std::pair<Vec3, Vec3> Bounds() const;
  /// Incremented whenever the data changes through this API; drawing re-uploads on change.
  std::uint64_t Version() const { return version_; }
  /// Marks the data as changed after direct edits of the vectors.
  void MarkChanged() { ++version_; }

 private:
  std::vector<std::vector<std::uint32_t>> subMeshes_;
  std::uint64_t version_ = 1;
};

/// Meshes are shared between renderers, colliders and templates.
using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace eng
