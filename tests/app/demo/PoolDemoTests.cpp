/*
 * Presses the pool demo panel's buttons from code and checks what happens in the pools behind
 * them. The fixture registers one builder under both scene names, loads the start scene and keeps
 * a reference to the panel found there. Tests then set the panel's fields, call its button methods
 * and look the result up through the shared pool manager or the panel's own object lists. The last
 * test needs no world and checks how number fields are written and read.
 */
#include "app/demo/PoolDemo.h"

#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "framework/scenes/LoadingScene.h"
#include "pool/NaPoolManager.h"
#include "tests/pool/PoolTestWorld.h"

namespace Tallwick::PoolManager::test {
namespace {

/// The two demonstration scenes as a tester would set them up: a camera at z -10, the panel with
/// the templates "Cube" and "Sphere", and the spawn pool "Shape" with one template pool each.
class PoolDemoTest : public ::testing::Test, public PoolWorld {
 protected:
  void SetUp() override {
    auto build = [this](eng::World& w) {
      eng::Object* camera = w.CreateObject("Main Camera");
      camera->SetTag("MainCamera");
      camera->SetPosition({0, 0, -10});
      camera->AddComponent<eng::Camera>();
      w.CreateObject("PoolDemo")->AddComponent<PoolDemo>()->prefabList = {cube, sphere};
      auto* shapes = w.CreateObject("Shape Pool")->AddComponent<NaSpawnPool>();
      shapes->poolName = PoolDemo::kShapePool;
      // Cubes are capped at two with the oldest taken over first, while the sphere pool below gets
      // no cap here. The shape tests depend on this difference.
      auto cubes = PrefabPool(cube);
      cubes->limitInstances = true;
      cubes->limitAmount = 2;
      cubes->limitFIFO = true;
      shapes->_preloadPrefabPools = {cubes, PrefabPool(sphere)};
    };
    Tallwick::RegisterLoadingScene(world);
    world.RegisterScene(PoolDemo::kStartScene, build);
    world.RegisterScene(PoolDemo::kOptionScene, build);
    ASSERT_TRUE(world.LoadSceneNow(PoolDemo::kStartScene));
    world.Step();
    panel = world.FindFirstActive<PoolDemo>();
    ASSERT_NE(panel, nullptr);
  }
  // Finds a spawn pool by name through the manager. Several tests use the result without a null
  // check, so they must name a pool that the panel has already made.
  NaSpawnPool* Pool(const std::string& name) {
    NaSpawnPool* pool = nullptr;
    NaPoolManager::Instance()->TryGetValue(name, pool);
    return pool;
  }

  // A Ref and not a plain pointer, so that a test can ask after a scene change whether the panel
  // still exists.
  eng::Ref<PoolDemo> panel;
};

TEST_F(PoolDemoTest, OnePanelSurvivesSceneChangesThroughTheLoadingSceneAndKnowsWhichSceneIsShown) {
  EXPECT_TRUE(panel->IsStartScene());
  const auto changeTo = [&](const char* scene) {
    bool loadingShown = false;
    // The loading canvas exists for just part of the change, so it is looked for after each frame.
    // The limit of 200 frames turns a change that never finishes into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 200 && world.ActiveSceneName() != scene; ++i) {
      world.Step();
      loadingShown = loadingShown || world.Find("CanvasLoading");
    }
    EXPECT_TRUE(loadingShown);
    EXPECT_EQ(world.ActiveSceneName(), scene);
    world.Step();
    EXPECT_EQ(world.Find("CanvasLoading"), nullptr);  // gone with the change
  };
  panel->BtnMoveDemo2();
  changeTo(PoolDemo::kOptionScene);
  ASSERT_TRUE(panel);
  // The option scene's builder adds a PoolDemo of its own, so a count of one means that the
  // surviving panel has not been doubled.
  EXPECT_EQ(world.FindAllActive<PoolDemo>().size(), 1u);
  EXPECT_FALSE(panel->IsStartScene());
  panel->BtnMoveDemo1();
  changeTo(PoolDemo::kStartScene);
  EXPECT_TRUE(panel->IsStartScene());
}

TEST_F(PoolDemoTest, SpawnNeedsANameAndPlacesThePickedTemplateOnScreen) {
  panel->BtnSpawn();
  EXPECT_FALSE(NaPoolManager::Instance()->ContainsKey(""));
  panel->_spawnPoolName = "Mine";
  // Index 1 of the prefab list {cube, sphere} is the sphere, which is why the pool is searched for
  // "Sphere" afterwards.
  panel->BtnSelectPrefab(1);
  panel->BtnSpawn();
  NaSpawnPool* mine = Pool("Mine");
  ASSERT_NE(mine, nullptr);
  NaPrefabPool* spheres = mine->FindPrefabPool("Sphere");
  ASSERT_NE(spheres, nullptr);
  ASSERT_EQ(spheres->SpawnedPool().size(), 1u);
  const eng::Vec3 at = spheres->SpawnedPool()[0]->Position();
  EXPECT_FLOAT_EQ(at.z, 0);
  // 60 degrees of view at 10 m: the screen spans about +-5.8 m up and down.
  EXPECT_LE(std::abs(at.y), 5.8f);
  panel->BtnDestroySpawnPool();
  EXPECT_FALSE(NaPoolManager::Instance()->ContainsKey("Mine"));
}

TEST_F(PoolDemoTest, SpawnPrefabWithoutANameOrTemplatesLogsAndSpawnsNothing) {
  panel->prefabList.clear();
  panel->_spawnPoolName = "Mine";
  panel->BtnSpawnPrefab();
  // With a name but no templates the spawn pool itself is still made, and it holds no objects.
  EXPECT_EQ(Pool("Mine")->Count(), 0);
  panel->_spawnPoolName.clear();
  panel->BtnSpawnPrefab();
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "poolName is Empty."));
}

