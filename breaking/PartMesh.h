#pragma once
/// The geometry of one fragment while a break is computed, and the scene object made from it.

#include <cstdint>
#include <vector>

#include "breaking/BoxBounds.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Object.h"

class MeshDestroyer;

/// One part of a mesh being broken. Parts built triangle by triangle never share vertices:
/// every added triangle appends three vertices, normals and texture coordinates of its own.
/// The growable lists are frozen into the arrays by FillArrays (or handed over to them by
/// MoveListsToArrays, as a cut does).
class PartMesh {
 public:
  std::vector<eng::Vec3> _Verticies;                  // positions, three per added triangle
  std::vector<eng::Vec3> _Normals;                    // parallel to _Verticies
  std::vector<std::vector<std::uint32_t>> _Triangles;  // one index list per sub-mesh
  std::vector<eng::Vec2> _UVs;                        // parallel to _Verticies

  std::vector<eng::Vec3> Vertices;                   // frozen copies (or the source mesh's)
  std::vector<eng::Vec3> Normals;
  std::vector<std::vector<std::uint32_t>> Triangles;  // one index array per sub-mesh
  std::vector<eng::Vec2> UV;

  /// The fragment object made for this part by MakeGameobject (none before).
  eng::Ref<eng::Object> objFragment;
  /// The part's box; it starts as the empty box at the origin, so it always holds the origin
  /// until MakeGameobject replaces it by the fragment mesh's own bounds.
  BoxBounds Bounds;

  /// Appends one triangle to sub-mesh `submesh` (adding empty sub-meshes before it as needed)
  /// with three new vertices, and grows Bounds to enclose them.
  void AddTriangle(int submesh, eng::Vec3 vert1, eng::Vec3 vert2, eng::Vec3 vert3,
                   eng::Vec3 normal1, eng::Vec3 normal2, eng::Vec3 normal3, eng::Vec2 uv1,
                   eng::Vec2 uv2, eng::Vec2 uv3);
  /// Freezes the growable lists into Vertices, Normals, UV and Triangles.
  void FillArrays();
  /// FillArrays for a part whose lists are done with: their storage becomes the arrays, and
  /// the lists are left empty. A cut writes each fragment's triangles once this way instead of
  /// twice.
  void MoveListsToArrays();
  /// Makes the fragment object of this part in the breaking object's world: named, placed,
  /// rotated and scaled like it, tagged "TRASH", drawing a new mesh of this part with the
  /// breaking object's materials, with a convex mesh collider, a physics body and a
  /// MeshDestroyer that copies `original`'s cascades and force. A saw's part (`itype` not 1)
  /// leaves out its last index array. The arrays are handed over to the new mesh: afterwards
  /// the part holds only objFragment, Bounds and a saw's last index array.
  void MakeGameobject(MeshDestroyer& original, int itype);
};
