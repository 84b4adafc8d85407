#include <gtest/gtest.h>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/World.h"
#include "game/DataMgr.h"
#include "tests/common/TempDir.h"

namespace {

namespace fs = std::filesystem;

/// A world over a private copy of the shipped data, with a scene holding one DataMgr.
struct DataMgrFixture : ::testing::Test {
  wftest::TempDir dir;
  eng::LogCapture log;
  std::unique_ptr<eng::World> world;

  void SetUp() override { wftest::CopyShippedData(dir.Path()); }

  fs::path File(const char* name) const { return dir.Path() / "Resources" / name; }
  void Write(const char* name, const std::string& text) const {
    ASSERT_TRUE(eng::WriteFileAtomic(File(name), text, nullptr));
  }
  void Start() {
    world = std::make_unique<eng::World>();
    eng::Resources::Of(*world).SetDataDir(dir.Path());
    world->RegisterScene("game", [](eng::World& w) { w.CreateObject("DataMgr")->AddComponent<DataMgr>(); });
    world->RegisterScene("next", [](eng::World& w) { w.CreateObject("DataMgr")->AddComponent<DataMgr>(); });
    world->LoadSceneNow("game");
  }
};

TEST_F(DataMgrFixture, LoadsShippedFilesAndSurvivesSceneLoads) {
  Start();
  DataMgr* data = DataMgr::Of(*world);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->ltStage.size(), 3u);
  EXPECT_EQ(data->stageObstacles.size(), data->ltStage.size());
  EXPECT_EQ(data->ltStage2.size(), 3u);
  EXPECT_GT(data->iAxeAttackPower[3], data->iAxeAttackPower[0]);
  EXPECT_EQ(data->iGameState, GAMESTATE::INTRO);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "iAxeAttackPower=="));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Info, "ltWallHeight aaaaaaaaaaaaaaaaaaaa=="));

  data->iGameState = GAMESTATE::PLAY;
  world->LoadScene("next");
  world->Step();  // the new scene is built at the end of this frame...
  world->Step();  // ...and its DataMgr's self-destruction is flushed at the end of the next
  // The scene's own DataMgr destroyed itself; the first kept its lists and state.
  EXPECT_EQ(DataMgr::Of(*world), data);
  EXPECT_EQ(data->iGameState, GAMESTATE::PLAY);
  EXPECT_EQ(data->ltStage.size(), 3u);
  EXPECT_EQ(world->FindAllActive<DataMgr>().size(), 1u);
}

TEST_F(DataMgrFixture, MalformedObstacleFileStopsTheLoadAndIsLeftUntouched) {
  const std::string bad = R"([[{"iObstacleType":0,"posX":1.0,"posY":2.0}],[{"iObstacleType":1,"posX":3,"posY":4.0}]])";
  Write("ItemData.json", bad);
  Start();
  DataMgr* data = DataMgr::Of(*world);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
  // Stage 0 was read; stage 1 failed at its first record; the later files were not read.
  ASSERT_EQ(data->ltStage.size(), 2u);
  EXPECT_EQ(data->ltStage[0].size(), 1u);
  EXPECT_TRUE(data->ltStage[1].empty());
  EXPECT_EQ(data->stageObstacles.size(), 2u);
  EXPECT_TRUE(data->ltStage2.empty());
  EXPECT_EQ(eng::ReadTextFile(File("ItemData.json")), bad);
  EXPECT_FALSE(data->StageFilesWritable());
  // The game runs on what was read: the object is kept across scene loads like after a good load.
  eng::Ref<DataMgr> first = data;
  world->LoadScene("next");
  world->Step();
  EXPECT_TRUE(first);
}

