#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "app/StageCheck.h"
#include "editor/EditorScene.h"
#include "editor/MaptoolsEditor.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GameRun.h"
#include "game/GameScene.h"
#include "game/Maptools.h"
#include "sound/SoundManager.h"
#include "tests/common/TempDir.h"

namespace {

/// A private copy of the shipped data folder, the data folder of the worlds the tests make.
struct StageCheckFixture : ::testing::Test {
  wftest::TempDir dir;
  eng::LogCapture log;

  void SetUp() override { wftest::CopyShippedData(dir.Path() / "data"); }

  /// A world on the test's data folder with the game's scenes registered.
  std::unique_ptr<eng::World> GameWorld() const {
    auto world = std::make_unique<eng::World>();
    eng::Resources::Of(*world).SetDataDir(dir.Path() / "data");
    eng::EventSystem::Of(*world);
    RegisterGameScenes(*world, EditorSceneHooks());  // laid out as the application lays it out
    return world;
  }

  StageCheckData Shipped() {
    std::string error;
    std::optional<StageCheckData> data = LoadStageCheckData(dir.Path() / "data", &error);
    EXPECT_TRUE(data) << error;
    return data.value_or(StageCheckData{});
  }
};

TEST_F(StageCheckFixture, EveryShippedStageIsWonBySomeSeed) {
  const StageCheckData data = Shipped();
  ASSERT_EQ(data.ltStage.size(), 3u);
  for (int stage = 0; stage < 3; ++stage) {
    SCOPED_TRACE(stage);
    bool won = false;
    for (const StageCheckOutcome& o : CheckStageSeeds(data, stage, 3)) {
      EXPECT_EQ(o.iStage, stage);
      EXPECT_EQ(o.bWon, o.reason == "none") << o.Line();
      if (o.bWon) {
        EXPECT_GT(o.fGameSeconds, 5.0) << o.Line();
      }
      won = won || o.bWon;
    }
    EXPECT_TRUE(won);
  }
}

// The bot keeps its timing (chop taps, steering) by game time: a slow window, where a frame
// lasts 1/15 s, is played as well as a headless run.
TEST_F(StageCheckFixture, TheBotWinsEveryShippedStageAtAnyFrameRate) {
  const StageCheckData data = Shipped();
  for (const float fps : {15.0f, 30.0f, 60.0f}) {
    for (int stage = 0; stage < static_cast<int>(data.ltStage.size()); ++stage) {
      StageCheckPlay play;
      play.fFrameTime = 1.0f / fps;
      const StageCheckOutcome o = CheckStage(data, stage, 1, play);
      EXPECT_TRUE(o.bWon) << fps << " frames a second: " << o.Line();
    }
  }
}

// The difficulty puts stages in the order a person would: the first shipped stage, then the
// second, then the third (the "hard" one), then a copy of the third made harder by narrow gaps
// between branches, one of them over a sweeping saw.
TEST_F(StageCheckFixture, DifficultyOrdersTheShippedStagesAndAHarderCopy) {
  StageCheckData data = Shipped();
  std::vector<Item> harder = data.ltStage[2];
  harder.emplace_back(OBSTACLETYPE::WOOD, -4, 205.0, 0, 0, 0);
  harder.emplace_back(OBSTACLETYPE::WOOD, 4, 205.0, 0, 0, 0);
  harder.emplace_back(OBSTACLETYPE::SAW, -3, 192.0, 0, 6, 0);
  harder.emplace_back(OBSTACLETYPE::WOOD, 6, 45.0, 0, 0, 0);
  harder.emplace_back(OBSTACLETYPE::WOOD, -4, 110.0, 0, 0, 0);
  harder.emplace_back(OBSTACLETYPE::WOOD, 4, 110.0, 0, 0, 0);
  harder.emplace_back(OBSTACLETYPE::WOOD, 4, 255.0, 0, 0, 0);
  data.ltStage.push_back(harder);
  data.ltStage2.emplace_back(3, 320.0);
  std::vector<int> difficulty;
  for (int stage = 0; stage < 4; ++stage) difficulty.push_back(StageDifficulty(data, stage));
  SCOPED_TRACE(::testing::PrintToString(difficulty));
  EXPECT_EQ(difficulty[0], 1);  // a beginner wins the first stage
  EXPECT_LE(difficulty[0], difficulty[1]);
  EXPECT_LE(difficulty[1], difficulty[2]);
  EXPECT_LT(difficulty[0], difficulty[2]);
  EXPECT_LT(difficulty[2], difficulty[3]);
  EXPECT_LE(difficulty[3], AutoplaySkill::kLevels);  // and yet someone wins it
}

// At a skill level the seed varies the bot's reactions, so that seeds give different runs; the
// same seed gives the same run again.
TEST_F(StageCheckFixture, ASkillLevelsSeedVariesItsPlayAndRepeats) {
  const StageCheckData data = Shipped();
  StageCheckPlay play;
  play.skill = AutoplaySkill::Level(2);
  std::set<std::string> lines;
  for (std::uint32_t seed = 1; seed <= 4; ++seed) lines.insert(CheckStage(data, 0, seed, play).Line().substr(20));
  EXPECT_EQ(lines.size(), 4u) << ::testing::PrintToString(lines);
  EXPECT_EQ(CheckStage(data, 0, 3, play).Line(), CheckStage(data, 0, 3, play).Line());
}

TEST(StageDifficulty, MostSeedsIsThreeInFour) {
  struct Case {
    int won, seeds;
    bool most;
  };
  const Case cases[] = {{9, 12, true}, {8, 12, false}, {12, 12, true}, {3, 4, true}, {2, 3, false}, {1, 1, true}, {0, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.won << " of " << c.seeds);
    std::vector<StageCheckOutcome> outcomes(static_cast<std::size_t>(c.seeds));
    for (int i = 0; i < c.won; ++i) outcomes[static_cast<std::size_t>(i)].bWon = true;
    EXPECT_EQ(WinsMostSeeds(outcomes), c.most);
  }
}

TEST_F(StageCheckFixture, ASawWallAcrossTheLaneFailsEverySeedAtItsHeight) {
  StageCheckData data = Shipped();
  std::vector<Item> wall;
  for (int x = -11; x <= 11; x += 2) wall.emplace_back(OBSTACLETYPE::SAW, x, 150.0, 0, 0.5, 0);
  data.ltStage.push_back(wall);
  data.ltStage2.emplace_back(3, 280.0);
  for (const StageCheckOutcome& o : CheckStageSeeds(data, 3, 2)) {
    EXPECT_FALSE(o.bWon);
    EXPECT_EQ(o.reason, "saw");
    EXPECT_NEAR(o.fHeight, 150.0f, 5.0f);
    EXPECT_EQ(o.Line().rfind("check stage 4 seed " + std::to_string(o.seed) + " FAIL reason=saw game_seconds=", 0), 0u)
        << o.Line();
    EXPECT_NE(o.Line().find(" height=1"), std::string::npos) << o.Line();
  }
  EXPECT_EQ(StageDifficulty(data, 3, 2), AutoplaySkill::kLevels + 1);
}

// The editor's CHECK button on the game scene: the stage on the wall, three seeds, the outcome on
// the panel's status line, and the scene as it was.
TEST_F(StageCheckFixture, TheEditorsCheckButtonShowsEachSeedOnThePanel) {
  {
    std::unique_ptr<eng::World> world = GameWorld();
    eng::EventSystem& events = eng::EventSystem::Of(*world);
    AttachEditorStageCheck(*world);
    ASSERT_TRUE(world->LoadSceneNow(kGameSceneName));
    world->Run(5);
    auto* tools = dynamic_cast<MaptoolsEditor*>(Maptools::Of(*world));
    ASSERT_TRUE(tools && tools->stageCheck);
    ASSERT_TRUE(events.RunUiAction("BtnPlay", std::nullopt));  // EDIT
    world->Step();
    const std::size_t objects = world->ObjectCount();
    ASSERT_TRUE(events.RunUiAction("BtnCheck", std::nullopt));
    const std::string status = tools->txtEditorStatus->text;
    EXPECT_EQ(status.rfind("check stage 0 (STAGE 1 in play): seed 1 ", 0), 0u) << status;
    EXPECT_NE(status.find("seed 3 "), std::string::npos) << status;
    EXPECT_NE(status.find(": beatable, difficulty="), std::string::npos) << status;
    EXPECT_EQ(Maptools::Of(*world), tools);
    EXPECT_EQ(Maptools::Ins(), tools);  // the slot the editor's own code reads
    EXPECT_EQ(world->ObjectCount(), objects);

    // The check plays the lists as they are now, not the files: a wall of saws across the lane.
    std::vector<Item>& records = DataMgr::Of(*world)->ltStage[0];
    records.clear();
    for (int x = -11; x <= 11; x += 2) records.emplace_back(OBSTACLETYPE::SAW, x, 150.0, 0, 0.5, 0);
    ASSERT_TRUE(events.RunUiAction("BtnCheck", std::nullopt));
    const std::string closed = tools->txtEditorStatus->text;
    EXPECT_NE(closed.find("seed 1 FAIL saw at 15"), std::string::npos) << closed;
    // No skill level gets through either.
    EXPECT_EQ(closed.substr(closed.size() - 28), ": not beatable, difficulty=6") << closed;
  }
}

TEST(StageCheckPanelText, NamesEachSeedsOutcomeAndWhetherAnyWon) {
  StageCheckOutcome win{2, 1, true, "none", 21.5, 0};
  StageCheckOutcome saw{2, 2, false, "saw", 7.0, 162.63f};
  EXPECT_EQ(StageCheckPanelText({win, saw}), "check stage 2 (STAGE 3 in play): seed 1 WIN, seed 2 FAIL saw at 162.6: beatable");
  EXPECT_EQ(StageCheckPanelText({saw}), "check stage 2 (STAGE 3 in play): seed 2 FAIL saw at 162.6: not beatable");
}

TEST_F(StageCheckFixture, AStageWithoutItsWallRecordIsNotPlayed) {
  StageCheckData data = Shipped();
  data.ltStage.push_back({});
  const StageCheckOutcome o = CheckStage(data, 3, 1);
  EXPECT_FALSE(o.bWon);
  EXPECT_EQ(o.reason, "nowall");
}

TEST_F(StageCheckFixture, UnreadableStageFilesGiveTheLoadError) {
  ASSERT_TRUE(eng::WriteFileAtomic(dir.Path() / "data/Resources/ItemData.json", R"([[{"posX":1}]])", nullptr));
  std::string error;
  EXPECT_FALSE(LoadStageCheckData(dir.Path() / "data", &error));
  EXPECT_NE(error.find("iObstacleType"), std::string::npos) << error;
}

/// Runs a piece of work once, inside a frame's per-frame steps (as a button handler runs).
struct RunInStep : eng::Component {
  std::function<void()> work;
  void OnStep() override {
    if (!work) return;
    auto once = std::move(work);
    work = nullptr;
    once();
  }
};

// The editor runs the check while its own game world lives: that world must come out of it as
// it went in, managers, lists, progress, reached stage, sound and stage files alike.
TEST_F(StageCheckFixture, ACheckInsideARunningGameLeavesItUntouched) {
  eng::Preferences progress;
  {
    std::unique_ptr<eng::World> world = GameWorld();
    GameRun::Of(*world).SetPreferences(&progress);
    ASSERT_TRUE(world->LoadSceneNow(kGameSceneName));
    for (int i = 0; i < 10; ++i) world->Step();
    DataMgr* data = DataMgr::Of(*world);
    GameManager* gm = GameManager::Of(*world);
    Maptools* tools = Maptools::Of(*world);
    SoundManager* sound = SoundManager::Instance();
    ASSERT_TRUE(data && gm && tools && sound);
    const auto items = data->ltStage;
    const std::size_t objects = world->ObjectCount();
    const auto before = eng::ReadTextFile(dir.Path() / "data/Resources/ItemData.json");
    // A DataMgr reading this store now would take it for a first launch and write the
    // starting counters over these.
    progress.SetInt("biFirstGame", 0);
    progress.SetInt("iMyExp", 42);

    StageCheckOutcome o;
    world->CreateObject("checker")->AddComponent<RunInStep>()->work = [&o, data] {
      o = CheckStage(StageCheckData::From(*data), 0, 1);
    };
    world->Step();
    EXPECT_TRUE(o.bWon) << o.Line();

    EXPECT_EQ(eng::World::Current(), world.get());
    EXPECT_EQ(DataMgr::Of(*world), data);
    EXPECT_EQ(GameManager::Of(*world), gm);
    EXPECT_EQ(Maptools::Of(*world), tools);
    EXPECT_EQ(Maptools::Ins(), tools);  // the slot the editor's own code reads
    EXPECT_EQ(SoundManager::Instance(), sound);
    EXPECT_EQ(&data->Preferences(), &progress);
    EXPECT_EQ(progress.GetInt("biFirstGame"), 0);
    EXPECT_EQ(progress.GetInt("iMyExp"), 42);
    // The check's run won its stage, which reaches nothing here.
    EXPECT_FALSE(progress.HasKey(DataMgr::kReachedStageKey));
    EXPECT_EQ(data->iReachedStage, 0);
    EXPECT_EQ(data->ltStage, items);
    EXPECT_EQ(data->iGameState, GAMESTATE::INTRO);
    EXPECT_EQ(world->ObjectCount(), objects + 1);  // and the checker
    EXPECT_EQ(eng::ReadTextFile(dir.Path() / "data/Resources/ItemData.json"), before);
    for (int i = 0; i < 10; ++i) world->Step();  // and it runs on
    EXPECT_EQ(DataMgr::Of(*world), data);
  }
}

}  // namespace
