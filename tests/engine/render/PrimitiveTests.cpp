/*
 * Checks the geometry of the built-in meshes, partly by rules common to all shapes and partly by
 * exact sizes. The rows of kCases feed PrimitiveTest, which checks array sizes, indices, winding
 * and recalculated normals; Solids() passes on the closed ones to PrimitiveSolidTest, which looks
 * for open edges. The tests at the end pin the numbers of single shapes. Front faces are clockwise
 * throughout, so the cross product of a triangle's first two edges must agree with its vertex
 * normals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <ostream>
#include <tuple>

#include "engine/render/Primitives.h"

namespace {

using eng::MeshPtr;
using eng::Primitives;
using eng::Vec3;

// Holds a factory and not a mesh, so a shape is built inside the test that checks it and not while
// the static table is set up.
struct PrimitiveCase {
  const char* name;
  std::function<MeshPtr()> make;
  bool closed;  // a solid: every edge shared by two faces
  bool convex;  // face normals point away from the origin
};

// GoogleTest finds this by argument-dependent lookup and prints the shape's name instead of the
// raw bytes of the struct.
void PrintTo(const PrimitiveCase& c, std::ostream* os) { *os << c.name; }

const PrimitiveCase kCases[] = {
    {"Box", [] { return Primitives::Box({2, 3, 4}); }, true, true},
    {"Cylinder", [] { return Primitives::Cylinder(0.5f, 2, 16); }, true, true},
    {"Sphere", [] { return Primitives::Sphere(1, 8, 12); }, true, true},
    {"SawDisc", [] { return Primitives::SawDisc(2, 1.5f, 12, 0.2f); }, true, false},
    {"StarPrism", [] { return Primitives::StarPrism(5, 1, 0.45f, 0.3f); }, true, false},
    {"BevelledStar", [] { return Primitives::StarPrism(5, 1, 0.45f, 0.3f, 0.2f); }, true, false},
    {"Plane", [] { return Primitives::Plane(4, 6, 3); }, false, false},
    {"Quad", [] { return Primitives::Quad(2, 1); }, false, false},
};

// A point key that merges the duplicated vertices of flat faces.
std::tuple<long, long, long> Key(Vec3 p) {
  // Rounds to a ten-thousandth of a unit: 0.5 and 0.50003 both give 5000, while corners a
  // thousandth apart keep different keys.
  return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, IsWellFormedAndFacesItsNormals) {
  const MeshPtr mesh = GetParam().make();
  ASSERT_TRUE(mesh);
  const std::size_t n = mesh->vertices.size();
  ASSERT_GT(n, 0u);
  EXPECT_EQ(mesh->normals.size(), n);
  EXPECT_EQ(mesh->uv.size(), n);
  for (int s = 0; s < mesh->SubMeshCount(); ++s) {
    const auto& tris = mesh->GetTriangles(s);
    ASSERT_FALSE(tris.empty()) << "sub-mesh " << s;
    // Must hold before the loop, which reads three indices at a time; the range checks inside it
    // likewise come before the vertices are read.
    ASSERT_EQ(tris.size() % 3, 0u);
    for (std::size_t i = 0; i < tris.size(); i += 3) {
      ASSERT_LT(tris[i], n);
      ASSERT_LT(tris[i + 1], n);
      ASSERT_LT(tris[i + 2], n);
      const Vec3 a = mesh->vertices[tris[i]], b = mesh->vertices[tris[i + 1]], c = mesh->vertices[tris[i + 2]];
      // Clockwise front faces: (b - a) x (c - a) is the way the triangle faces.
      const Vec3 face = Cross(b - a, c - a);
      // With a = (0,0,0), b = (0,1,0), c = (1,0,0) the product is (0,0,-1), towards a viewer at
      // negative z who sees the three run clockwise. Its length is twice the area, so a collapsed
      // triangle has no direction to test and stops here.
      ASSERT_GT(face.Length(), 1e-7f) << "degenerate triangle " << i / 3;
      for (std::uint32_t v : {tris[i], tris[i + 1], tris[i + 2]}) {
        EXPECT_GT(Dot(face, mesh->normals[v]), 0) << "triangle " << i / 3 << " winds against its normals";
      }
      // The triangle's centre serves as the outward direction, which works for a convex solid
      // around the origin: on the box's face at x = 1 the centre has x = 1 and the normal points
      // the same way.
      if (GetParam().convex) {
        EXPECT_GT(Dot(face, (a + b + c) / 3.0f), 0) << "triangle " << i / 3 << " faces inwards";
      }
    }
  }
}

// Leaves out Plane and Quad, whose border edges belong to one triangle and would count as open.
std::vector<PrimitiveCase> Solids() {
  std::vector<PrimitiveCase> out;
  for (const PrimitiveCase& c : kCases) {
    if (c.closed) out.push_back(c);
  }
  return out;
}

class PrimitiveSolidTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveSolidTest, HasNoOpenEdges) {
  const MeshPtr mesh = GetParam().make();
  // A closed, consistently wound surface uses every directed edge exactly once, and its
  // reverse exactly once.
  std::map<std::pair<std::tuple<long, long, long>, std::tuple<long, long, long>>, int> edges;
  // All sub-meshes together, since the saw's blade and rim are separate ones and only close each
  // other's edges when joined.
  const auto tris = mesh->AllTriangles();
  for (std::size_t i = 0; i < tris.size(); i += 3) {
    for (int e = 0; e < 3; ++e) {
      const Vec3 p = mesh->vertices[tris[i + e]], q = mesh->vertices[tris[i + (e + 1) % 3]];
      ++edges[{Key(p), Key(q)}];
    }
  }
  int open = 0;
  for (const auto& [edge, count] : edges) {
    const auto reverse = edges.find({edge.second, edge.first});
    // Neighbours share an edge in opposite directions, P to Q and Q to P. A flipped neighbour
    // gives P to Q twice and no reverse; a missing triangle leaves three edges without a partner.
    if (count != 1 || reverse == edges.end() || reverse->second != 1) ++open;
  }
  EXPECT_EQ(open, 0);
}

// The built normals are copied first because recalculating overwrites them in the mesh. For unit
// normals a dot product above 0.3 lets smoothing tilt one by up to about 72 degrees.
TEST_P(PrimitiveTest, RecalculatedNormalsAgreeWithTheWinding) {
  const MeshPtr mesh = GetParam().make();
  const std::vector<Vec3> built = mesh->normals;
  const std::uint64_t version = mesh->Version();
  mesh->RecalculateNormals();
  EXPECT_GT(mesh->Version(), version);
  // Recalculated normals are smooth across shared vertices; on the flat primitives they are
  // the built ones, and everywhere they stay on the same side.
  for (std::uint32_t i : mesh->AllTriangles()) EXPECT_GT(Dot(built[i], mesh->normals[i]), 0.3f) << "vertex " << i;
}

// The names become part of the test names, so each must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveTest, ::testing::ValuesIn(kCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });
INSTANTIATE_TEST_SUITE_P(Primitives, PrimitiveSolidTest, ::testing::ValuesIn(Solids()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PrimitiveShapeTest, BoxHasFlatFacesOfItsSize) {
  const MeshPtr box = Primitives::Box({2, 3, 4});
  // Each of the six faces has four corners of its own, as a shared corner could hold only one
  // normal: 6 x 4 = 24 vertices and 6 x 2 x 3 = 36 indices.
  EXPECT_EQ(box->vertices.size(), 24u);
  EXPECT_EQ(box->GetTriangles(0).size(), 36u);
  EXPECT_EQ(box->Bounds().first, Vec3(-1, -1.5f, -2));
  EXPECT_EQ(box->Bounds().second, Vec3(1, 1.5f, 2));
}

TEST(PrimitiveShapeTest, SawDiscHasABladeFaceAndAToothedRim) {
  const float outer = 2, inner = 1.5f;
  const MeshPtr saw = Primitives::SawDisc(outer, inner, 12, 0.2f);
  ASSERT_EQ(saw->SubMeshCount(), 2);
  // Sub-mesh 0 is the blade and 1 the rim. Radii are taken in x and y, as the disc's axis is z.
  float bladeMax = 0, rimMin = 1e9f, rimMax = 0;
  for (std::uint32_t i : saw->GetTriangles(0)) bladeMax = std::max(bladeMax, std::hypot(saw->vertices[i].x, saw->vertices[i].y));
  for (std::uint32_t i : saw->GetTriangles(1)) {
    const float r = std::hypot(saw->vertices[i].x, saw->vertices[i].y);
    rimMin = std::min(rimMin, r);
    rimMax = std::max(rimMax, r);
  }
  EXPECT_NEAR(bladeMax, inner, 1e-4f);
  EXPECT_NEAR(rimMin, inner, 1e-4f);
  EXPECT_NEAR(rimMax, outer, 1e-4f);
  // The rim is the blade's thickness; the face bulges by half of it at the hub on each side.
  float rimDepth = 0;
  for (std::uint32_t i : saw->GetTriangles(1)) rimDepth = std::max(rimDepth, std::fabs(saw->vertices[i].z));
  // A thickness of 0.2 around z = 0 puts the rim at 0.1 on either side; the bulge adds another
  // 0.1, which takes the hub to -0.2.
  EXPECT_NEAR(rimDepth, 0.1f, 1e-5f);
  EXPECT_NEAR(saw->Bounds().first.z, -0.2f, 1e-5f);
}

TEST(PrimitiveShapeTest, StarPointsUpAndQuadFacesTheCamera) {
  const MeshPtr star = Primitives::StarPrism(5, 1, 0.4f, 0.2f);
  // A star of radius 1 standing on its point would reach only cos 36° = 0.81 at the top.
  EXPECT_NEAR(star->Bounds().second.y, 1.0f, 1e-5f);
  const MeshPtr quad = Primitives::Quad(2, 1);
  for (const Vec3& n : quad->normals) EXPECT_EQ(n, Vec3(0, 0, -1));
  const MeshPtr plane = Primitives::Plane(4, 6, 2);
  // Two divisions a side give 3 x 3 vertices.
  EXPECT_EQ(plane->vertices.size(), 9u);
  for (const Vec3& n : plane->normals) EXPECT_EQ(n, Vec3(0, 1, 0));
}

}  // namespace
