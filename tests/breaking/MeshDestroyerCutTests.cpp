#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "breaking/MeshDestroyer.h"
#include "engine/render/Primitives.h"
#include "tests/breaking/MeshMetrics.h"

namespace {

using breaktest::AreaSum;
using breaktest::PartOf;
using breaktest::TriangleCount;
using breaktest::Volume;
using eng::Vec2;
using eng::Vec3;

constexpr float kEps = 1e-4f;

void ExpectNear(Vec3 actual, Vec3 expected, float eps = kEps) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
  EXPECT_NEAR(actual.z, expected.z, eps);
}

// Every triangle of a generated part owns three consecutive vertices: the indices over all
// sub-meshes, in order of addition, are 0, 1, 2, ... and the arrays run parallel.
void ExpectNoSharedVertices(const PartMesh& part) {
  std::vector<bool> used(part.Vertices.size(), false);
  for (const auto& list : part.Triangles) {
    for (std::uint32_t index : list) {
      ASSERT_LT(index, used.size());
      EXPECT_FALSE(used[index]) << "vertex " << index << " shared";
      used[index] = true;
    }
  }
  EXPECT_EQ(std::count(used.begin(), used.end(), true), static_cast<long>(used.size()));
  EXPECT_EQ(part.Normals.size(), part.Vertices.size());
  EXPECT_EQ(part.UV.size(), part.Vertices.size());
}

struct CubeCut {
  const char* name;
  Vec3 normal;
  Vec3 point;
  float leftVolume;  // the unit cube's volume on the positive side
  float capArea;     // area of the cut through the cube
};

class CubeCutByPlane : public ::testing::TestWithParam<CubeCut> {};

