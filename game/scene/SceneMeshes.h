#pragma once
/// The low-poly meshes of the game scene, made from the engine's primitives: parts are moved
/// into place and merged, so that a model that is cut or drawn as one piece has one mesh.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

/// Mesh helpers and the scene's compound meshes.
class SceneMeshes {
 public:
  /// A part's `subMesh` that keeps the part's own sub-meshes.
  static constexpr int kOwnSubMeshes = -1;
  /// One primitive placed inside a compound mesh; all its triangles go to sub-mesh `subMesh`
  /// (or, with kOwnSubMeshes, each of its sub-meshes to the same index).
  struct Part {
    eng::MeshPtr mesh;
    eng::Vec3 position{};
    eng::Quat rotation{};
    eng::Vec3 scale = eng::Vec3::One();
    int subMesh = 0;
  };

  /// A box of `size` placed at `position` with `euler` (degrees), for `Merge`.
  static Part BoxPart(eng::Vec3 size, eng::Vec3 position, eng::Vec3 euler = {}, int subMesh = 0);
  /// Merges placed parts into one mesh (positive scales only, so the faces keep their winding).
  static eng::MeshPtr Merge(const std::vector<Part>& parts, std::string name);
  /// A copy of `mesh` scaled, turned and moved.
  static eng::MeshPtr Transformed(const eng::Mesh& mesh, eng::Vec3 position, eng::Quat rotation = {},
                                  eng::Vec3 scale = eng::Vec3::One());

  /// The wall block: a unit box from y 0 to 1 and from z 0 (its face) to 1 (its back);
  /// sub-mesh 0 the sides, 1 the top.
  static eng::MeshPtr WallBlock();
  /// A box whose bottom face sits at y 0 (pivot at its foot).
  static eng::MeshPtr FootBox(eng::Vec3 size);
  /// A saw blade lying in the object's y-z plane (its axis is x, the axis ObjRotate spins
  /// about): sub-mesh 0 the steel face and hub, 1 the toothed rim.
  static eng::MeshPtr SawBladeAlongX(float radius);
  /// A star facing along x, the axis ObjRotate spins about: it turns in its own plane.
  static eng::MeshPtr SpinStar(float radius, float thickness);
  /// One of the branch models, growing from its thick base at x -16 to its tip at x +2 in front
  /// of the wall face: sub-mesh 0 wood, 1 leaves. `variant` 0 and 1 differ in shape.
  static eng::MeshPtr Branch(int variant);
  /// The axe of band 0 to 3: handle along +z from the grip, blade edge towards -y; sub-mesh 0
  /// the handle, 1 the head. Each band is longer and heavier than the one before.
  static eng::MeshPtr Axe(int band);
  /// A giant's open hand, palm facing -z, fingers down: sub-mesh 0 the glove.
  static eng::MeshPtr GiantHand();
  /// The hand trap marker: sub-mesh 0 a thin panel of the trap's area (20 x 30), 1 a palm icon.
  static eng::MeshPtr HandTrapMarker();
  /// A low-poly leaf cluster (a flat-shaded sphere of few facets).
  static eng::MeshPtr LeafBlob(float radius);
  /// A pitched roof along x: `width` wide, `depth` deep, `height` high, its eaves at y 0.
  static eng::MeshPtr Roof(float width, float depth, float height);

 private:
  static eng::MeshPtr BuildSawBlade(float radius);
  static eng::MeshPtr BuildBranch(int variant);
};
