/*
 * Picks the material that draws a sub-mesh and computes world bounds from a cached local box,
 * which is refreshed when the mesh's version differs from the one stored.
 */
#include "engine/render/Renderer.h"

#include <algorithm>

#include "engine/scene/Object.h"

namespace eng {

MaterialPtr Renderer::MaterialFor(int subMesh) const {
  if (materials_.empty() || subMesh < 0) return nullptr;
  // With two materials, sub-mesh 5 gives min(5, 1) = 1, the last one.
  const std::size_t i = std::min(static_cast<std::size_t>(subMesh), materials_.size() - 1);
  return materials_[i];
}

std::pair<Vec3, Vec3> Renderer::WorldBounds() const {
  const Object& o = GetObject();
  if (!mesh_ || mesh_->vertices.empty()) return {o.Position(), o.Position()};
  if (boundsVersion_ != mesh_->Version()) {
    meshBounds_ = mesh_->Bounds();
    boundsVersion_ = mesh_->Version();
  }
  const auto [lo, hi] = meshBounds_;
  const Mat4 m = o.LocalToWorldMatrix();
  Vec3 wlo = m.MultiplyPoint(lo), whi = wlo;
  for (int corner = 0; corner < 8; ++corner) {
    // Bits 0, 1 and 2 of `corner` choose hi or lo for x, y and z: 5 is (hi, lo, hi). All eight are
    // tried because a rotation can make any of them the extreme.
    const Vec3 p = m.MultiplyPoint({corner & 1 ? hi.x : lo.x, corner & 2 ? hi.y : lo.y, corner & 4 ? hi.z : lo.z});
    wlo = {std::min(wlo.x, p.x), std::min(wlo.y, p.y), std::min(wlo.z, p.z)};
    whi = {std::max(whi.x, p.x), std::max(whi.y, p.y), std::max(whi.z, p.z)};
  }
  return {wlo, whi};
}

}  // namespace eng
