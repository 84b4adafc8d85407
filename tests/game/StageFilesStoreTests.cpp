#include "game/StageFilesStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/World.h"
#include "game/DataMgr.h"
#include "game/StageFiles.h"
#include "tests/common/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Generation g of a pair: (g % 4) + 1 stages, every record at height g + 0.5 and every wall g
// high. A few hundred records a stage make each save several write calls long, so that kills
// land inside writes as well as between them.
struct Pair {
  std::string obstacles;
  std::string walls;
};

Pair MakePair(int generation) {
  const std::size_t stages = static_cast<std::size_t>(generation % 4) + 1;
  std::vector<std::vector<Item>> ltStage(stages);
  std::vector<Item2> ltStage2;
  for (std::size_t s = 0; s < stages; ++s) {
    for (int k = 0; k < 300; ++k) ltStage[s].emplace_back(k % 5, k * 0.01, generation + 0.5, 0, 10.0, 0);
    ltStage2.emplace_back(static_cast<int>(s), static_cast<double>(generation));
  }
  return {*StageFiles::WriteObstacles(ltStage, nullptr), *StageFiles::WriteWallHeights(ltStage2, nullptr)};
}

// The generation of the pair in `folder`, or -1 (with a failure recorded) when the two files
// are not one pair of the same generation.
int GenerationOnDisk(const fs::path& folder) {
  const auto obstacles = eng::ReadTextFile(folder / StageFilesStore::kObstacleFile);
  const auto walls = eng::ReadTextFile(folder / StageFilesStore::kWallFile);
  if (!obstacles || !walls) {
    ADD_FAILURE() << "a stage file is missing";
    return -1;
  }
  std::vector<std::vector<Item>> ltStage;
  std::vector<Item2> ltStage2;
  std::string error;
  if (!StageFiles::ReadObstacles(*obstacles, ltStage, &error) || !StageFiles::ReadWallHeights(*walls, ltStage2, &error)) {
    ADD_FAILURE() << error;
    return -1;
  }
  if (ltStage.size() != ltStage2.size() || ltStage2.empty()) {
    ADD_FAILURE() << ltStage.size() << " stages against " << ltStage2.size() << " walls";
    return -1;
  }
  const int generation = static_cast<int>(ltStage2[0].ltWallHeight);
  for (std::size_t s = 0; s < ltStage.size(); ++s) {
    const bool same = ltStage2[s].ltWallHeight == generation && ltStage[s].size() == 300 &&
                      ltStage[s].front().posY == generation + 0.5 && ltStage[s].back().posY == generation + 0.5;
    if (!same) {
      ADD_FAILURE() << "stage " << s << " is not of generation " << generation;
      return -1;
    }
  }
  if (static_cast<std::size_t>(generation % 4) + 1 != ltStage.size()) {
    ADD_FAILURE() << "generation " << generation << " with " << ltStage.size() << " stages";
    return -1;
  }
  return generation;
}

// What a save keeps beside the stage files while it runs: temporary files, the pending commit.
std::vector<std::string> Leftovers(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // Temporary files and the pending commit are the hidden ones.
    if (name.starts_with('.')) names.push_back(name);
  }
  return names;
}

class StageFilesStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Pair first = MakePair(0);
    ASSERT_TRUE(StageFilesStore::Write(folder, first.obstacles, first.walls, nullptr));
  }
  wftest::TempDir dir;
  const fs::path folder = dir.Path();
};

TEST_F(StageFilesStoreTest, AKilledSaverLeavesTheOldPairOrTheNewOne) {
  // The child saves generation after generation until it is killed at a random moment; the
  // next load finishes what it cut short, and the pair it reads is one generation, no older
  // than the last one read, with nothing left beside it.
  // Kills are spread over a few saves' time, measured here, so that they land in every step
  // of a save on a fast machine and on a slow (sanitized, loaded) one alike.
  const auto started = std::chrono::steady_clock::now();
  for (int generation = 1; generation <= 3; ++generation) {
    const Pair pair = MakePair(generation);
    ASSERT_TRUE(StageFilesStore::Write(folder, pair.obstacles, pair.walls, nullptr));
  }
  const auto oneSave =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started) / 3;
  std::mt19937 random(12345);
  std::uniform_int_distribution<long> delayUs(0, 2 * oneSave.count());
  eng::LogCapture log;
  int last = GenerationOnDisk(folder);
  int advanced = 0;
  // On a slow machine a kill lands inside a commit less often: more rounds are run until one has.
  const auto cutShort = [&] { return log.Contains(eng::LogLevel::Warning, "was cut short"); };
  for (int round = 0; round < 24 || (!cutShort() && round < 240); ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Saving starts the moment the parent hears of it, and the parent hears of every save done.
      const char byte = 1;
      if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
      for (int generation = last + 1;; ++generation) {
        const Pair pair = MakePair(generation);
        if (!StageFilesStore::Write(folder, pair.obstacles, pair.walls, nullptr)) ::_exit(1);
        if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
      }
    }
    ::close(ready[1]);
    char byte = 0;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    // Every other round waits for a whole save first, so that some rounds get past one however
    // slow the saves run next to the measured ones (a loaded or sanitized machine).
    if (round % 2 == 1) {
      ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::close(ready[0]);  // only now: a saver writing to a closed pipe would end before its kill
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saver stopped by itself: " << status;
    EXPECT_EQ(WTERMSIG(status), SIGKILL);

    std::string error;
    ASSERT_TRUE(StageFilesStore::Recover(folder, &error)) << error;
    EXPECT_TRUE(Leftovers(folder).empty()) << Leftovers(folder).front();
    const int generation = GenerationOnDisk(folder);
    ASSERT_GE(generation, last);
    if (generation > last) ++advanced;
    last = generation;
  }
  // The rounds that waited for a save moved on, and some kills cut a commit short.
  EXPECT_GE(advanced, 12);
  EXPECT_TRUE(cutShort());
}

