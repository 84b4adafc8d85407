#include "game/DataMgr.h"

#include <algorithm>

#include <limits>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Label.h"
#include "game/GameRun.h"
#include "game/StageFiles.h"
#include "game/StageFilesStore.h"

DataMgr* DataMgr::Of(eng::World& world) { return GameRun::Of(world).Data(); }

DataMgr* DataMgr::Ins() {
  eng::World* world = eng::World::Current();
  return world ? Of(*world) : nullptr;
}

bool DataMgr::JsonDataContainsKey(const nlohmann::json* data, std::string_view key) {
  return StageFiles::JsonDataContainsKey(data, key);
}

void DataMgr::OnCreate() {
  GameRun& run = GameRun::Of(GetWorld());
  if (run.Data()) {
    // A later scene brought its own DataMgr: the first one keeps its lists and state.
    GetWorld().Destroy(&GetObject());
    return;
  }
  run.SetData(this);
  // A failed load leaves what was read, and the game runs on it; stageLoadError keeps the stage
  // files from being written until a load succeeds.
  (void)LoadJson();
  LoadGameData();
  LoadReachedStage();
  GetWorld().KeepAlive(&GetObject());
}

void DataMgr::OnDestroy() {
  GameRun& run = GameRun::Of(GetWorld());
  if (run.Data() == this) run.SetData(nullptr);
}

bool DataMgr::LoadJson() {
  std::string error;
  const auto fail = [&](std::string_view file) {
    stageLoadError = error.empty() ? std::string(file) + ": cannot be read" : error;
    return false;
  };
  stageLoadError.clear();
  const eng::Resources& resources = eng::Resources::Of(GetWorld());
  // A save that a crash cut short is finished first, so that the pair read is one commit.
  if (!StageFilesStore::Recover(eng::Resources::ApplicationDataPath(GetWorld()) / "Resources", &error)) {
    eng::Log::Error(error);
    return fail(StageFilesStore::kPendingFile);
  }
  std::optional<std::string> obstacles = resources.LoadText("ItemData");
  if (!obstacles) return fail("ItemData.json");
  const std::size_t before = ltStage.size();
  std::string unread;
  const bool obstaclesOk = StageFiles::ReadObstacles(*obstacles, ltStage, &error, &unread);
  // The two lists grow together, one entry per stage, even when a stage fails part-way.
  for (std::size_t i = before; i < ltStage.size(); ++i) stageObstacles.emplace_back();
  if (!obstaclesOk) return fail("ItemData.json");

  const std::size_t wallsBefore = ltStage2.size();
  std::optional<std::string> heights = resources.LoadText("levelinfo");
  if (!heights || !StageFiles::ReadWallHeights(*heights, ltStage2, &error, &unread)) return fail("levelinfo.json");

  std::optional<std::string> control = resources.LoadText("Control");
  StageFiles::Balance balance;
  if (!control || !StageFiles::ReadBalance(*control, balance, &error)) return fail("Control.json");
  fGetStarAxeMount = balance.fGetStarAxeMount;
  fGetSpecialStarAxeMount = balance.fGetSpecialStarAxeMount;
  fBranchDamage = balance.fBranchDamage;
  fSawDamage = balance.fSawDamage;
  fMonsterHandDamage = balance.fMonsterHandDamage;
  iAxeAttackPower = balance.iAxeAttackPower;
  iCycleStage = balance.iCycleStage;

  // Files from an older version or edited by hand may disagree. The game plays them as they
  // are, but saving over them would write the disagreement into every later edit (a new wall
  // lands on the wrong stage), so it waits until the designer has put them right.
  const std::size_t stages = ltStage.size() - before;
  const std::size_t walls = ltStage2.size() - wallsBefore;
  if (!unread.empty()) {
    // Text the reader skipped is missing from the lists: a save would drop it from the file.
    // It comes first, since it is often why the counts below differ too.
    stageLoadError = unread;
    eng::Log::Error(unread + "; saving is off until the file is put right (then reload)");
  } else if (stages != walls) {
    stageLoadError = "The stage files disagree: ItemData.json has " + std::to_string(stages) +
                     " stages and levelinfo.json has " + std::to_string(walls) +
                     "; saving is off until they agree (fix the files by hand, then reload)";
    eng::Log::Error(stageLoadError);
  }
  return true;
}

