// [SECTION] index (each section starts at the name on the right):
//   checks and the plain cut to compare with             ExpectNoSharedVertices
//   the cut equals the plain cut over two cascades       CutMatchesPlainCut
//   a cube cut by planes: closed halves, volumes         CubeCut
//   single cuts: clipping, winding, planes, sub-meshes   CubeHalfHoldsWholeClippedAndCapTriangles
//   the cap's edges                                      EdgeCase

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "breaking/MeshDestroyer.h"
#include "engine/core/Random.h"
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

// The cut written plainly, triangle by triangle through AddTriangle and AddEdge: what
// GenerateMesh's single-pass form must reproduce bit for bit, bounds included.
PartMesh PlainCut(const PartMesh& original, const CutPlane& plane, bool left) {
  PartMesh part;
  const std::vector<Vec3>& vertices = original.Vertices;
  const std::vector<Vec3>& normals = original.Normals;
  const std::vector<Vec2>& uvs = original.UV;
  const std::size_t readable = std::min({vertices.size(), normals.size(), uvs.size()});
  const auto lerpUV = [](Vec2 a, Vec2 b, float t) { return a + (b - a) * eng::Clamp01(t); };
  for (std::size_t i = 0; i < original.Triangles.size(); ++i) {
    const std::vector<std::uint32_t>& triangles = original.Triangles[i];
    const int subMesh = static_cast<int>(i);
    // A fresh cap per sub-mesh: AddEdge's first call only anchors it.
    MeshDestroyer cap;
    for (std::size_t j = 0; j + 2 < triangles.size(); j += 3) {
      const std::uint32_t t[3] = {triangles[j], triangles[j + 1], triangles[j + 2]};
      if (t[0] >= readable || t[1] >= readable || t[2] >= readable) continue;
      const bool side[3] = {plane.GetSide(vertices[t[0]]) == left, plane.GetSide(vertices[t[1]]) == left,
                            plane.GetSide(vertices[t[2]]) == left};
      const int k = int(side[0]) + int(side[1]) + int(side[2]);
      if (k == 0) continue;
      if (k == 3) {
        part.AddTriangle(subMesh, vertices[t[0]], vertices[t[1]], vertices[t[2]], normals[t[0]], normals[t[1]],
                         normals[t[2]], uvs[t[0]], uvs[t[1]], uvs[t[2]]);
        continue;
      }
      const int s = side[1] == side[2] ? 0 : (side[0] == side[2] ? 1 : 2);
      const std::uint32_t a = t[s], b = t[(s + 1) % 3], c = t[(s + 2) % 3];
      const Vec3 toB = vertices[b] - vertices[a];
      const Vec3 dirB = CutPlane::Unit(toB);
      const float e1 = plane.Raycast(vertices[a], dirB);
      const Vec3 p1 = vertices[a] + dirB * e1;
      const float f1 = e1 / toB.Length();
      const Vec3 toC = vertices[c] - vertices[a];
      const Vec3 dirC = CutPlane::Unit(toC);
      const float e2 = plane.Raycast(vertices[a], dirC);
      const Vec3 p2 = vertices[a] + dirC * e2;
      const float f2 = e2 / toC.Length();
      const Vec2 uvAB = lerpUV(uvs[a], uvs[b], f1);
      const Vec2 uvAC = lerpUV(uvs[a], uvs[c], f2);
      const Vec3 normalAB = eng::Lerp(normals[a], normals[b], f1);
      const Vec3 normalAC = eng::Lerp(normals[a], normals[c], f2);
      cap.AddEdge(subMesh, part, left ? -plane.normal : plane.normal, p1, p2, uvAB, uvAC);
      if (k == 1) {
        part.AddTriangle(subMesh, vertices[a], p1, p2, normals[a], normalAB, normalAC, uvs[a], uvAB, uvAC);
      } else {
        part.AddTriangle(subMesh, p1, vertices[b], vertices[c], normalAB, normals[b], normals[c], uvAB, uvs[b], uvs[c]);
        part.AddTriangle(subMesh, p1, vertices[c], p2, normalAB, normals[c], normalAC, uvAB, uvs[c], uvAC);
      }
    }
  }
  part.FillArrays();
  return part;
}

template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