// Through the game's own load and save: each write, sync and rename of a save fails in turn.
TEST_F(StageFilesStoreTest, EachFailingStepOfASaveLeavesALoadableOldOrNewPair) {
  struct Case {
    const char* name;
    eng::FileFaults faults;
  };
  // Calls of a save: 1 the pending commit, 2 the obstacle file, 3 the wall-height file.
  std::vector<Case> cases;
  for (int call = 1; call <= 3; ++call) {
    cases.push_back({"write", {.iFailWrite = 1, .iFailCall = call}});
    // The wall-height file is written in one piece; the other two take several.
    if (call != 3) cases.push_back({"second write", {.iFailWrite = 2, .iFailCall = call}});
    cases.push_back({"sync", {.bFailSync = true, .iFailCall = call}});
    cases.push_back({"rename", {.bFailRename = true, .iFailCall = call}});
  }
  wftest::CopyShippedData(dir.Path());
  const fs::path resources = dir.Path() / "Resources";
  const Pair old = MakePair(1);
  for (const Case& test : cases) {
    SCOPED_TRACE(std::string(test.name) + " of call " + std::to_string(test.faults.iFailCall));
    ASSERT_TRUE(StageFilesStore::Write(resources, old.obstacles, old.walls, nullptr));
    eng::LogCapture log;
    {
      eng::World world;
      eng::Resources::Of(world).SetDataDir(dir.Path());
      world.CreateObject("DataMgr")->AddComponent<DataMgr>();
      DataMgr* data = DataMgr::Of(world);
      ASSERT_NE(data, nullptr);
      ASSERT_TRUE(data->StageFilesWritable()) << data->stageLoadError;
      // Generation 2 has three stages where generation 1 had two.
      for (auto& stage : data->ltStage) {
        for (Item& item : stage) item.posY = 2.5;
      }
      for (Item2& wall : data->ltStage2) wall.ltWallHeight = 2;
      data->ltStage.push_back(data->ltStage.back());
      data->ltStage2.emplace_back(2, 2.0);
      eng::ScopedFileFaults faults(test.faults);
      EXPECT_FALSE(data->SaveJson());
    }
    EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "SaveJson"));
    // The next start loads one pair: the old one when the commit itself failed, else the new.
    eng::World world;
    eng::Resources::Of(world).SetDataDir(dir.Path());
    world.CreateObject("DataMgr")->AddComponent<DataMgr>();
    DataMgr* data = DataMgr::Of(world);
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->StageFilesWritable()) << data->stageLoadError;
    EXPECT_EQ(GenerationOnDisk(resources), test.faults.iFailCall == 1 ? 1 : 2);
    EXPECT_EQ(data->ltStage.size(), test.faults.iFailCall == 1 ? 2u : 3u);
    EXPECT_TRUE(Leftovers(resources).empty());
  }
}

TEST_F(StageFilesStoreTest, ADamagedPendingCommitIsReportedAndChangesNothing) {
  const auto before = eng::ReadTextFile(folder / StageFilesStore::kObstacleFile);
  for (const std::string& text : {std::string("{\"ItemData.json\":\"[]\"}"), std::string("not json"),
                                 std::string(100, '[')}) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(eng::WriteFileAtomic(folder / StageFilesStore::kPendingFile, text, nullptr));
    std::string error;
    EXPECT_FALSE(StageFilesStore::Recover(folder, &error));
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;
    EXPECT_NE(error.find(StageFilesStore::kPendingFile), std::string::npos) << error;
    EXPECT_EQ(eng::ReadTextFile(folder / StageFilesStore::kObstacleFile), before);
    EXPECT_TRUE(fs::exists(folder / StageFilesStore::kPendingFile));
  }
}

}  // namespace
