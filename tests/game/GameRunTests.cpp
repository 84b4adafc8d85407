#include "game/GameRun.h"

#include <gtest/gtest.h>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "tests/common/TempDir.h"

namespace {

/// A world on the data folder `dir` whose scene is one DataMgr, its counters in `store` when given.
std::unique_ptr<eng::World> DataWorld(const std::filesystem::path& dir, eng::Preferences* store = nullptr) {
  auto world = std::make_unique<eng::World>();
  eng::Resources::Of(*world).SetDataDir(dir);
  GameRun::Of(*world).SetPreferences(store);
  world->CreateObject("DataMgr")->AddComponent<DataMgr>();
  return world;
}

// Two worlds alive in one process (the editor's check beside the editor, two benchmarks): each
// reads its own data folder, has its own DataMgr and keeps its own progress.
TEST(GameRunTest, TwoWorldsInOneProcessSeeOnlyTheirOwnDataAndProgress) {
  wftest::TempDir dir;
  eng::LogCapture log;
  wftest::CopyShippedData(dir.Path() / "shipped");
  wftest::CopyShippedData(dir.Path() / "one");
  ASSERT_TRUE(eng::WriteFileAtomic(dir.Path() / "one/Resources/ItemData.json",
                                   R"([[{"iObstacleType":0,"iObstacleCount":0,"iReverse":0,"posX":-10.0,)"
                                   R"("posY":100.0,"fSawWidth":10.0}]])",
                                   nullptr));
  ASSERT_TRUE(eng::WriteFileAtomic(dir.Path() / "one/Resources/levelinfo.json",
                                   R"([{"wave_no":0,"ltWallHeight":120.0}])", nullptr));
  eng::Preferences progress;
  progress.SetInt(DataMgr::kReachedStageKey, 2);
  std::unique_ptr<eng::World> player = DataWorld(dir.Path() / "shipped", &progress);
  std::unique_ptr<eng::World> other = DataWorld(dir.Path() / "one");

  DataMgr* data = DataMgr::Of(*player);
  DataMgr* otherData = DataMgr::Of(*other);
  ASSERT_TRUE(data && otherData);
  EXPECT_NE(data, otherData);
  EXPECT_EQ(data->ltStage.size(), 3u);
  EXPECT_EQ(otherData->ltStage.size(), 1u);
  EXPECT_EQ(otherData->ltStage2.at(0).ltWallHeight, 120.0);

  // The other world started on a store of its own, fresh: a first launch at the first stage.
  EXPECT_EQ(&data->Preferences(), &progress);
  EXPECT_NE(&otherData->Preferences(), &progress);
  EXPECT_EQ(data->iReachedStage, 2);
  EXPECT_EQ(otherData->iReachedStage, 0);
  otherData->SaveReachedStage(5);
  otherData->iMyCoin = 70;
  otherData->SaveGameData();
  EXPECT_EQ(progress.GetInt(DataMgr::kReachedStageKey), 2);
  EXPECT_EQ(progress.GetInt("iMyCoin"), 0);

  other.reset();
  EXPECT_EQ(DataMgr::Of(*player), data);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

// A GameManager reaches its DataMgr through its own world: a scene that made none (or made it
// in another world) stops at the first frame, naming what is missing.
TEST(GameRunDeathTest, AGameManagerInAWorldWithoutADataMgrIsAWiringFault) {
  EXPECT_DEATH(
      {
        eng::World withData;
        withData.CreateObject("DataMgr")->AddComponent<DataMgr>();
        eng::World world;
        world.CreateObject("GameManager")->AddComponent<GameManager>();
        world.Step();
      },
      "wiring fault: the world's DataMgr is missing");
}

}  // namespace
