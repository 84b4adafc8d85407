#pragma once
/// Measures of triangle soups for the breaking tests: volume, closure, triangle counts.

#include <cstdint>
#include <vector>

#include "breaking/PartMesh.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace breaktest {

/// Calls fn(a, b, c) for every triangle of every index list.
template <class Fn>
void ForEachTriangle(const std::vector<eng::Vec3>& vertices,
                     const std::vector<std::vector<std::uint32_t>>& lists, Fn fn) {
  for (const auto& list : lists) {
    for (std::size_t j = 0; j + 2 < list.size(); j += 3) fn(vertices[list[j]], vertices[list[j + 1]], vertices[list[j + 2]]);
  }
}

/// The index lists of a mesh, one per sub-mesh.
inline std::vector<std::vector<std::uint32_t>> Lists(const eng::Mesh& mesh) {
  std::vector<std::vector<std::uint32_t>> lists;
  for (int s = 0; s < mesh.SubMeshCount(); ++s) lists.push_back(mesh.GetTriangles(s));
  return lists;
}

/// Signed volume enclosed by triangles facing along (b - a) x (c - a).
inline float Volume(const std::vector<eng::Vec3>& v, const std::vector<std::vector<std::uint32_t>>& lists) {
  float volume = 0;
  ForEachTriangle(v, lists, [&](eng::Vec3 a, eng::Vec3 b, eng::Vec3 c) { volume += eng::Dot(a, eng::Cross(b, c)) / 6.0f; });
  return volume;
}
inline float Volume(const PartMesh& part) { return Volume(part.Vertices, part.Triangles); }
inline float Volume(const eng::Mesh& mesh) { return Volume(mesh.vertices, Lists(mesh)); }

/// Sum of the triangles' area vectors; zero for a closed surface.
inline eng::Vec3 AreaSum(const std::vector<eng::Vec3>& v, const std::vector<std::vector<std::uint32_t>>& lists) {
  eng::Vec3 sum;
  ForEachTriangle(v, lists, [&](eng::Vec3 a, eng::Vec3 b, eng::Vec3 c) { sum += eng::Cross(b - a, c - a) * 0.5f; });
  return sum;
}
inline eng::Vec3 AreaSum(const PartMesh& part) { return AreaSum(part.Vertices, part.Triangles); }
inline eng::Vec3 AreaSum(const eng::Mesh& mesh) { return AreaSum(mesh.vertices, Lists(mesh)); }

/// Number of triangles over all index lists.
inline std::size_t TriangleCount(const std::vector<std::vector<std::uint32_t>>& lists) {
  std::size_t n = 0;
  for (const auto& list : lists) n += list.size() / 3;
  return n;
}

/// A part holding a mesh's own arrays, as a break starts from.
inline PartMesh PartOf(const eng::Mesh& mesh) {
  PartMesh part;
  part.Vertices = mesh.vertices;
  part.Normals = mesh.normals;
  part.UV = mesh.uv;
  part.Triangles = Lists(mesh);
  part.Bounds = BoxBounds::FromMinMax(mesh.Bounds());
  return part;
}

}  // namespace breaktest