TEST_P(CubeCutByPlane, GivesTwoClosedHalvesWhoseVolumesAddUp) {
  const CubeCut& c = GetParam();
  const eng::MeshPtr cube = eng::Primitives::Box();
  const PartMesh source = PartOf(*cube);
  const CutPlane plane = CutPlane::FromNormalAndPoint(c.normal, c.point);
  MeshDestroyer destroyer;

  for (bool left : {true, false}) {
    SCOPED_TRACE(left ? "left" : "right");
    const PartMesh half = destroyer.GenerateMesh(source, plane, left);
    ExpectNoSharedVertices(half);
    ExpectNear(AreaSum(half), {}, 1e-4f);  // closed
    EXPECT_NEAR(Volume(half), left ? c.leftVolume : 1.0f - c.leftVolume, 1e-4f);

    // The cap: the triangles carrying the cap normal lie in the plane, face away from their
    // half and cover the cut.
    const Vec3 capNormal = left ? -plane.normal : plane.normal;
    Vec3 capArea;
    for (std::size_t j = 0; j + 2 < half.Triangles[0].size(); j += 3) {
      const std::uint32_t a = half.Triangles[0][j], b = half.Triangles[0][j + 1], d = half.Triangles[0][j + 2];
      if (!(half.Normals[a] == capNormal && half.Normals[b] == capNormal && half.Normals[d] == capNormal)) continue;
      for (std::uint32_t i : {a, b, d}) EXPECT_NEAR(eng::Dot(plane.normal, half.Vertices[i]) + plane.distance, 0.0f, kEps);
      const Vec3 area = eng::Cross(half.Vertices[b] - half.Vertices[a], half.Vertices[d] - half.Vertices[a]) * 0.5f;
      EXPECT_GE(eng::Dot(area, capNormal), -1e-6f);
      capArea += area;
    }
    ExpectNear(capArea, capNormal * c.capArea);

    // Every vertex is on its half's side of the plane (or on it).
    for (const Vec3& v : half.Vertices) {
      const float s = eng::Dot(plane.normal, v) + plane.distance;
      if (left) {
        EXPECT_GE(s, -kEps);
      } else {
        EXPECT_LE(s, kEps);
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Planes, CubeCutByPlane,
    ::testing::Values(CubeCut{"AcrossX", {1, 0, 0}, {0.1f, 0, 0}, 0.4f, 1.0f},
                      CubeCut{"BelowCentreFacingUp", {0, 1, 0}, {0, -0.25f, 0}, 0.75f, 1.0f},
                      CubeCut{"FacingBack", {0, 0, -1}, {0, 0, 0.3f}, 0.8f, 1.0f},
                      // Through the centre across the main diagonal: a regular hexagon of side
                      // sqrt(2)/2.
                      CubeCut{"DiagonalThroughCentre", {1, 1, 1}, {0, 0, 0}, 0.5f, 0.75f * std::sqrt(3.0f)},
                      // Cuts off one corner: a tetrahedron with legs of 0.5, capped by a triangle of side
                      // sqrt(2)/2.
                      CubeCut{"CornerOff", {1, 1, 1}, {0.5f, 0.5f, 0}, 0.5f * 0.5f * 0.5f / 6.0f,
                              std::sqrt(3.0f) / 8.0f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MeshDestroyerCut, CubeHalfHoldsWholeClippedAndCapTriangles) {
  // x = 0.1 misses every corner: the +x face goes whole, each of the four side faces leaves one
  // clipped triangle (one piece) and one with two corners (two pieces), and the eight cut
  // edges make a fan of seven cap triangles around the first edge's start.
  const PartMesh source = PartOf(*eng::Primitives::Box());
  MeshDestroyer destroyer;
  const CutPlane plane = CutPlane::FromNormalAndPoint({1, 0, 0}, {0.1f, 0, 0});
  for (bool left : {true, false}) {
    const PartMesh half = destroyer.GenerateMesh(source, plane, left);
    ASSERT_EQ(half.Triangles.size(), 1u);
    EXPECT_EQ(TriangleCount(half.Triangles), 2u + 4u * 3u + 7u);
    EXPECT_EQ(half.Vertices.size(), 3u * (2u + 4u * 3u + 7u));
    const Vec3 capNormal = left ? Vec3{-1, 0, 0} : Vec3{1, 0, 0};
    EXPECT_EQ(std::count(half.Normals.begin(), half.Normals.end(), capNormal), 3 * 7);
  }
}

TEST(MeshDestroyerCut, ClippedTriangleKeepsWindingAndInterpolatesAtTheCut) {
  PartMesh source;
  source.Vertices = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}};
  source.Normals = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  source.UV = {{0, 0}, {1, 0}, {0, 1}};
  source.Triangles = {{0, 1, 2}};
  MeshDestroyer destroyer;
  const CutPlane plane = CutPlane::FromNormalAndPoint({1, 0, 0}, {0.5f, 0, 0});

  // Only (2, 0, 0) is on the positive side: one triangle from it to the two cut points, a
  // quarter of the way along each edge. A single edge makes no cap.
  const PartMesh left = destroyer.GenerateMesh(source, plane, true);
  ASSERT_EQ(left.Triangles.size(), 1u);
  ASSERT_EQ(left.Triangles[0].size(), 3u);
  ExpectNear(left.Vertices[0], {2, 0, 0});
  ExpectNear(left.Vertices[1], {0.5f, 1.5f, 0});
  ExpectNear(left.Vertices[2], {0.5f, 0, 0});
  ExpectNear(left.Normals[1], {0, 0.25f, 0.75f});
  ExpectNear(left.Normals[2], {0.75f, 0.25f, 0});
  EXPECT_NEAR(left.UV[1].x, 0.25f, kEps);
  EXPECT_NEAR(left.UV[1].y, 0.75f, kEps);
  EXPECT_NEAR(left.UV[2].x, 0.25f, kEps);
  EXPECT_NEAR(left.UV[2].y, 0.0f, kEps);

  // The other side: two triangles, together the rest of the area, all wound like the source.
  const PartMesh right = destroyer.GenerateMesh(source, plane, false);
  ASSERT_EQ(TriangleCount(right.Triangles), 2u);
  ExpectNear(AreaSum(left) + AreaSum(right), AreaSum(source));
  for (std::size_t j = 0; j < 6; j += 3) {
    const Vec3* v = &right.Vertices[j];
    EXPECT_GT(eng::Cross(v[1] - v[0], v[2] - v[0]).z, 0.0f);
  }
}

TEST(MeshDestroyerCut, TriangleLyingInThePlaneGoesToTheOtherSide) {
  PartMesh source;
  source.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  source.Normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  source.UV = {{0, 0}, {1, 0}, {0, 1}};
  source.Triangles = {{0, 1, 2}};
  MeshDestroyer destroyer;
  const CutPlane plane = CutPlane::FromNormalAndPoint({0, 0, 1}, {});

  EXPECT_TRUE(destroyer.GenerateMesh(source, plane, true).Triangles.empty());
  const PartMesh right = destroyer.GenerateMesh(source, plane, false);
  ASSERT_EQ(right.Triangles.size(), 1u);
  EXPECT_EQ(right.Vertices, source.Vertices);
}

TEST(MeshDestroyerCut, PlaneMissingTheMeshLeavesOneHalfEmpty) {
  const eng::MeshPtr cube = eng::Primitives::Box();
  const PartMesh source = PartOf(*cube);
  MeshDestroyer destroyer;
  const CutPlane plane = CutPlane::FromNormalAndPoint({1, 0, 0}, {5, 0, 0});

  const PartMesh left = destroyer.GenerateMesh(source, plane, true);
  EXPECT_TRUE(left.Triangles.empty());
  EXPECT_TRUE(left.Vertices.empty());
  const PartMesh right = destroyer.GenerateMesh(source, plane, false);
  EXPECT_EQ(TriangleCount(right.Triangles), 12u);
  EXPECT_NEAR(Volume(right), 1.0f, kEps);
}

TEST(MeshDestroyerCut, SubMeshWhollyOnOneSideLeavesAnEmptyIndexListInTheOtherHalf) {
  PartMesh source;
  source.Vertices = {{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {-1, 1, 0}};
  source.Normals.assign(6, {0, 0, -1});
  source.UV.assign(6, {});
  source.Triangles = {{0, 1, 2}, {3, 4, 5}};
  MeshDestroyer destroyer;
  const PartMesh right =
      destroyer.GenerateMesh(source, CutPlane::FromNormalAndPoint({1, 0, 0}, {0.5f, 0, 0}), false);
  ASSERT_EQ(right.Triangles.size(), 2u);
  EXPECT_TRUE(right.Triangles[0].empty());
  EXPECT_EQ(right.Triangles[1].size(), 3u * 2u);
}

TEST(MeshDestroyerCut, TrianglesWithUnreadableIndicesAreSkipped) {
  PartMesh source;
  source.Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  source.Normals.assign(3, {0, 0, -1});
  source.UV.assign(2, {});  // one texture coordinate short
  source.Triangles = {{0, 1, 2, 0, 1, 7, 0, 1}};
  MeshDestroyer destroyer;
  const PartMesh right = destroyer.GenerateMesh(source, CutPlane::FromNormalAndPoint({0, 0, 1}, {0, 0, 5}), false);
  EXPECT_TRUE(right.Vertices.empty());
}

struct EdgeCase {
  const char* name;
  Vec3 vertex1;
  Vec3 vertex2;
  bool swapped;  // whether the added triangle runs anchor, vertex2, vertex1
};

class AddEdgeCap : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(AddEdgeCap, FirstEdgeAnchorsThenTrianglesFaceAlongTheNormal) {
  const EdgeCase& c = GetParam();
  MeshDestroyer destroyer;
  PartMesh part;
  const Vec3 normal{0, 0, 1};
  const Vec3 anchor{0, 0, 0};
  destroyer.AddEdge(0, part, normal, anchor, {5, 5, 5}, {0.1f, 0.2f}, {9, 9});
  EXPECT_TRUE(part._Verticies.empty());

  destroyer.AddEdge(0, part, normal, c.vertex1, c.vertex2, {0.3f, 0.4f}, {0.5f, 0.6f});
  ASSERT_EQ(part._Verticies.size(), 3u);
  EXPECT_EQ(part._Verticies[0], anchor);
  EXPECT_EQ(part._Verticies[1], c.swapped ? c.vertex2 : c.vertex1);
  EXPECT_EQ(part._Verticies[2], c.swapped ? c.vertex1 : c.vertex2);
  const std::vector<Vec3>& v = part._Verticies;
  EXPECT_GT(eng::Dot(eng::Cross(v[1] - v[0], v[2] - v[0]), normal), 0.0f);
  // The texture coordinates keep the anchor, uv1, uv2 order either way.
  EXPECT_EQ(part._UVs, (std::vector<Vec2>{{0.1f, 0.2f}, {0.3f, 0.4f}, {0.5f, 0.6f}}));
  EXPECT_EQ(part._Normals, std::vector<Vec3>(3, normal));
}

INSTANTIATE_TEST_SUITE_P(
    Orders, AddEdgeCap,
    ::testing::Values(EdgeCase{"AlongTheNormal", {1, 0, 0}, {0, 1, 0}, false},
                      EdgeCase{"AgainstTheNormal", {0, 1, 0}, {1, 0, 0}, true},
                      // A cap triangle a thousandth of a unit across still has a direction.
                      EdgeCase{"Tiny", {0, 1e-3f, 0}, {1e-3f, 0, 0}, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