TEST_F(PoolDemoTest, CreatePrefabPoolCopiesTheEditedSettings) {
  panel->_spawnPoolName = "Mine";
  panel->BtnCreateSpawnPool();
  // A reference to the panel's own settings object: the edits below act as if typed into the
  // panel, and they must come before the button press that copies them.
  NaPrefabPool& o = panel->_prefabOptionPool;
  o.preloadAmount = 3;
  o.limitInstances = true;
  o.limitAmount = 7;
  o.cullDespawned = true;
  o.cullAbove = 4;
  o.cullDelay = 0.25f;
  o.cullMaxPerPass = 2;
  panel->BtnCreatePrefabPool();
  NaPrefabPool* made = Pool("Mine")->FindPrefabPool("Cube");
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, &o);
  // The new pool holds its three preloaded objects at once. The total of 0 checked on the settings
  // object further down shows that the preload ran on the copy and not on the template for it.
  EXPECT_EQ(made->TotalCount(), 3);
  EXPECT_EQ(made->limitAmount, 7);
  EXPECT_TRUE(made->cullDespawned);
  EXPECT_EQ(made->cullAbove, 4);
  EXPECT_FLOAT_EQ(made->cullDelay, 0.25f);
  EXPECT_EQ(made->cullMaxPerPass, 2);
  EXPECT_EQ(o.TotalCount(), 0);
}

TEST_F(PoolDemoTest, ShapeButtonsSpawnUnderThePanelAndDespawnTheOldestFirst) {
  panel->BtnDespawnCube();  // empty list: nothing
  panel->BtnSpawnCube();
  panel->BtnSpawnCube();
  ASSERT_EQ(panel->CubeObjects().size(), 2u);
  // Held separately because the despawn below drops the cube from the panel's list, and its active
  // flag still has to be read after that.
  const eng::Ref<eng::Object> first = panel->CubeObjects()[0];
  EXPECT_EQ(first->Parent(), &panel->GetObject());
  // At the cap of 2 the oldest cube is taken over: it is not listed a second time.
  panel->BtnSpawnCube();
  EXPECT_EQ(panel->CubeObjects().size(), 2u);
  panel->BtnDespawnCube();
  // The cube taken over by the third spawn kept its place at the front of the list, so it is still
  // the one that goes first.
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(panel->CubeObjects().size(), 1u);

  for (int i = 0; i < 3; ++i) panel->BtnSpawnSphere();
  EXPECT_EQ(panel->SphereObjects().size(), 3u);
  const eng::Ref<eng::Object> oldest = panel->SphereObjects()[0];
  panel->BtnDespawnSphere();
  EXPECT_FALSE(oldest->ActiveSelf());
  EXPECT_EQ(panel->SphereObjects().size(), 2u);
}

TEST_F(PoolDemoTest, SphereTakenOverAtTheCapIsListedOnce) {
  // Changes the live template pool that the panel spawns from. With a cap of one, the second press
  // gets the first sphere back, and the list must not grow to two.
  NaPrefabPool* spheres = (*NaPoolManager::Instance())[PoolDemo::kShapePool]->FindPrefabPool("Sphere");
  spheres->limitInstances = true;
  spheres->limitAmount = 1;
  spheres->limitFIFO = true;
  panel->BtnSpawnSphere();
  panel->BtnSpawnSphere();
  EXPECT_EQ(panel->SphereObjects().size(), 1u);
}

TEST(PoolDemoFieldTest, NumberFieldsShowAndReadTheirText) {
  EXPECT_EQ(PoolDemo::WholeNumberText(0), "");
  EXPECT_EQ(PoolDemo::WholeNumberText(-3), "");
  EXPECT_EQ(PoolDemo::WholeNumberText(12), "12");
  EXPECT_EQ(PoolDemo::DecimalText(0), "0.000");
  EXPECT_EQ(PoolDemo::DecimalText(1.5f), "1.500");
  EXPECT_EQ(PoolDemo::DecimalText(-1), "");

  const struct {
    const char* text;
    // The value expected after reading. 9 is what the variable held before, so it marks text that
    // is refused and leaves the variable alone: "4x", "1.5" and a number too large for an int.
    // Empty text is accepted and reads as 0.
    int expected;
  } wholes[] = {{"42", 42}, {"", 0}, {"-4", -4}, {"4x", 9}, {"1.5", 9}, {"99999999999", 9}};
  for (const auto& c : wholes) {
    SCOPED_TRACE(c.text);
    int value = 9;
    PoolDemo::ReadWholeNumber(c.text, value);
    EXPECT_EQ(value, c.expected);
  }
  const struct {
    const char* text;
    // As above, 9 means refused. "inf" is in the list because common float parsers accept it,
    // while this field must not.
    float expected;
  } decimals[] = {{"0.25", 0.25f}, {"", 0}, {"3", 3}, {"abc", 9}, {"1.2.3", 9}, {"inf", 9}};
  for (const auto& c : decimals) {
    SCOPED_TRACE(c.text);
    float value = 9;
    PoolDemo::ReadDecimal(c.text, value);
    EXPECT_FLOAT_EQ(value, c.expected);
  }
}

}  // namespace
}  // namespace Tallwick::PoolManager::test