TEST_F(DataMgrFixture, StageFilesThatDisagreeArePlayedButNeverSavedOver) {
  // Three stages of obstacles, two walls: a pair from an older version, or edited by hand.
  const std::string walls = R"([{"wave_no":0,"ltWallHeight":280.0},{"wave_no":1,"ltWallHeight":300.0}])";
  Write("levelinfo.json", walls);
  const auto obstacles = eng::ReadTextFile(File("ItemData.json"));
  Start();
  DataMgr* data = DataMgr::Of(*world);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->ltStage.size(), 3u);
  EXPECT_EQ(data->ltStage2.size(), 2u);
  EXPECT_GT(data->iAxeAttackPower[3], 0);  // the rest of the load went on
  EXPECT_FALSE(data->StageFilesWritable());
  EXPECT_NE(data->stageLoadError.find("ItemData.json has 3 stages and levelinfo.json has 2"), std::string::npos)
      << data->stageLoadError;
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, data->stageLoadError));

  data->ltStage2.emplace_back(2, 320.0);
  EXPECT_FALSE(data->SaveJson());
  EXPECT_EQ(eng::ReadTextFile(File("levelinfo.json")), walls);
  EXPECT_EQ(eng::ReadTextFile(File("ItemData.json")), obstacles);
}

TEST_F(DataMgrFixture, RecordsBehindAStrayBracketArePlayedWithoutButNeverSavedAway) {
  // One "]" too many in stage 0: the game reads its first record only.
  const std::string obstacles =
      R"([[{"iObstacleType":3,"posX":1.0,"posY":80.0}],{"iObstacleType":1,"posX":4.0,"posY":40.0}],[],[]])";
  Write("ItemData.json", obstacles);
  Start();
  DataMgr* data = DataMgr::Of(*world);
  ASSERT_EQ(data->ltStage.size(), 3u);
  EXPECT_EQ(data->ltStage[0].size(), 1u);
  EXPECT_EQ(data->ltStage2.size(), 3u);
  EXPECT_FALSE(data->StageFilesWritable());
  EXPECT_NE(data->stageLoadError.find("ItemData.json), stage 0:"), std::string::npos) << data->stageLoadError;
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, data->stageLoadError));
  data->ltStage[1].emplace_back(2, 0.0, 100.0, 0, 0.0, 0);
  EXPECT_FALSE(data->SaveJson());
  EXPECT_EQ(eng::ReadTextFile(File("ItemData.json")), obstacles);
}

TEST_F(DataMgrFixture, SaveJsonWritesFilesThatLoadBackToTheSameLists) {
  Start();
  DataMgr* data = DataMgr::Of(*world);
  data->ltStage[1].emplace_back(0, -2.5, 120.0, 0, 20.0, 1);
  data->ltStage.emplace_back();
  data->stageObstacles.emplace_back();
  data->ltStage2.emplace_back(3, 250.0);
  ASSERT_TRUE(data->SaveJson());
  const auto stages = data->ltStage;
  const auto walls = data->ltStage2;

  world.reset();
  Start();
  DataMgr* again = DataMgr::Of(*world);
  ASSERT_EQ(again->ltStage.size(), stages.size());
  for (std::size_t s = 0; s < stages.size(); ++s) EXPECT_EQ(again->ltStage[s], stages[s]) << "stage " << s;
  ASSERT_EQ(again->ltStage2.size(), walls.size());
  for (std::size_t s = 0; s < walls.size(); ++s) {
    EXPECT_EQ(again->ltStage2[s].wave_no, static_cast<int>(s));
    EXPECT_EQ(again->ltStage2[s].ltWallHeight, walls[s].ltWallHeight);
  }
}

TEST_F(DataMgrFixture, FailedSaveKeepsTheOldFileAndTheLists) {
  Start();
  DataMgr* data = DataMgr::Of(*world);
  const auto before = eng::ReadTextFile(File("ItemData.json"));
  data->ltStage[0].emplace_back(3, 1.0, 50.0, 4, 0.0, 0);
  const auto stages = data->ltStage;
  {
    eng::ScopedFileFaults faults({.iFailWrite = 1});
    EXPECT_FALSE(data->SaveJson());
  }
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "ItemData.json"));
  EXPECT_EQ(eng::ReadTextFile(File("ItemData.json")), before);
  EXPECT_EQ(data->ltStage, stages);
  for (const auto& entry : fs::directory_iterator(dir.Path() / "Resources")) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

}  // namespace
