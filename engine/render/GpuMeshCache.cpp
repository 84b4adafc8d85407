/*
 * Uploads meshes into OpenGL buffers on demand and reuses them until the mesh changes or dies. Get
 * finds an entry by the mesh's address and has Upload fill it; the weak owner lets a mesh die
 * while cached and exposes an address that has been reused. Dead entries keep their buffers until
 * Collect or Release runs, and both need the current context.
 */
#include "engine/render/GpuMeshCache.h"

#include "engine/core/Log.h"

namespace eng {

GpuMeshCache::~GpuMeshCache() { Release(); }

const GpuMesh& GpuMeshCache::Get(const MeshPtr& mesh) {
  // A new entry has an empty owner, which counts as expired, so the first Get uploads. The mesh
  // must be non-null. The returned reference survives later insertions, but not the removal of its
  // entry.
  Entry& e = entries_[mesh.get()];
  // An expired owner means an earlier mesh lived at this address: this one is new.
  if (e.owner.expired() || e.gpu.version != mesh->Version()) {
    e.owner = mesh;
    Upload(*mesh, e.gpu);
  }
  return e.gpu;
}

void GpuMeshCache::Collect() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      Free(it->second.gpu);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void GpuMeshCache::Release() {
  for (auto& [mesh, e] : entries_) Free(e.gpu);
  entries_.clear();
}

void GpuMeshCache::Free(GpuMesh& gpu) {
  if (gpu.vao) glDeleteVertexArrays(1, &gpu.vao);
  if (gpu.vbo) glDeleteBuffers(1, &gpu.vbo);
  if (gpu.ibo) glDeleteBuffers(1, &gpu.ibo);
  // Zeroed names make a second Free do nothing.
  gpu = GpuMesh{};
}

void GpuMeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
  const std::size_t n = mesh.vertices.size();
  // A normal or UV list whose length differs from the vertex count is ignored as a whole, and
  // zeros are uploaded in its place.
  const bool hasNormals = mesh.normals.size() == n;
  const bool hasUv = mesh.uv.size() == n;
  std::vector<float> data;
  data.reserve(n * 8);
  for (std::size_t i = 0; i < n; ++i) {
    const Vec3 p = mesh.vertices[i];
    // Zero normals tell the shader to shade from the facets.
    const Vec3 nn = hasNormals ? mesh.normals[i] : Vec3{};
    const Vec2 uv = hasUv ? mesh.uv[i] : Vec2{};
    data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y});
  }
  std::vector<std::uint32_t> indices;
  gpu.subMeshes.clear();
  int dropped = 0;
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    const auto& tris = mesh.GetTriangles(s);
    GpuMesh::Range range;
    range.offset = static_cast<GLsizei>(indices.size());
    // Indices past the vertices would read outside the buffer on the GPU: such triangles, and
    // a trailing partial one, are left out.
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      if (tris[i] >= n || tris[i + 1] >= n || tris[i + 2] >= n) {
        ++dropped;
        continue;
      }
      indices.insert(indices.end(), {tris[i], tris[i + 1], tris[i + 2]});
    }
    // Sub-meshes with 6 and 3 kept indices get the ranges (0, 6) and (6, 3). An empty one is
    // pushed too, so that range s still belongs to sub-mesh s.
    range.count = static_cast<GLsizei>(indices.size()) - range.offset;
    gpu.subMeshes.push_back(range);
  }
  if (dropped > 0) {
    Log::Warning("mesh '" + mesh.name + "': " + std::to_string(dropped) + " triangles index past its vertices, not drawn");
  }
  // Names are made once and kept, so a changed mesh refills the same objects; glBufferData can
  // also change their size.
  if (!gpu.vao) glGenVertexArrays(1, &gpu.vao);
  if (!gpu.vbo) glGenBuffers(1, &gpu.vbo);
  if (!gpu.ibo) glGenBuffers(1, &gpu.ibo);
  // Bound before the buffers because the vertex array records the index buffer binding and the
  // attribute layout set below.
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
               indices.data(), GL_STATIC_DRAW);
  // Each vertex is 32 bytes: position at byte 0, normal at 12 and UV at 24, in the order the
  // floats were inserted above.
  const GLsizei stride = 8 * sizeof(float);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(3 * sizeof(float)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(6 * sizeof(float)));
  // Unbound so that a later index buffer binding cannot alter this vertex array.
  glBindVertexArray(0);
  // Get compares against this number, so direct edits of the mesh's vectors go unnoticed until
  // MarkChanged is called.
  gpu.version = mesh.Version();
}

}  // namespace eng
