#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "editor/EditorScene.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/input/InputScript.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GameScene.h"
#include "game/Maptools.h"
#include "tests/common/TempDir.h"
#include "tests/stagescene/StageScene.h"

namespace {

// The game scene driven headless by an input script, as the application runs one: the editor
// is opened, a stage is added and given a wall height of 140 (the editor camera's view is at its
// top, and new obstacles come in the middle of the view between the panels, a little below, at
// y 614 on the screen), and obstacles are made, dragged, changed and deleted.
constexpr const char* kScript = R"(
seed 7
0 ui BtnPlay
2 ui BtnStageRight
3 ui BtnStageRight
4 ui BtnStageRight            # past the last stage: a new one
5 text inputWallHeight 140
6 ui BtnWallHeight
7 ui BtnCreateObstacle 1      # a branch in the middle of the view
8 ui BtnDelObstacle
10 press 375 614              # the branch
11 release 375 614
12 ui BtnCreateObstacle 0     # a saw at the lane's left edge, its travel the whole lane
14 ui BtnSnap                 # onto the grid of 1
15 press 207 614
16 move 207 467
17 release 207 467            # dragged down
18 text inputSawWidth 10
19 ui BtnSetSawWidth
20 press 207 467
21 release 207 467            # half the lane now
22 ui BtnSawReverse
23 press 207 467
24 release 207 467
25 ui BtnCreateObstacle 2     # a hand in the middle
)";

TEST(EditorScript, EditsMadeThroughTheEditorPanelLoadBackIntoTheGame) {
  wftest::TempDir dir;
  eng::LogCapture log;
  wftest::CopyShippedData(dir.Path() / "data");
  std::string error;
  const std::optional<eng::InputScript> script = eng::InputScript::Parse(kScript, &error);
  ASSERT_TRUE(script) << error;

  std::vector<Item> edited;
  Item2 wall(0, 0);
  {
    eng::World world;
    eng::Resources::Of(world).SetDataDir(dir.Path() / "data");
    eng::EventSystem::Of(world);
    world.SetInputFeeder([&](std::int64_t frame, eng::Input& input) { script->Feed(static_cast<int>(frame - 1), input); });
    RegisterGameScenes(world, EditorSceneHooks());
    ASSERT_TRUE(world.LoadSceneNow(kGameSceneName));
    world.Run(script->LastFrame() + 3);
    EXPECT_FALSE(log.Contains(eng::LogLevel::Error, "")) << "an error was logged";

    DataMgr& data = *DataMgr::Of(world);
    EXPECT_EQ(GameManager::Of(world)->iCurStage, 3);
    ASSERT_EQ(data.ltStage.size(), 4u);
    edited = data.ltStage[3];
    wall = data.ltStage2[3];
    ASSERT_EQ(edited.size(), 2u);
    const Item& saw = edited[0];
    EXPECT_EQ(saw.iObstacleType, OBSTACLETYPE::SAW);
    EXPECT_NEAR(saw.posX, -10.0, 1e-6);
    EXPECT_NEAR(saw.posY, 128.0, 3.0);          // dragged down
    EXPECT_EQ(saw.posY, std::round(saw.posY));  // on the grid
    EXPECT_EQ(saw.fSawWidth, 10.0);
    EXPECT_EQ(saw.iReverse, 1);
    // The hand in the middle of the view, on the grid, clear of the saw.
    EXPECT_EQ(edited[1], Item(OBSTACLETYPE::HAND, 0, edited[1].posY, 0, 0, 0));
    EXPECT_NEAR(edited[1].posY, 137, 1.5);
    EXPECT_EQ(edited[1].posY, std::round(edited[1].posY));
    EXPECT_EQ(wall, Item2(3, 140));
    EXPECT_EQ(data.stageObstacles[3].size(), 2u);
  }

  // The next launch reads the files the editor wrote.
  eng::World next;
  eng::Resources::Of(next).SetDataDir(dir.Path() / "data");
  next.RegisterScene("load", [](eng::World& w) { w.CreateObject("DataMgr")->AddComponent<DataMgr>(); });
  ASSERT_TRUE(next.LoadSceneNow("load"));
  DataMgr& loaded = *DataMgr::Of(next);
  ASSERT_EQ(loaded.ltStage.size(), 4u);
  ASSERT_EQ(loaded.ltStage[3].size(), edited.size());
  for (std::size_t k = 0; k < edited.size(); ++k) {
    const Item& a = loaded.ltStage[3][k];
    const Item& b = edited[k];
    EXPECT_EQ(a.iObstacleType, b.iObstacleType);
    EXPECT_EQ(a.iObstacleCount, b.iObstacleCount);
    EXPECT_EQ(a.iReverse, b.iReverse);
    EXPECT_NEAR(a.posX, b.posX, 1e-5);
    EXPECT_NEAR(a.posY, b.posY, 1e-5);
    EXPECT_EQ(a.fSawWidth, b.fSawWidth);
  }
  EXPECT_EQ(loaded.ltStage2[3], wall);
}

}  // namespace
