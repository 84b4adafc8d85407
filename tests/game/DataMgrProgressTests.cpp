/*
 * Checks how DataMgr carries a player's counters from launch to launch, adds to them within
 * limits, shows them and saves them. Each Launch destroys the old world and builds a new one on
 * the same preferences store, so the counters a launch starts from are those the store holds.
 * Tests therefore look at two places: the fields of the running DataMgr, and the store, where a
 * plain change of a field is not seen until a save.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <limits>
#include <memory>

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Label.h"
#include "game/DataMgr.h"
#include "game/GameRun.h"
#include "tests/common/TempDir.h"

namespace {

/// A DataMgr over a private copy of the shipped data and its own preferences store; a launch
/// is a new world on the same store.
struct ProgressTest : ::testing::Test {
  wftest::TempDir dir;
  eng::Preferences store;
  std::unique_ptr<eng::World> world;
  eng::Label* money = nullptr;
  eng::Label* exp = nullptr;

  void SetUp() override { wftest::CopyShippedData(dir.Path()); }
  void TearDown() override { world.reset(); }
  // The next Launch destroys the world this reference points into, so a result must not be used
  // after it.
  DataMgr& Launch() {
    world.reset();
    world = std::make_unique<eng::World>();
    // The folder and the store must be in place before the scene load creates the DataMgr that
    // reads them.
    eng::Resources::Of(*world).SetDataDir(dir.Path());
    GameRun::Of(*world).SetPreferences(&store);
    world->RegisterScene("game", [this](eng::World& w) {
      w.BeginBatch();
      auto* data = w.CreateObject("DataMgr")->AddComponent<DataMgr>();
      money = w.CreateObject("txtMyMoney")->AddComponent<eng::Label>();
      exp = w.CreateObject("txtMyExp")->AddComponent<eng::Label>();
      data->txtMyMoney = &money->GetObject();
      data->txtMyExp = &exp->GetObject();
      w.EndBatch();
    });
    world->LoadSceneNow("game");
    return *DataMgr::Of(*world);
  }
};

TEST_F(ProgressTest, FreshStoreGetsTheStartingCountersAndTheNextLaunchReadsThemBack) {
  DataMgr& first = Launch();
  EXPECT_EQ(store.GetInt("biFirstGame"), 1);
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(store.GetInt("iMyCoin", -1), 0);
  EXPECT_EQ(store.GetInt("iMyJewel"), 100);
  EXPECT_EQ(store.GetInt("iMyExp"), 1);
  EXPECT_TRUE(store.HasKey("iMyHightScore"));
  EXPECT_EQ(store.GetInt("iMyHightScore", -1), 0);
  EXPECT_TRUE(store.HasKey("myNickName"));
  EXPECT_EQ(store.GetString("myNickName", "x"), "");
  // The language is not among the six values a first launch writes; the next launch takes it as 0.
  EXPECT_FALSE(store.HasKey("iLanguageType"));
  EXPECT_EQ(first.biFirstGame, 1);
  EXPECT_EQ(first.iMyCoin, 0);
  EXPECT_EQ(first.iMyJewel, 100);
  EXPECT_EQ(first.iMyExp, 1);

  // Coins, high score and nickname are changed in the store while jewels and experience stay, so
  // the next launch must read both kinds.
  store.SetInt("iMyCoin", 70);
  store.SetInt("iMyHightScore", 9);
  store.SetString("myNickName", "tree cutter");
  DataMgr& next = Launch();
  EXPECT_EQ(next.iMyCoin, 70);
  EXPECT_EQ(next.iMyJewel, 100);
  EXPECT_EQ(next.iMyExp, 1);
  EXPECT_EQ(next.iMyHightScore, 9);
  EXPECT_EQ(next.iLanguageType, 0);
  EXPECT_EQ(next.myNickName, "tree cutter");
  EXPECT_EQ(next.userGoogleNickName, "tree cutter");
}

TEST_F(ProgressTest, FirstLaunchWritesAllItsValuesOrNone) {
  const auto file = dir.Path() / "prefs.db";
  ASSERT_TRUE(store.Open(file));
  // The last of the six writes fails: none of the others may stay behind it.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  // A trigger is part of the database file, so one made on this second connection also acts on the
  // store's own writes. ABORT undoes only the refused insert; earlier inserts of the same
  // transaction would stay unless the writer rolls back.
  ASSERT_EQ(sqlite3_exec(db,
                         "CREATE TRIGGER refuse BEFORE INSERT ON preferences WHEN NEW.key = 'myNickName'"
                         " BEGIN SELECT RAISE(ABORT, 'refused'); END",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  Launch();
  // Had the flag stayed behind, the next launch would not count as the first.
  EXPECT_FALSE(store.HasKey("biFirstGame"));
  EXPECT_FALSE(store.HasKey("iMyJewel"));
  ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  // So the next launch is a first launch again and grants the starting values.
  DataMgr& next = Launch();
  EXPECT_EQ(next.iMyJewel, 100);
  EXPECT_EQ(store.GetInt("iMyJewel"), 100);
  EXPECT_EQ(store.GetInt("biFirstGame"), 1);
}

TEST_F(ProgressTest, AStoreWithTheFlagButMissingCountersGetsTheStartingValues) {
  // What a first launch cut short left behind: the flag and one counter.
  store.SetInt("biFirstGame", 1);
  store.SetInt("iMyCoin", 5);
  eng::LogCapture log;
  DataMgr& data = Launch();
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "missing iMyJewel, iMyExp, iMyHightScore, myNickName"));
  // The 5 coins stay: only keys that are missing receive a starting value.
  EXPECT_EQ(data.iMyCoin, 5);
  EXPECT_EQ(data.iMyJewel, 100);
  EXPECT_EQ(data.iMyExp, 1);
  EXPECT_EQ(store.GetInt("iMyCoin"), 5);
  EXPECT_EQ(store.GetInt("iMyJewel"), 100);
  EXPECT_EQ(store.GetInt("iMyExp"), 1);
  EXPECT_EQ(store.GetInt("iMyHightScore", -1), 0);
  EXPECT_TRUE(store.HasKey("myNickName"));
  // A whole store is left as it is.
  store.SetInt("iMyJewel", 3);
  log.Clear();
  EXPECT_EQ(Launch().iMyJewel, 3);
  EXPECT_FALSE(log.Contains("cut short"));
}

TEST_F(ProgressTest, AddingShowsTheCoinsThenTheExperienceEachStretchedForATenthOfASecond) {
  DataMgr& data = Launch();
  data.iMyCoin = 0;
  data.iMyExp = 1;
  data.MyGoldJewelExp(50, 0, 10);
  EXPECT_EQ(data.iMyCoin, 50);
  EXPECT_EQ(data.iMyExp, 11);
  EXPECT_EQ(money->text, "50");
  EXPECT_EQ(money->GetObject().LocalScale(), eng::Vec3(1, 1.2f, 1));
  // The experience, 1 + 10 = 11, is already in the field, but its label waits until the coins'
  // stretch is over.
  EXPECT_EQ(exp->text, "");
  world->Run(7);  // past 0.1 s
  EXPECT_EQ(money->GetObject().LocalScale(), eng::Vec3(1, 1, 1));
  EXPECT_EQ(exp->text, "11");
  EXPECT_EQ(exp->GetObject().LocalScale(), eng::Vec3(1, 1.2f, 1));
  world->Run(7);
  EXPECT_EQ(exp->GetObject().LocalScale(), eng::Vec3(1, 1, 1));
}

TEST_F(ProgressTest, JewelsAloneChangeTheCounterAndShowNothing) {
  DataMgr& data = Launch();
  data.iMyCoin = 0;
  data.iMyExp = 0;
  data.MyGoldJewelExp(0, 5, 0);
  EXPECT_EQ(data.iMyJewel, 105);
  // 10 frames outlast the 0.1 s stretch, so a label shown late would be caught as well.
  world->Run(10);
  EXPECT_EQ(money->text, "");
  EXPECT_EQ(exp->text, "");
  EXPECT_EQ(money->GetObject().LocalScale(), eng::Vec3(1, 1, 1));
}

struct ExpCase {
  int level, maxLevel, start, add, expected;
};

class ExpCapTest : public ProgressTest, public ::testing::WithParamInterface<ExpCase> {};

TEST_P(ExpCapTest, ExperienceIsCappedBelowTheMaximumLevelAndNeverWraps) {
  const ExpCase c = GetParam();
  DataMgr& data = Launch();
  data.iMyLevel = c.level;
  data.iMaxLevel = c.maxLevel;
  data.iMyExp = c.start;
  data.MyGoldJewelExp(0, 0, c.add);
  EXPECT_EQ(data.iMyExp, c.expected);
}

// The sum 2147483600 + 100 passes this limit of 2147483647 by 53; the result is held at a bound
// instead of going negative.
constexpr int kMax = std::numeric_limits<std::int32_t>::max();
INSTANTIATE_TEST_SUITE_P(
    Sums, ExpCapTest,
    ::testing::Values(ExpCase{1, 30, 2147482990, 5, 2147482995},      // under the cap
                      ExpCase{1, 30, 2147482990, 100, DataMgr::kExpCap},  // held at the cap
                      ExpCase{1, 30, 2147483600, 100, DataMgr::kExpCap},  // past the 32-bit range too
                      ExpCase{30, 30, 2147482990, 100, 2147483090},   // at the maximum level: no cap
                      ExpCase{30, 30, 2147483600, 100, kMax}));       // ... but no wrap either

TEST_F(ProgressTest, GainExpAppliesTheCapBelowTheMaximumLevelOnly) {
  DataMgr& data = Launch();
  data.iMyLevel = 1;
  data.iMaxLevel = 2;
  // GainEXP corrects a value already 10 over the cap at level 1 of 2; at level 2 of 2 the same
  // value stays.
  data.iMyExp = DataMgr::kExpCap + 10;
  data.GainEXP();
  EXPECT_EQ(data.iMyExp, DataMgr::kExpCap);
  data.iMyLevel = 2;
  data.iMyExp = DataMgr::kExpCap + 10;
  data.GainEXP();
  EXPECT_EQ(data.iMyExp, DataMgr::kExpCap + 10);
}

TEST_F(ProgressTest, SaveDataWritesNothingWhileGoogleLoginIsSet) {
  DataMgr& data = Launch();
  data.iMyCoin = 500;
  data.iMyJewel = 7;
  data.iMyExp = 40;
  data.iMyHightScore = 12;
  data.biGoogleLogin = 1;
  data.SaveData();
  // The store still has the starting 0 and 100, although the fields are 500 and 7.
  EXPECT_EQ(store.GetInt("iMyCoin"), 0);
  EXPECT_EQ(store.GetInt("iMyJewel"), 100);
  data.biGoogleLogin = 0;
  // Only the login flag has changed, so it alone held back the first save.
  data.SaveData();
  EXPECT_EQ(store.GetInt("iMyCoin"), 500);
  EXPECT_EQ(store.GetInt("iMyJewel"), 7);
  EXPECT_EQ(store.GetInt("iMyExp"), 40);
  EXPECT_EQ(store.GetInt("iMyHightScore"), 12);
}

TEST_F(ProgressTest, SaveGpgsAddsThenSaves) {
  DataMgr& data = Launch();
  data.MyGoldJewelExpSaveGPGS(3, 4, 5);
  // Starting values 0, 100 and 1 plus 3, 4 and 5.
  EXPECT_EQ(store.GetInt("iMyCoin"), 3);
  EXPECT_EQ(store.GetInt("iMyJewel"), 104);
  EXPECT_EQ(store.GetInt("iMyExp"), 6);
}

}  // namespace
