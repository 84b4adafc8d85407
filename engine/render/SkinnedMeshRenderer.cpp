/*
 * Turns blob shadows on for character models; the second constructor delegates to the first to get
 * the flag too.
 */
#include "engine/render/SkinnedMeshRenderer.h"

namespace eng {

SkinnedMeshRenderer::SkinnedMeshRenderer() { bCastBlobShadow = true; }

SkinnedMeshRenderer::SkinnedMeshRenderer(MeshPtr mesh, std::vector<MaterialPtr> materials) : SkinnedMeshRenderer() {
  SetSharedMesh(std::move(mesh));
  SetMaterials(std::move(materials));
}

}  // namespace eng
