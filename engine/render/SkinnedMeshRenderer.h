#pragma once
/// The renderer of character models. Poses are moved procedurally by the animation system, so
/// it draws like a mesh renderer; it is a type of its own so that code can tell the two apart
/// (a `GetComponent<MeshRenderer>()` never finds it).

#include "engine/render/Renderer.h"

namespace eng {

/// Draws a character model's shared mesh with one material per sub-mesh. Casts a blob shadow
/// unless told otherwise, so that a character's distance from the wall reads at a glance.
class SkinnedMeshRenderer : public Renderer {
 public:
  /// A renderer with no mesh yet.
  SkinnedMeshRenderer();
  /// A renderer of `mesh` with `materials`.
  SkinnedMeshRenderer(MeshPtr mesh, std::vector<MaterialPtr> materials);
};

}  // namespace eng
