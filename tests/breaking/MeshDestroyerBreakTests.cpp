/*
 * Breaks whole objects with MeshDestroyer and checks the fragments that take their place. A test
 * builds a breakable object, calls JustBreak and finds the fragments by the tag "TRASH". They
 * exist as soon as the call returns, while the broken object stays until the end of the frame.
 * Components on the object and its ancestors hear of the break before any fragment exists. The
 * cuts depend on the world's seed, so each test fixes one to get the same fragments on every run.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "breaking/MeshDestroyer.h"
#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/scene/World.h"
#include "tests/breaking/MeshMetrics.h"

namespace {

using eng::Object;
using eng::Vec3;
using eng::World;

/// Records every message it receives, with the number of fragments that existed then.
class MessageRecorder : public eng::Component {
 public:
  // Keeps the caller's pointer, so the vector must outlive any message sent to this component.
  // Several recorders can share one vector, which then shows the order in which they were reached.
  explicit MessageRecorder(std::vector<std::string>* log) : log_(log) {}
  void OnMessage(std::string_view message) override {
    // Counts the fragments at the moment of the message. An entry reads like "Branch:Breaked
    // fragments=0".
    log_->push_back(Name() + ":" + std::string(message) + " fragments=" +
                    std::to_string(GetWorld().FindWithTag("TRASH").size()));
  }

 private:
  std::vector<std::string>* log_;
};

// World settings that differ from the defaults in the seed alone.
eng::WorldSettings Seeded(std::uint64_t seed) {
  eng::WorldSettings settings;
  settings.seed = seed;
  return settings;
}

/// A breakable object drawing `mesh` with one material per sub-mesh.
MeshDestroyer* MakeBreakable(World& world, eng::MeshPtr mesh, std::string name = "Branch",
                             Object* parent = nullptr) {
  Object* object = world.CreateObject(std::move(name), parent);
  std::vector<eng::MaterialPtr> materials;
  // Makes at least one material, also when the mesh is null or has no sub-meshes. The loop has to
  // finish before the mesh is moved into the renderer below.
  for (int s = 0; s < std::max(1, mesh ? mesh->SubMeshCount() : 0); ++s) {
    materials.push_back(eng::Material::Create(eng::Color::Hex(0x8b5a2b), "Bark" + std::to_string(s)));
  }
  object->AddComponent<eng::MeshRenderer>(std::move(mesh), std::move(materials));
  return object->AddComponent<MeshDestroyer>();
}

// Returns null for an object without a renderer, so callers can check for that instead of
// crashing.
eng::MeshPtr FragmentMesh(const Object& fragment) {
  const auto* renderer = fragment.GetComponent<eng::MeshRenderer>();
  return renderer ? renderer->SharedMesh() : nullptr;
}

class MeshDestroyerBreak : public ::testing::Test {
 protected:
  World world{Seeded(11)};
};

class CascadeCount : public ::testing::TestWithParam<int> {};

// Each cascade cuts every part in two, so n cascades give 2 to the power n fragments: 1, 2, 4 and
// 16 for the values used here.
TEST_P(CascadeCount, ReplacesTheObjectByClosedFragmentsThatFillItsVolume) {
  const int cascades = GetParam();
  World world{Seeded(3)};
  const eng::MeshPtr cube = eng::Primitives::Box();
  MeshDestroyer* destroyer = MakeBreakable(world, cube);
  destroyer->CutCascades = cascades;
  destroyer->ExplodeForce = 4.0f;
  Object& source = destroyer->GetObject();
  source.SetPosition({1, 2, 3});
  source.SetRotation(eng::Quat::Euler(0, 30, 0));
  source.SetLocalScale({2, 1, 0.5f});
  // A reference into the source's renderer. It can be compared after the break because the source
  // is not removed until world.Step() further down.
  const auto& materials = source.GetComponent<eng::MeshRenderer>()->Materials();
  eng::Ref<Object> sourceRef = &source;

  destroyer->JustBreak(1);

  const std::vector<Object*> fragments = world.FindWithTag("TRASH");
  ASSERT_EQ(fragments.size(), std::size_t{1} << cascades);
  float volume = 0;
  for (Object* fragment : fragments) {
    EXPECT_EQ(fragment->Name(), "Branch");
    EXPECT_EQ(fragment->Layer(), 8);
    EXPECT_EQ(fragment->Parent(), nullptr);
    EXPECT_EQ(fragment->Position(), source.Position());
    EXPECT_EQ(fragment->LocalScale(), source.LocalScale());
    const eng::MeshPtr mesh = FragmentMesh(*fragment);
    ASSERT_NE(mesh, nullptr);
    // A fragment gets a mesh of its own even with no cascades, so the shared cube mesh is never
    // handed on.
    EXPECT_NE(mesh, cube);
    EXPECT_EQ(mesh->name, cube->name);
    EXPECT_EQ(fragment->GetComponent<eng::MeshRenderer>()->Materials(), materials);
    const auto* collider = fragment->GetComponent<eng::MeshCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->GetMesh(), mesh);
    EXPECT_TRUE(collider->Convex());
    EXPECT_NE(fragment->GetComponent<eng::Rigidbody>(), nullptr);
    const auto* copy = fragment->GetComponent<MeshDestroyer>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->CutCascades, cascades);
    EXPECT_EQ(copy->ExplodeForce, 4.0f);
    EXPECT_EQ(copy->DestroyedMeshLayer, 8);
    EXPECT_FALSE(copy->BreakOnStart);
    EXPECT_EQ(mesh->vertices.size(), mesh->normals.size());
    EXPECT_EQ(mesh->vertices.size(), mesh->uv.size());
    // The area vectors of a closed surface add up to zero. A missing cap or a flipped triangle
    // would leave a remainder.
    const eng::Vec3 open = breaktest::AreaSum(*mesh);
    EXPECT_NEAR(open.Length(), 0.0f, 1e-4f);
    volume += breaktest::Volume(*mesh);
  }
  // Volume is taken from the mesh alone, without the object's scale, so the parts must add up to
  // the unit cube's 1.
  EXPECT_NEAR(volume, 1.0f, 1e-4f);
  // With no cascades nothing is cut, and the vertices must come through unchanged and in order.
  if (cascades == 0) {
    EXPECT_EQ(FragmentMesh(*fragments[0])->vertices, cube->vertices);
  }

  // The broken object goes at the end of the frame; its fragments stay.
  EXPECT_TRUE(sourceRef.Get());
  world.Step();
  EXPECT_FALSE(sourceRef.Get());
  EXPECT_EQ(world.FindWithTag("TRASH").size(), std::size_t{1} << cascades);
}

INSTANTIATE_TEST_SUITE_P(Cascades, CascadeCount, ::testing::Values(0, 1, 2, 4));

// Pairs the argument of JustBreak with the number of sub-meshes kept. For the two-part saw, 1
// keeps both, while 0 and 7 drop the last.
struct SawCase {
  int itype;
  int subMeshes;  // sub-meshes the fragment draws
};

class SawSubMeshes : public ::testing::TestWithParam<SawCase> {};

TEST_P(SawSubMeshes, SawFragmentsLeaveOutTheLastSubMeshBranchesKeepAll) {
  const SawCase& c = GetParam();
  World world{Seeded(5)};
  const eng::MeshPtr saw = eng::Primitives::SawDisc();
  ASSERT_EQ(saw->SubMeshCount(), 2);
  MeshDestroyer* destroyer = MakeBreakable(world, saw, "Saw");
  // Without cuts the fragment's index lists can be compared directly with those of the saw.
  destroyer->CutCascades = 0;
  eng::LogCapture log;

  destroyer->JustBreak(c.itype);

  const std::vector<Object*> fragments = world.FindWithTag("TRASH");
  ASSERT_EQ(fragments.size(), 1u);
  const eng::MeshPtr mesh = FragmentMesh(*fragments[0]);
  ASSERT_EQ(mesh->SubMeshCount(), c.subMeshes);
  for (int s = 0; s < c.subMeshes; ++s) EXPECT_EQ(mesh->GetTriangles(s), saw->GetTriangles(s));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "Triangles.Length==2"));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "iii===0"));
  // This line is logged for the second sub-mesh, so it must be absent when that sub-mesh is left
  // out.
  EXPECT_EQ(log.Contains("iii===1"), c.subMeshes == 2);
}

INSTANTIATE_TEST_SUITE_P(Types, SawSubMeshes,
                         ::testing::Values(SawCase{0, 1}, SawCase{1, 2}, SawCase{7, 1}),
                         [](const auto& testInfo) { return "itype" + std::to_string(testInfo.param.itype); });

TEST_F(MeshDestroyerBreak, BreakedReachesOwnAndAncestorComponentsBeforeTheFragmentsExist) {
  std::vector<std::string> log;
  Object* top = world.CreateObject("Obstacle");
  top->AddComponent<MessageRecorder>(&log);
  Object* middle = world.CreateObject("Branches", top);
  middle->AddComponent<MessageRecorder>(&log);
  MeshDestroyer* destroyer = MakeBreakable(world, eng::Primitives::Box(), "Branch", middle);
  destroyer->GetObject().AddComponent<MessageRecorder>(&log);

  destroyer->JustBreak(1);

  // The order runs from the broken object up through its parents. The zero in each entry shows
  // that the message went out before the fragments were made.
  EXPECT_EQ(log, (std::vector<std::string>{"Branch:Breaked fragments=0", "Branches:Breaked fragments=0",
                                           "Obstacle:Breaked fragments=0"}));
  EXPECT_EQ(world.FindWithTag("TRASH").size(), 2u);
}

// Breaks a sphere in a world of its own and copies the vertices out, since that world and its
// fragments end with the function. Three cascades give eight fragments.
std::vector<std::vector<Vec3>> BreakWithSeed(std::uint64_t seed) {
  World world{Seeded(seed)};
  MeshDestroyer* destroyer = MakeBreakable(world, eng::Primitives::Sphere(0.5f, 6, 10));
  destroyer->CutCascades = 3;
  destroyer->JustBreak(1);
  std::vector<std::vector<Vec3>> result;
  for (Object* fragment : world.FindWithTag("TRASH")) result.push_back(FragmentMesh(*fragment)->vertices);
  return result;
}

TEST(MeshDestroyerSeed, SameSeedGivesTheSameFragmentsAnotherSeedOthers) {
  const auto first = BreakWithSeed(21);
  ASSERT_EQ(first.size(), 8u);
  EXPECT_EQ(BreakWithSeed(21), first);
  EXPECT_NE(BreakWithSeed(22), first);
}

TEST_F(MeshDestroyerBreak, SecondBreakInTheSameFrameMakesNoMoreFragments) {
  MeshDestroyer* destroyer = MakeBreakable(world, eng::Primitives::Box());
  destroyer->JustBreak(1);
  // The object is still there, because its removal waits for the end of the frame. The second call
  // must notice the first break, or there would be four fragments.
  destroyer->JustBreak(1);
  EXPECT_EQ(world.FindWithTag("TRASH").size(), 2u);
}

TEST_F(MeshDestroyerBreak, BreakOnStartBreaksOnTheFirstFrameAndFragmentsStayWhole) {
  MeshDestroyer* destroyer = MakeBreakable(world, eng::Primitives::Box());
  // The flag is set after the component was added and still counts, as it is read on the first
  // frame.
  destroyer->BreakOnStart = true;
  eng::Ref<Object> source = &destroyer->GetObject();
  EXPECT_TRUE(world.FindWithTag("TRASH").empty());
  // Runs past the first frame on purpose. If fragments took over BreakOnStart they would break
  // again in these frames and the count would rise above two.
  world.Run(3);
  EXPECT_FALSE(source.Get());
  EXPECT_EQ(world.FindWithTag("TRASH").size(), 2u);
}

TEST_F(MeshDestroyerBreak, ObjectWithoutAMeshStaysAndLogsAnError) {
  std::vector<std::string> log;
  Object* object = world.CreateObject("Bare");
  object->AddComponent<MessageRecorder>(&log);
  auto* destroyer = object->AddComponent<MeshDestroyer>();
  eng::LogCapture capture;

  destroyer->JustBreak(1);
  world.Step();

  EXPECT_TRUE(capture.Contains(eng::LogLevel::Error, "has no mesh to break"));
  // No message goes out when there is nothing to break, so listeners do not react to a break that
  // did not happen.
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(world.FindWithTag("TRASH").empty());
  EXPECT_EQ(world.Find("Bare"), object);
}

eng::MeshPtr EmptyMesh() { return std::make_shared<eng::Mesh>(); }

// Works on a copy of the box, so clearing the arrays cannot change a mesh that is used elsewhere.
eng::MeshPtr BareCube() {
  auto mesh = std::make_shared<eng::Mesh>(*eng::Primitives::Box());
  mesh->normals.clear();
  mesh->uv.clear();
  return mesh;
}

eng::MeshPtr CubeWithBadIndices() {
  auto mesh = std::make_shared<eng::Mesh>(*eng::Primitives::Box());
  std::vector<std::uint32_t> indices = mesh->GetTriangles(0);
  // Adds one triangle that points past the vertices, (0, 1, 99), and a single index 3 that
  // completes no triangle. Both must be skipped, which leaves the twelve good triangles and a
  // volume of 1.
  indices.insert(indices.end(), {0, 1, 99, 3});
  mesh->SetTriangles(std::move(indices), 0);
  return mesh;
}

// A mesh with unusual data, the total volume its fragments should have and whether breaking it
// logs a warning.
struct OddMesh {
  const char* name;
  eng::MeshPtr (*make)();
  float volume;
  bool warns;
};

class OddMeshBreak : public ::testing::TestWithParam<OddMesh> {};

TEST_P(OddMeshBreak, BreaksWhatItCanAndKeepsSimulating) {
  const OddMesh& c = GetParam();
  World world{Seeded(9)};
  MeshDestroyer* destroyer = MakeBreakable(world, c.make());
  destroyer->ExplodeForce = 10;
  eng::LogCapture log;

  destroyer->JustBreak(1);
  // Half a minute of frames is not needed; thirty are enough to take the fragments, even those
  // with empty meshes, through the physics under a strong push.
  world.Run(30);

  const std::vector<Object*> fragments = world.FindWithTag("TRASH");
  // Two fragments are expected even for the empty mesh, because halves without triangles are still
  // made into objects.
  ASSERT_EQ(fragments.size(), 2u);
  float volume = 0;
  for (Object* fragment : fragments) {
    const eng::MeshPtr mesh = FragmentMesh(*fragment);
    // The arrays must run parallel also for the cube that came without normals and texture
    // coordinates.
    EXPECT_EQ(mesh->normals.size(), mesh->vertices.size());
    EXPECT_EQ(mesh->uv.size(), mesh->vertices.size());
    volume += breaktest::Volume(*mesh);
  }
  EXPECT_NEAR(volume, c.volume, 1e-4f);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning) > 0, c.warns);
}

INSTANTIATE_TEST_SUITE_P(Meshes, OddMeshBreak,
                         ::testing::Values(OddMesh{"Empty", &EmptyMesh, 0.0f, false},
                                           OddMesh{"NoNormalsOrUVs", &BareCube, 1.0f, true},
                                           OddMesh{"IndicesPastTheVertices", &CubeWithBadIndices, 1.0f, true}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(MeshDestroyerBreak, ExplodeForcePushesEachFragmentAlongItsCentre) {
  const float force = 50.0f;
  const float dt = world.Settings().physicsStep;
  MeshDestroyer* destroyer = MakeBreakable(world, eng::Primitives::Box());
  destroyer->ExplodeForce = force;
  destroyer->GetObject().SetPosition({0, 10, 0});
  destroyer->JustBreak(1);
  const std::vector<Object*> fragments = world.FindWithTag("TRASH");
  ASSERT_EQ(fragments.size(), 2u);

  // Runs exactly one physics step, so the velocity holds one step of push and one step of gravity.
  world.Step(dt);

  const Vec3 gravity = eng::PhysicsWorld::Of(world).Gravity();
  int pushedFragments = 0;
  for (Object* fragment : fragments) {
    // The centre is in the mesh's own coordinates. The object is neither rotated nor scaled, so
    // the direction is the same in the world.
    const Vec3 centre = BoxBounds::FromMinMax(FragmentMesh(*fragment)->Bounds()).center;
    const auto* body = fragment->GetComponent<eng::Rigidbody>();
    // One fixed step of force / mass on top of gravity; the halves start out touching and may
    // nudge each other a little. A half whose box is centred on the origin (a plane that misses
    // the box, or one through the centre that leaves both boxes whole) is not pushed at all.
    const Vec3 pushed = body->Velocity() - gravity * dt;
    // Velocity gained is force times step divided by mass, along the centre. With a centre at x =
    // 0.25 and a mass of 1, a force of 50 gives 12.5 times the step length.
    const Vec3 expected = centre * (force * dt / body->Mass());
    EXPECT_LT((pushed - expected).Length(), 0.1f * expected.Length() + 0.01f)
        << "pushed " << pushed.x << " " << pushed.y << " " << pushed.z << ", expected " << expected.x
        << " " << expected.y << " " << expected.z;
    // Counts the fragments with a noticeable push, because the comparison above would also hold if
    // both expected values were near zero.
    pushedFragments += expected.Length() > 0.05f ? 1 : 0;
  }
  // Often only the smaller half has a box off the origin; this seed's cut pushes at least one.
  EXPECT_GE(pushedFragments, 1);
}

TEST_F(MeshDestroyerBreak, WithoutExplodeForceFragmentsOnlyFall) {
  MeshDestroyer* destroyer = MakeBreakable(world, eng::Primitives::Box());
  destroyer->GetObject().SetPosition({0, 10, 0});
  destroyer->JustBreak(1);
  world.Run(6);
  for (Object* fragment : world.FindWithTag("TRASH")) {
    const Vec3 v = fragment->GetComponent<eng::Rigidbody>()->Velocity();
    EXPECT_LT(v.y, -0.5f);
    // Sideways speed may reach a tenth of the falling speed, which leaves room for the touching
    // halves to nudge each other.
    EXPECT_LT(std::abs(v.x) + std::abs(v.z), 0.1f * std::abs(v.y));
  }
}

}  // namespace
