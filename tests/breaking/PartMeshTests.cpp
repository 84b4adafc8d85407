#include <gtest/gtest.h>

#include "breaking/PartMesh.h"

namespace {

using eng::Vec2;
using eng::Vec3;

TEST(PartMesh, AddTriangleGivesEveryTriangleItsOwnVerticesAndPadsSubMeshes) {
  PartMesh part;
  const Vec3 n{0, 0, -1};
  part.AddTriangle(2, {2, 1, 1}, {3, 1, 1}, {2, 2, 1}, n, n, n, {0, 0}, {1, 0}, {0, 1});
  // The same corner again: never merged with the earlier one.
  part.AddTriangle(0, {2, 1, 1}, {2, 2, 1}, {3, 3, 1}, n, n, n, {0, 0}, {0, 1}, {1, 1});

  ASSERT_EQ(part._Triangles.size(), 3u);
  EXPECT_EQ(part._Triangles[0], (std::vector<std::uint32_t>{3, 4, 5}));
  EXPECT_TRUE(part._Triangles[1].empty());
  EXPECT_EQ(part._Triangles[2], (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(part._Verticies.size(), 6u);
  EXPECT_EQ(part._Normals.size(), 6u);
  ASSERT_EQ(part._UVs.size(), 6u);
  EXPECT_EQ(part._UVs[4], (Vec2{0, 1}));

  // The box starts empty at the origin, so it still reaches back to it.
  EXPECT_EQ(part.Bounds.Min(), (Vec3{0, 0, 0}));
  EXPECT_EQ(part.Bounds.Max(), (Vec3{3, 3, 1}));

  EXPECT_TRUE(part.Vertices.empty());
  part.FillArrays();
  EXPECT_EQ(part.Vertices, part._Verticies);
  EXPECT_EQ(part.Normals, part._Normals);
  EXPECT_EQ(part.UV, part._UVs);
  EXPECT_EQ(part.Triangles, part._Triangles);

  // Handing the lists over gives the same arrays and leaves nothing behind to add to.
  const PartMesh filled = part;
  part.MoveListsToArrays();
  EXPECT_EQ(part.Vertices, filled.Vertices);
  EXPECT_EQ(part.Normals, filled.Normals);
  EXPECT_EQ(part.UV, filled.UV);
  EXPECT_EQ(part.Triangles, filled.Triangles);
  EXPECT_TRUE(part._Verticies.empty() && part._Normals.empty() && part._UVs.empty() && part._Triangles.empty());
}

TEST(PartMesh, NegativeSubMeshIsIgnored) {
  PartMesh part;
  part.AddTriangle(-1, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {}, {}, {}, {}, {}, {});
  EXPECT_TRUE(part._Triangles.empty());
  EXPECT_TRUE(part._Verticies.empty());
}

}  // namespace
