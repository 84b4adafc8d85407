/*
 * Fills a new renderer through the setters it inherits, mesh first.
 */
#include "engine/render/MeshRenderer.h"

namespace eng {

MeshRenderer::MeshRenderer(MeshPtr mesh, std::vector<MaterialPtr> materials) {
  SetSharedMesh(std::move(mesh));
  SetMaterials(std::move(materials));
}

}  // namespace eng
