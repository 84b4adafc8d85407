#pragma once
/// The renderer of ordinary scene objects.

#include "engine/render/Renderer.h"

namespace eng {

/// Draws its shared mesh with one material per sub-mesh.
class MeshRenderer : public Renderer {
 public:
  /// A renderer with no mesh yet.
  MeshRenderer() = default;
  /// A renderer of `mesh` with `materials`.
  MeshRenderer(MeshPtr mesh, std::vector<MaterialPtr> materials);
};

}  // namespace eng
