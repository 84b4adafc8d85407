/*
 * Derives smooth normals and a bounding box from the vertices. Normals are summed over all
 * sub-meshes, so a vertex they share is smoothed across them, and the version is raised so that
 * GPU copies refresh.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

namespace eng {

void Mesh::RecalculateNormals() {
  normals.assign(vertices.size(), Vec3{});
  for (const auto& tris : subMeshes_) {
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      const std::uint32_t a = tris[i], b = tris[i + 1], c = tris[i + 2];
      if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
      // Left-handed, clockwise front faces: the normal of (a, b, c) is (b - a) x (c - a).
      Vec3 n = Cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
      // n is not normalized yet: its length is twice the triangle's area, so larger triangles
      // weigh more.
      normals[a] = normals[a] + n;
      normals[b] = normals[b] + n;
      normals[c] = normals[c] + n;
    }
  }
  // Vertices without a usable triangle get up, since a zero normal would select facet shading when
  // drawn.
  for (Vec3& n : normals) n = n.Length() > 0 ? n.Normalized() : Vec3::Up();
  ++version_;
}

std::pair<Vec3, Vec3> Mesh::Bounds() const {
  if (vertices.empty()) return {Vec3{}, Vec3{}};
  Vec3 lo = vertices.front(), hi = vertices.front();
  for (const Vec3& v : vertices) {
    lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
    hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
  }
  return {lo, hi};
}

}  // namespace eng
