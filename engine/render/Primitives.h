#pragma once
/// Meshes built from a few numbers: boxes, cylinders, spheres, saw blades, stars, planes and
/// quads. Every mesh has normals and UVs, is centred on its origin, and has clockwise front
/// faces (a triangle (a, b, c) faces along (b - a) x (c - a), as `Mesh::RecalculateNormals`
/// has it), so that back-face culling shows the outside.

#include "engine/render/Mesh.h"

namespace eng {

/// Mesh generators.
class Primitives {
 public:
  /// A box of `size`, 24 vertices (flat faces), one sub-mesh.
  static MeshPtr Box(Vec3 size = Vec3::One());
  /// A cylinder along y, `height` tall, with flat caps; `segments` (at least 3) around.
  static MeshPtr Cylinder(float radius = 0.5f, float height = 1.0f, int segments = 24);
  /// A sphere of `rings` latitude bands (at least 2) and `segments` around (at least 3).
  static MeshPtr Sphere(float radius = 0.5f, int rings = 12, int segments = 24);
  /// A saw blade in the xy plane (axis z, `thickness` deep) with `teeth` teeth (at least 3).
  /// Two sub-meshes: 0 the blade face inside `innerRadius` (bulging to a flat cone of half the
  /// thickness at the hub), 1 the toothed rim out to `outerRadius` with its edge.
  static MeshPtr SawDisc(float outerRadius = 1.0f, float innerRadius = 0.75f, int teeth = 16,
                         float thickness = 0.1f);
  /// A star of `points` points (at least 3) in the xy plane, extruded `thickness` along z, one
  /// point upwards. `bevel` raises the middle of both faces by that much, giving facets.
  static MeshPtr StarPrism(int points = 5, float outerRadius = 1.0f, float innerRadius = 0.45f,
                           float thickness = 0.2f, float bevel = 0.0f);
  /// A flat plane in xz facing up (+y), `width` along x and `depth` along z, split into
  /// `subdivisions` squares a side (at least 1).
  static MeshPtr Plane(float width = 10.0f, float depth = 10.0f, int subdivisions = 1);
  /// A flat quad in xy facing -z (towards a camera in front of it).
  static MeshPtr Quad(float width = 1.0f, float height = 1.0f);
};

}  // namespace eng
