#pragma once
/// Surface settings shared by renderers: colour, glow, lighting and a small procedural pattern.

#include <memory>
#include <string>

#include "engine/core/Math.h"

namespace eng {

/// A procedural surface pattern that darkens and lightens the colour a little.
enum class MaterialPattern {
  None,     ///< plain colour
  Noise,    ///< blotchy stone or bark
  Stripes,  ///< horizontal bands (grain of bark along a branch)
  Blocks,   ///< courses of stone blocks with darker joints (walls)
};

/// How a surface is drawn. Shared: every renderer holding the same pointer changes with it.
/// The pattern is laid out in the object's own space at world scale, so it moves with the
/// object and keeps its density on scaled objects.
class Material {
 public:
  /// A new material of `color`.
  static std::shared_ptr<Material> Create(Color color, std::string name = {});

  /// A name for logs and tools.
  std::string name;
  /// Base colour; an alpha below 1 draws the surface blended, after the opaque ones.
  Color color;
  /// Light the surface gives off by itself (glow); added after lighting. Black for none.
  Color emission{0, 0, 0, 1};
  /// Ignores the light: the colour as it is (still fogged).
  bool bUnlit = false;
  /// Shading from the surface's facets instead of the mesh normals (a faceted look).
  bool bFlat = false;
  /// Strength of a highlight from the light (0 for a matte surface, about 0.5 for steel).
  float fSpecular = 0.0f;
  /// The procedural pattern, if any.
  MaterialPattern pattern = MaterialPattern::None;
  /// Pattern features per world unit.
  float fPatternScale = 0.5f;
  /// How far the pattern moves the colour, 0 to 1.
  float fPatternStrength = 0.15f;
};

/// Materials are shared between renderers and templates.
using MaterialPtr = std::shared_ptr<Material>;

}  // namespace eng