bool DataMgr::SaveJson() {
  const auto fail = [this](std::string why, const std::string& line) {
    stageSaveError = std::move(why);
    eng::Log::Error(line);
    return false;
  };
  if (!StageFilesWritable()) {
    return fail("not saved: saving is off until the stage files load",
                "SaveJson: saving is off until the stage files load without an error: " + stageLoadError);
  }
  std::string error;
  std::optional<std::string> obstacles = StageFiles::WriteObstacles(ltStage, &error);
  if (!obstacles) return fail("not saved: " + error, "SaveJson: ItemData.json not written: " + error);
  std::optional<std::string> heights = StageFiles::WriteWallHeights(ltStage2, &error);
  if (!heights) return fail("not saved: " + error, "SaveJson: levelinfo.json not written: " + error);
  // Both files as one commit: after a crash the folder holds the old pair or the new one.
  if (!StageFilesStore::Write(eng::Resources::ApplicationDataPath(GetWorld()) / "Resources", *obstacles, *heights, &error)) {
    return fail(error, "SaveJson: the stage files (ItemData.json, levelinfo.json) were " + error);
  }
  stageSaveError.clear();
  return true;
}

eng::Preferences& DataMgr::Preferences() const { return GameRun::Of(GetWorld()).Preferences(); }

namespace {

// The counters a first launch writes, with their starting values. A store that has the
// first-launch flag but lacks some of these was cut short by an older version, which wrote
// them one at a time.
struct StartingInt {
  const char* key;
  std::int32_t value;
};
constexpr StartingInt kStartingInts[] = {{"iMyCoin", 0}, {"iMyJewel", 100}, {"iMyExp", 1}, {"iMyHightScore", 0}};

// Writes the starting value of every counter the store lacks, in one transaction.
void RepairFirstLaunch(eng::Preferences& store) {
  std::string missing;
  for (const StartingInt& counter : kStartingInts) {
    if (!store.HasKey(counter.key)) missing += std::string(missing.empty() ? "" : ", ") + counter.key;
  }
  const bool noName = !store.HasKey("myNickName");
  if (noName) missing += std::string(missing.empty() ? "" : ", ") + "myNickName";
  if (missing.empty()) return;
  eng::Log::Warning("The first launch's progress was cut short (missing " + missing +
                    "); the starting values are written now");
  (void)store.WriteBatch([&] {
    for (const StartingInt& counter : kStartingInts) {
      if (!store.HasKey(counter.key)) store.SetInt(counter.key, counter.value);
    }
    if (noName) store.SetString("myNickName", "");
  });
}

}  // namespace

void DataMgr::LoadGameData() {
  eng::Preferences& store = Preferences();
  biFirstGame = store.GetInt("biFirstGame");
  if (biFirstGame == 0) {
    biFirstGame = 1;
    iMyCoin = 0;
    iMyJewel = 100;
    iMyExp = 1;
    // One transaction: a crash part-way must not leave the flag without the counters.
    (void)store.WriteBatch([&] {
      store.SetInt("biFirstGame", biFirstGame);
      store.SetInt("iMyCoin", iMyCoin);
      store.SetInt("iMyJewel", iMyJewel);
      store.SetInt("iMyExp", iMyExp);
      store.SetInt("iMyHightScore", iMyHightScore);
      store.SetString("myNickName", "");
    });
    return;  // the language number and the name are read from the next launch on
  }
  RepairFirstLaunch(store);
  iMyCoin = store.GetInt("iMyCoin");
  iMyJewel = store.GetInt("iMyJewel");
  iMyExp = store.GetInt("iMyExp");
  iMyHightScore = store.GetInt("iMyHightScore");
  iLanguageType = store.GetInt("iLanguageType");
  myNickName = store.GetString("myNickName");
  userGoogleNickName = myNickName;
}

