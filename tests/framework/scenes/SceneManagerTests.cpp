#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "framework/scenes/LoadingScene.h"
#include "framework/scenes/SceneManager.h"

namespace {

using Tallwick::SceneManager;

struct SceneManagerFixture : ::testing::Test {
  eng::World world;

  void SetUp() override {
    Tallwick::RegisterLoadingScene(world);
    world.RegisterScene("home", [](eng::World& w) { w.CreateObject("home object"); });
    world.RegisterScene("target", [](eng::World& w) { w.CreateObject("target object"); });
    world.LoadSceneNow("home");
  }
  float Fill() const {
    const SceneManager* manager = SceneManager::Instance();
    return manager && manager->progressBar ? manager->progressBar->FillAmount() : -1.0f;
  }
};

TEST_F(SceneManagerFixture, TheTargetTakesTheLoadingScenesPlaceOnceTheBarIsFull) {
  SceneManager* manager = SceneManager::Instance();
  const eng::RoutineHandle routine = manager->StartRoutine(manager->LoadSceneAsync("target"));
  EXPECT_NE(world.Find("home object"), nullptr);  // the loading scene comes at the end of the frame
  world.Step(0.1f);
  EXPECT_EQ(world.Find("home object"), nullptr);
  EXPECT_EQ(world.ActiveSceneName(), "loading");
  ASSERT_GE(Fill(), 0.0f);  // the loading scene's bar
  EXPECT_EQ(Fill(), 0.0f);

  // The bar grows towards 1 and the target is made at the end of the frame it is full in.
  std::vector<float> fills;
  int frames = 0;
  float lastFill = 0;
  while (!world.Find("target object") && frames++ < 100) {
    lastFill = Fill();
    world.Step(0.1f);
    if (world.Find("Loading Camera")) {
      fills.push_back(Fill());
      EXPECT_EQ(world.Find("target object"), nullptr);
    }
  }
  ASSERT_NE(world.Find("target object"), nullptr);
  EXPECT_LT(lastFill, 1.0f);  // the frame that filled the bar made the target
  for (std::size_t i = 1; i < fills.size(); ++i) EXPECT_GE(fills[i], fills[i - 1]);
  EXPECT_GT(fills.size(), 2u);  // it took frames, not a jump
  // The loading scene went as the target came, which is now the active scene.
  EXPECT_EQ(world.Find("Loading Camera"), nullptr);
  EXPECT_EQ(world.Find("CanvasLoading"), nullptr);
  EXPECT_EQ(world.ActiveSceneName(), "target");
  EXPECT_EQ(world.Find("target object")->SceneId(), world.ActiveSceneId());

  // The routine ends a second after the target was made.
  for (int i = 0; i < 9; ++i) world.Step(0.1f);
  world.Step(0.05f);
  EXPECT_TRUE(manager->IsRoutineRunning(routine));
  world.Step(0.1f);
  world.Step(0.1f);
  EXPECT_FALSE(manager->IsRoutineRunning(routine));
}

TEST_F(SceneManagerFixture, WithoutABarTheLoadStillCompletes) {
  world.RegisterScene("loading", [](eng::World& w) { w.CreateObject("bare loading"); });
  SceneManager::Instance()->LoadScene("target");
  for (int i = 0; i < 40 && !world.Find("target object"); ++i) world.Step(0.1f);
  EXPECT_NE(world.Find("target object"), nullptr);
  EXPECT_EQ(world.Find("bare loading"), nullptr);
}

}  // namespace
