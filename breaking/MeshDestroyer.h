#pragma once
/// Breaks its object's mesh into 2^CutCascades flying fragments by random cutting planes.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "breaking/CutPlane.h"
#include "breaking/PartMesh.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/Mesh.h"
#include "engine/scene/Component.h"

/// Sits on a breakable object that draws a mesh with a MeshRenderer. A break cuts the mesh by
/// random planes (drawn from the world's seeded generator), makes one physics body tagged
/// "TRASH" per part, pushes them apart and destroys the broken object. Every triangle goes
/// whole to one half or is clipped against the plane, and each cut is closed by a cap.
/// Main thread only; the cap state is shared by one cut at a time.
class MeshDestroyer : public eng::Component {
 public:
  int DestroyedMeshLayer = 8;  // = 8      // layer given to every fragment object
  bool BreakOnStart = false;   // = false  // break on the object's first frame
  int CutCascades = 1;         // = 1      // cutting passes; each cuts every part in two
  float ExplodeForce = 0.0f;   // = 0      // scale of the push that sends the fragments apart

  /// Breaks this object now: `itype` 1 for a wooden branch, any other value for a saw (whose
  /// fragments leave out the mesh's last sub-mesh).
  void JustBreak(int itype);

  /// The fragment objects made by this component's last break, in part order (empty before
  /// one). Whoever keeps debris in check reads them right after JustBreak.
  const std::vector<eng::Ref<eng::Object>>& Fragments() const { return ltFragments; }

  /// The half of `original` on the positive side of `plane` (`left` true) or on the other side,
  /// points on the plane included (`left` false), with the cut closed by cap triangles. The
  /// half's triangles are in its arrays; its lists are handed over to them and left empty.
  PartMesh GenerateMesh(const PartMesh& original, const CutPlane& plane, bool left);

  /// Both halves of `original` cut by `plane`, the positive one first: GenerateMesh with `left`
  /// true, then false, with each vertex tested against the plane once for the two.
  std::array<PartMesh, 2> CutInTwo(const PartMesh& original, const CutPlane& plane);

  /// The parts a break makes of `whole`: CutCascades passes, each cutting every part in two by
  /// a plane from DrawCutPlane (2^CutCascades parts, `whole` alone for 0 passes).
  std::vector<PartMesh> CutIntoParts(PartMesh whole, eng::Random& random);

  /// The first part of a break of `mesh`: the mesh's own arrays. Missing normals are computed
  /// smooth, missing texture coordinates are zero, and triangles with an index past the arrays
  /// are left out; any such repair is logged as a warning.
  static PartMesh FirstPart(const eng::Mesh& mesh);

  /// A random cutting plane for `part`: a direction on the unit sphere through a point drawn
  /// inside the part's bounds grown by 0.5 on every side, drawn in that order.
  static CutPlane DrawCutPlane(eng::Random& random, const PartMesh& part);

  /// Feeds one cut edge from `vertex1` to `vertex2` to the cap of sub-mesh `subMesh`: the first
  /// edge of a sub-mesh only sets the cap's anchor, every later one adds a triangle from the
  /// anchor facing along `normal`.
  void AddEdge(int subMesh, PartMesh& partMesh, eng::Vec3 normal, eng::Vec3 vertex1,
               eng::Vec3 vertex2, eng::Vec2 uv1, eng::Vec2 uv2);

  /// Breaks as a branch when BreakOnStart is set.
  void OnFirstFrame() override;

 private:
  void DestroyMesh(int itype);

  // Which readable vertices of `original` the half on the positive side of `plane` (`left`
  // true) or the other half keeps (1 kept) and, per sub-mesh, how many of its readable triangles
  // have 0, 1, 2 or 3 kept corners: each vertex is tested against the plane once per cut.
  static void FindSides(const PartMesh& original, const CutPlane& plane, bool left, std::vector<std::uint8_t>& sides,
                        std::vector<std::array<std::size_t, 4>>& counts);
  // GenerateMesh from the kept vertices and corner counts that FindSides gives for this part,
  // plane and half.
  PartMesh GenerateHalf(const PartMesh& original, const CutPlane& plane, bool left,
                        const std::vector<std::uint8_t>& sides, const std::vector<std::array<std::size_t, 4>>& counts);

  // The triangles a half gets in all and the index lists it needs (up to the last sub-mesh
  // that gets a triangle).
  struct HalfSize {
    std::size_t triangles = 0;
    std::size_t lists = 0;
  };
  // How many triangles each sub-mesh of the half gets (whole, clipped and cap triangles), kept
  // in subMeshTriangles, so that every array is allocated once at its final size.
  HalfSize CountHalfTriangles(const std::vector<std::array<std::size_t, 4>>& counts);
  // Sizes the half's lists at their final length and numbers its vertices in order.
  void SizeHalf(PartMesh& partMesh, HalfSize size) const;
  // The half's box over its vertices, grown one by one in the order they were added.
  static void GrowBoundsInOrder(PartMesh& partMesh);

  // Working state of one cut's cap, shared by GenerateHalf and AddEdge; reset per sub-mesh.
  bool edgeSet = false;
  eng::Vec3 edgeVertex{};
  eng::Vec2 edgeUV{};

  // Scratch of a cut, kept between cuts so that a break allocates it once: the vertex sides and
  // per-sub-mesh corner counts of FindSides, and the triangle count of each sub-mesh of the
  // half being made.
  std::vector<std::uint8_t> vertexSides;
  std::vector<std::array<std::size_t, 4>> sideCounts;
  std::vector<std::size_t> subMeshTriangles;

  std::vector<eng::Ref<eng::Object>> ltFragments;  // made by the last break
};
