#pragma once
/// GLSL sources of the render system's programs: lit meshes, the sky gradient, particles.

namespace eng {

/// The shader sources (GLSL 3.30 core).
class RenderShaders {
 public:
  /// Meshes, vertex stage: world position, normal and pattern coordinates.
  static const char* MeshVertex();
  /// Meshes, fragment stage: Lambert light with a sky-to-ground ambient, optional facets,
  /// pattern, highlight and glow, fog towards the sky.
  static const char* MeshFragment();
  /// The sky gradient, vertex stage: one screen-filling triangle.
  static const char* SkyVertex();
  /// The sky gradient, fragment stage: the sky colour along each pixel's view direction.
  static const char* SkyFragment();
  /// Camera-facing quads (particles, blob shadows), vertex stage.
  static const char* ParticleVertex();
  /// Camera-facing quads, fragment stage: a soft round shape.
  static const char* ParticleFragment();
};

}  // namespace eng