void ExpectSameBits(const PartMesh& actual, const PartMesh& expected) {
  EXPECT_TRUE(SameBits(actual.Vertices, expected.Vertices));
  EXPECT_TRUE(SameBits(actual.Normals, expected.Normals));
  EXPECT_TRUE(SameBits(actual.UV, expected.UV));
  EXPECT_EQ(actual.Triangles, expected.Triangles);
  EXPECT_TRUE(SameBits(std::vector<Vec3>{actual.Bounds.center, actual.Bounds.extents},
                       std::vector<Vec3>{expected.Bounds.center, expected.Bounds.extents}));
}

struct CutSource {
  const char* name;
  std::function<eng::MeshPtr()> make;
  friend void PrintTo(const CutSource& source, std::ostream* out) { *out << source.name; }
};

class CutMatchesPlainCut : public ::testing::TestWithParam<CutSource> {
 protected:
  /// Cuts the mesh in two cascades of planes drawn from `seed` as a break draws them; `cut` makes
  /// (and checks) the two halves of a part, which the next cascade cuts again.
  template <class Cut>
  void CutTwice(std::uint64_t seed, Cut cut) {
    std::vector<PartMesh> parts{PartOf(*GetParam().make())};
    eng::Random random(seed);
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(testing::Message() << "pass " << pass);
      std::vector<PartMesh> next;
      for (const PartMesh& part : parts) {
        const CutPlane plane = MeshDestroyer::DrawCutPlane(random, part);
        for (PartMesh& half : cut(part, plane)) next.push_back(std::move(half));
      }
      parts = std::move(next);
    }
  }

  MeshDestroyer destroyer;
};

// Two cascades of seeded planes as a break draws them, each half compared with the plain cut;
// the second cascade cuts parts whose vertices are no longer shared.
TEST_P(CutMatchesPlainCut, BitForBitOverTwoCascades) {
  CutTwice(99, [&](const PartMesh& part, const CutPlane& plane) {
    std::array<PartMesh, 2> halves;
    for (int h = 0; h < 2; ++h) {
      const bool left = h == 0;
      SCOPED_TRACE(left ? "left" : "right");
      halves[h] = destroyer.GenerateMesh(part, plane, left);
      ExpectSameBits(halves[h], PlainCut(part, plane, left));
      EXPECT_TRUE(halves[h]._Verticies.empty() && halves[h]._Triangles.empty());
    }
    return halves;
  });
}

// The two halves of one plane as a break makes them, each vertex tested once for both.
TEST_P(CutMatchesPlainCut, CutInTwoGivesBothPlainHalvesOverTwoCascades) {
  CutTwice(7, [&](const PartMesh& part, const CutPlane& plane) {
    std::array<PartMesh, 2> halves = destroyer.CutInTwo(part, plane);
    for (int h = 0; h < 2; ++h) {
      SCOPED_TRACE(h == 0 ? "left" : "right");
      ExpectSameBits(halves[h], PlainCut(part, plane, h == 0));
    }
    return halves;
  });
}

INSTANTIATE_TEST_SUITE_P(
    Meshes, CutMatchesPlainCut,
    ::testing::Values(CutSource{"Box", [] { return eng::Primitives::Box({2, 1, 3}); }},
                      CutSource{"Sphere", [] { return eng::Primitives::Sphere(0.5f, 21, 40); }},
                      CutSource{"Cylinder", [] { return eng::Primitives::Cylinder(0.4f, 2.0f, 17); }},
                      CutSource{"SawDisc", [] { return eng::Primitives::SawDisc(2.0f, 1.5f, 18, 0.2f); }}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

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
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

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

// Each call cuts the part as it is at that call: the same vertex array and plane as the
// previous call, with other triangles (a part edited in between, or a new part where a freed one
// was), is cut afresh and not from the previous call's counts.
TEST(MeshDestroyerCut, HalfOfTheSamePlaneAfterTheTrianglesChangedFollowsTheNewTriangles) {
  PartMesh source = PartOf(*eng::Primitives::Box());
  MeshDestroyer destroyer;
  const CutPlane plane = CutPlane::FromNormalAndPoint({1, 0, 0}, {0.1f, 0, 0});
  const PartMesh left = destroyer.GenerateMesh(source, plane, true);
  ExpectSameBits(left, PlainCut(source, plane, true));
  source.Triangles[0].resize(6 * 3);  // half the faces; the vertex array stays where it was
  ExpectSameBits(destroyer.GenerateMesh(source, plane, false), PlainCut(source, plane, false));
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
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

}  // namespace
