/*
 * Breaks objects through Breaker and checks the flecks that replace their triangles, then the two
 * components that work along with a break. BreakMe starts a break by itself in the first frames,
 * and ParticleBreak spawns a timed effect when its object, or an object below it, breaks. Tests
 * build a small object, start the break, step the world and then search it by tag and name. The
 * steps matter: a Breaker does its work one frame after the call, and the lifetimes of flecks and
 * effects are measured in frames run.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "breaking/BreakMe.h"
#include "breaking/Breaker.h"
#include "breaking/MeshDestroyer.h"
#include "breaking/ParticleBreak.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/World.h"

namespace {

using eng::Object;
using eng::Vec3;
using eng::World;

// The materials share one colour but are separate objects, so a test can tell by pointer which
// sub-mesh a fleck took its material from.
std::vector<eng::MaterialPtr> Materials(int count) {
  std::vector<eng::MaterialPtr> materials;
  for (int i = 0; i < count; ++i) materials.push_back(eng::Material::Create(eng::Color::Hex(0x777777), "M" + std::to_string(i)));
  return materials;
}

/// An object drawing `mesh` with a Breaker (and its own collider).
Breaker* MakeShatterable(World& world, eng::MeshPtr mesh, int materials = 1, std::string name = "Crate") {
  Object* object = world.CreateObject(std::move(name));
  object->AddComponent<eng::MeshRenderer>(std::move(mesh), Materials(materials));
  object->AddComponent<eng::BoxCollider>();
  return object->AddComponent<Breaker>();
}

// Collects the flecks by tag and by the name prefix "Fleck "; rfind with position 0 matches at the
// start of the name alone. The order is the one FindWithTag returns, and the tests below compare
// it with the order of the triangles.
std::vector<Object*> Flecks(World& world) {
  std::vector<Object*> flecks;
  for (Object* o : world.FindWithTag("Untagged")) {
    if (o->Name().rfind("Fleck ", 0) == 0) flecks.push_back(o);
  }
  return flecks;
}

/// Frames of the fixed frame time covering `seconds`.
int Frames(const World& world, float seconds) {
  // The added half rounds to the nearest frame. At 60 frames a second 0.1 s gives 6, even if the
  // division comes out slightly below 6.
  return static_cast<int>(seconds / world.Settings().fixedFrameTime + 0.5f);
}

TEST(Breaker, EveryTriangleBecomesAFleckThatFliesAndVanishes) {
  World world;
  Breaker* breaker = MakeShatterable(world, eng::Primitives::Box());
  Object& self = breaker->GetObject();
  self.SetPosition({0, 5, 0});
  self.SetLocalScale({2, 2, 2});
  const auto material = self.GetComponent<eng::MeshRenderer>()->Materials()[0];
  eng::LogCapture log;

  breaker->JustBreak();
  EXPECT_TRUE(Flecks(world).empty());  // the break waits one frame first
  world.Step();

  const std::vector<Object*> flecks = Flecks(world);
  // A box has six faces of two triangles each, hence twelve flecks.
  ASSERT_EQ(flecks.size(), 12u);
  for (std::size_t i = 0; i < flecks.size(); ++i) {
    Object* fleck = flecks[i];
    EXPECT_EQ(fleck->Name(), "Fleck " + std::to_string(i));
    EXPECT_EQ(fleck->Layer(), 8);
    EXPECT_EQ(fleck->LocalScale(), (Vec3{2, 2, 2}));
    const auto* renderer = fleck->GetComponent<eng::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->Materials(), std::vector<eng::MaterialPtr>{material});
    EXPECT_EQ(renderer->SharedMesh()->vertices.size(), 3u);
    // The same triangle is listed in both windings, so the fleck can be seen from either side.
    EXPECT_EQ(renderer->SharedMesh()->GetTriangles(0), (std::vector<std::uint32_t>{0, 1, 2, 2, 1, 0}));
    EXPECT_NE(fleck->GetComponent<eng::BoxCollider>(), nullptr);
    EXPECT_NE(fleck->GetComponent<eng::Rigidbody>(), nullptr);
  }
  // The object itself stays, hidden and out of the way.
  EXPECT_FALSE(self.GetComponent<eng::MeshRenderer>()->Enabled());
  EXPECT_FALSE(self.GetComponent<eng::BoxCollider>()->Enabled());

  world.Run(Frames(world, 0.1f));
  const Vec3 gravity = eng::PhysicsWorld::Of(world).Gravity();
  for (Object* fleck : Flecks(world)) {
    const auto* body = fleck->GetComponent<eng::Rigidbody>();
    // The explosion's push lasts one step; what is left beyond falling is its doing.
    const Vec3 pushed = body->Velocity() - gravity * static_cast<float>(world.Time() - 1.0 / 60.0);
    EXPECT_GT(pushed.Length(), 0.05f) << fleck->Name();
  }

  // Together with the frames already run this reaches about 4.9 s, when the flecks must still be
  // there. The next 0.2 s goes past 5 s, when they must be gone.
  world.Run(Frames(world, 4.8f));
  EXPECT_EQ(Flecks(world).size(), 12u);
  world.Run(Frames(world, 0.2f));
  EXPECT_TRUE(Flecks(world).empty());
  EXPECT_EQ(world.Find("Crate"), &self);
}

TEST(Breaker, FleckNumbersRestartPerSubMeshAndUseItsMaterial) {
  World world;
  auto mesh = std::make_shared<eng::Mesh>();
  // Five triangles that share no vertices: triangle i owns vertices 3i to 3i + 2 and starts at x =
  // i. This lets a fleck be traced back to its triangle.
  for (int i = 0; i < 5; ++i) {
    const float x = static_cast<float>(i);
    mesh->vertices.insert(mesh->vertices.end(), {{x, 0, 0}, {x + 1, 0, 0}, {x, 1, 0.5f}});
  }
  mesh->normals.assign(mesh->vertices.size(), {0, 0, -1});
  mesh->uv.assign(mesh->vertices.size(), {});
  mesh->SetTriangles({0, 1, 2, 3, 4, 5}, 0);
  mesh->SetTriangles({6, 7, 8, 9, 10, 11, 12, 13, 14}, 1);
  Breaker* breaker = MakeShatterable(world, mesh, 2);
  const auto materials = breaker->GetObject().GetComponent<eng::MeshRenderer>()->Materials();

  breaker->JustBreak();
  world.Step();

  const std::vector<Object*> flecks = Flecks(world);
  ASSERT_EQ(flecks.size(), 5u);
  const char* names[] = {"Fleck 0", "Fleck 1", "Fleck 0", "Fleck 1", "Fleck 2"};
  for (std::size_t i = 0; i < flecks.size(); ++i) {
    EXPECT_EQ(flecks[i]->Name(), names[i]);
    // Flecks 0 and 1 come from the first sub-mesh, flecks 2 to 4 from the second.
    EXPECT_EQ(flecks[i]->GetComponent<eng::MeshRenderer>()->GetMaterial(), materials[i < 2 ? 0 : 1]);
    // Names repeat across sub-meshes, so the position identifies the triangle. Fleck 3 must start
    // at vertex 9, which is (3, 0, 0).
    EXPECT_EQ(flecks[i]->GetComponent<eng::MeshRenderer>()->SharedMesh()->vertices[0],
              mesh->vertices[3 * i]);
  }
}

// One triangle that is flat along an axis, with the collider size its fleck should get.
struct FlatCase {
  const char* name;
  std::vector<Vec3> triangle;
  Vec3 size;
};

class FlatFleck : public ::testing::TestWithParam<FlatCase> {};

TEST_P(FlatFleck, GetsThicknessAlongItsFlatAxis) {
  const FlatCase& c = GetParam();
  World world;
  auto mesh = std::make_shared<eng::Mesh>();
  mesh->vertices = c.triangle;
  mesh->normals.assign(3, {0, 0, -1});
  mesh->uv.assign(3, {});
  mesh->SetTriangles({0, 1, 2}, 0);
  Breaker* breaker = MakeShatterable(world, mesh);
  // The thickness expected on the flat axis. The triangle with constant z spans 2 by 1 by 0, so
  // its box becomes 2 by 1 by 0.3.
  breaker->MinSize = 0.3f;

  breaker->JustBreak();
  world.Step();

  const std::vector<Object*> flecks = Flecks(world);
  ASSERT_EQ(flecks.size(), 1u);
  const Vec3 size = flecks[0]->GetComponent<eng::BoxCollider>()->Size();
  EXPECT_NEAR(size.x, c.size.x, 1e-6f);
  EXPECT_NEAR(size.y, c.size.y, 1e-6f);
  EXPECT_NEAR(size.z, c.size.z, 1e-6f);
}

INSTANTIATE_TEST_SUITE_P(
    Planes, FlatFleck,
    ::testing::Values(FlatCase{"ConstantZ", {{0, 0, 1}, {2, 0, 1}, {0, 1, 1}}, {2, 1, 0.3f}},
                      // Flat in y: the depth becomes 0.1 whatever it was.
                      FlatCase{"ConstantY", {{0, 1, 0}, {2, 1, 0}, {0, 1, 3}}, {2, 0.3f, 0.1f}},
                      FlatCase{"ConstantX", {{1, 0, 0}, {1, 2, 0}, {1, 0, 3}}, {0.3f, 2, 3}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// An effect template whose root carries a tag of its own, so that tests can find the spawned copy
// and notice when it is gone.
eng::Template Sparks() {
  eng::Template sparks;
  sparks.name = "Sparks";
  sparks.build = [](Object& root) { root.SetTag("EFFECT"); };
  return sparks;
}

TEST(BreakMe, ShattersOnTheFirstFramesLogsAndSpawnsTheEffect) {
  World world;
  Breaker* breaker = MakeShatterable(world, eng::Primitives::Box());
  Object& self = breaker->GetObject();
  self.SetPosition({3, 4, 5});
  self.AddComponent<BreakMe>();
  auto* particles = self.AddComponent<ParticleBreak>();
  particles->ParticleObj = Sparks();
  particles->TimeOfParticle = 2.0f;
  eng::LogCapture log;

  // One frame is not enough here, since the break waits a frame after BreakMe has asked for it.
  world.Run(2);

  EXPECT_EQ(Flecks(world).size(), 12u);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, BreakMe::kBreakedLine));
  const std::vector<Object*> effects = world.FindWithTag("EFFECT");
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0]->Position(), (Vec3{3, 4, 5}));
  EXPECT_EQ(effects[0]->EulerAngles(), (Vec3{0, 0, 0}));

  // Slightly longer than the two seconds set in TimeOfParticle, so the effect must have been
  // removed.
  world.Run(Frames(world, 2.1f));
  EXPECT_TRUE(world.FindWithTag("EFFECT").empty());
}

TEST(ParticleBreak, OnTheParentOfABrokenMeshSpawnsAtTheParentAndOutlivesTheBreak) {
  World world;
  Object* parent = world.CreateObject("Obstacle");
  parent->SetPosition({-2, 7, 0});
  auto* particles = parent->AddComponent<ParticleBreak>();
  particles->ParticleObj = Sparks();
  particles->TimeOfParticle = 1.0f;
  Object* branch = world.CreateObject("Branch", parent);
  // Puts the branch at (-1, 7, 0) in the world, one unit away from its parent. The position check
  // below can therefore tell which of the two the effect was spawned at.
  branch->SetLocalPosition({1, 0, 0});
  branch->AddComponent<eng::MeshRenderer>(eng::Primitives::Box(), Materials(1));
  auto* destroyer = branch->AddComponent<MeshDestroyer>();
  // A second one without a template does nothing.
  branch->AddComponent<ParticleBreak>();

  destroyer->JustBreak(1);
  // The branch is removed at the end of this frame, while the effect must stay for its own second.
  world.Step();

  const std::vector<Object*> effects = world.FindWithTag("EFFECT");
  ASSERT_EQ(effects.size(), 1u);
  EXPECT_EQ(effects[0]->Position(), (Vec3{-2, 7, 0}));
  world.Run(Frames(world, 1.1f));
  EXPECT_TRUE(world.FindWithTag("EFFECT").empty());
}

TEST(BreakMe, WithoutABreakerLogsAnError) {
  World world;
  Object* object = world.CreateObject("Lonely");
  // The object has no Breaker, so BreakMe must report that when it runs and the world must keep
  // stepping.
  object->AddComponent<BreakMe>();
  eng::LogCapture log;
  world.Run(2);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "has no Breaker"));
}

}  // namespace