void DataMgr::SaveGameData() {
  eng::Preferences& store = Preferences();
  store.SetInt("iMyCoin", iMyCoin);
  store.SetInt("iMyJewel", iMyJewel);
  store.SetInt("iMyExp", iMyExp);
  store.SetInt("iMyHightScore", iMyHightScore);
}

void DataMgr::SaveData() {
  if (biGoogleLogin != 0) return;
  SaveGameData();
}

namespace {

/// a + b in 32 bits, held at the nearest limit instead of wrapping around.
std::int32_t SaturatingAdd(std::int32_t a, std::int32_t b) {
  const std::int64_t sum = static_cast<std::int64_t>(a) + b;
  if (sum > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (sum < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(sum);
}

// The labels are the game scene's; a DataMgr made alone (a stage check, a tool, a test) has none.
void ShowNumber(eng::Object* label, std::int32_t value) {
  if (!label) return;
  if (auto* text = label->GetComponent<eng::Label>()) text->text = std::to_string(value);
  label->SetLocalScale({1, 1.2f, 1});
}

}  // namespace

void DataMgr::MyGoldJewelExp(std::int32_t money, std::int32_t jewel, std::int32_t exp) {
  // The counters are 32-bit; a sum past the limit stays at the limit rather than turning
  // negative (at the maximum level the experience is otherwise uncapped).
  iMyCoin = SaturatingAdd(iMyCoin, money);
  iMyJewel = SaturatingAdd(iMyJewel, jewel);
  const std::int32_t sum = SaturatingAdd(iMyExp, exp);
  iMyExp = (iMyLevel != iMaxLevel && sum > kExpCap) ? kExpCap : sum;
  StartRoutine(ScaleNumber(iMyCoin, jewel, iMyExp));
}

void DataMgr::MyGoldJewelExpSaveGPGS(std::int32_t money, std::int32_t jewel, std::int32_t exp) {
  MyGoldJewelExp(money, jewel, exp);
  SaveGameData();
}

void DataMgr::JustDisplayGoldJewelExp(std::int32_t money, std::int32_t jewel, std::int32_t exp) {
  StartRoutine(ScaleNumber(money, jewel, exp));
}

void DataMgr::GainEXP() {
  if (iMyLevel != iMaxLevel && iMyExp > kExpCap) iMyExp = kExpCap;
}

eng::Routine DataMgr::ScaleNumber(std::int32_t money, std::int32_t jewel, std::int32_t exp) {
  (void)jewel;  // jewels are not shown
  if (money > 0) {
    ShowNumber(txtMyMoney.Get(), money);
    co_await eng::Seconds(0.1f);
    if (eng::Object* label = txtMyMoney.Get()) label->SetLocalScale({1, 1, 1});
  }
  if (exp > 0) {
    ShowNumber(txtMyExp.Get(), exp);
    co_await eng::Seconds(0.1f);
    if (eng::Object* label = txtMyExp.Get()) label->SetLocalScale({1, 1, 1});
  }
}

// The reached stage has a key of its own beside the counters, read and written apart from them.
void DataMgr::LoadReachedStage() {
  iReachedStage = GameRun::Of(GetWorld()).UsesReachedStage() ? std::max(0, Preferences().GetInt(kReachedStageKey)) : 0;
}

void DataMgr::SaveReachedStage(std::int32_t stage) {
  if (!GameRun::Of(GetWorld()).UsesReachedStage() || stage <= iReachedStage) return;
  iReachedStage = stage;
  Preferences().SetInt(kReachedStageKey, stage);
}
