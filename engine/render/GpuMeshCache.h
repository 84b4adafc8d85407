#pragma once
/// GPU copies of meshes, uploaded on first draw and again when a mesh's version changes.
/// Internal to the render system (needs a current context).

#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Mesh.h"

namespace eng {

/// One uploaded mesh: a vertex array with interleaved position, normal and UV, and one index
/// range per sub-mesh.
struct GpuMesh {
  /// A sub-mesh's part of the index buffer.
  struct Range {
    GLsizei offset = 0;  // in indices
    GLsizei count = 0;
  };
  /// The vertex array and its vertex and index buffers.
  GLuint vao = 0, vbo = 0, ibo = 0;
  /// The mesh version uploaded.
  std::uint64_t version = 0;
  /// One index range per sub-mesh.
  std::vector<Range> subMeshes;
};

/// Keeps the GPU meshes of the meshes being drawn, keyed by mesh, and frees those whose mesh
/// is gone.
class GpuMeshCache {
 public:
  /// An empty cache.
  GpuMeshCache() = default;
  ~GpuMeshCache();
  GpuMeshCache(const GpuMeshCache&) = delete;
  GpuMeshCache& operator=(const GpuMeshCache&) = delete;

  /// The GPU copy of `mesh`, uploaded now when missing or out of date.
  const GpuMesh& Get(const MeshPtr& mesh);
  /// Frees the copies of meshes that no longer exist.
  void Collect();
  /// Frees everything.
  void Release();
  /// Forgets everything without deleting (the context is already gone).
  void Abandon() { entries_.clear(); }

 private:
  struct Entry {
    std::weak_ptr<Mesh> owner;
    GpuMesh gpu;
  };
  static void Upload(const Mesh& mesh, GpuMesh& gpu);
  static void Free(GpuMesh& gpu);

  std::unordered_map<const Mesh*, Entry> entries_;
};

}  // namespace eng
