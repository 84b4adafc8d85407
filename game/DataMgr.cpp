#include "game/DataMgr.h"

#include <limits>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/World.h"
#include "engine/storage/Preferences.h"
#include "engine/ui/Label.h"
#include "game/StageFiles.h"

eng::Ref<DataMgr> DataMgr::_instance;

DataMgr* DataMgr::Ins() { return _instance.Get(); }

bool DataMgr::JsonDataContainsKey(const nlohmann::json* data, std::string_view key) {
  return StageFiles::JsonDataContainsKey(data, key);
}

void DataMgr::OnCreate() {
  if (_instance) {
    // A later scene brought its own DataMgr: the first one keeps its lists and state.
    GetWorld().Destroy(&GetObject());
    return;
  }
  _instance = this;
  // A failed load leaves what was read, and the game runs on it; stageLoadError keeps the stage
  // files from being written until a load succeeds.
  (void)LoadJson();
  LoadGameData();
  GetWorld().KeepAlive(&GetObject());
}

void DataMgr::OnDestroy() {
  if (_instance.Get() == this) _instance.Reset();
}

bool DataMgr::LoadJson() {
  std::string error;
  const auto fail = [&](std::string_view file) {
    stageLoadError = error.empty() ? std::string(file) + ": cannot be read" : error;
    return false;
  };
  stageLoadError.clear();
  std::optional<std::string> obstacles = eng::Resources::LoadText("ItemData");
  if (!obstacles) return fail("ItemData.json");
  const std::size_t before = ltStage.size();
  const bool obstaclesOk = StageFiles::ReadObstacles(*obstacles, ltStage, &error);
  // The two lists grow together, one entry per stage, even when a stage fails part-way.
  for (std::size_t i = before; i < ltStage.size(); ++i) stageObstacles.emplace_back();
  if (!obstaclesOk) return fail("ItemData.json");

  std::optional<std::string> heights = eng::Resources::LoadText("levelinfo");
  if (!heights || !StageFiles::ReadWallHeights(*heights, ltStage2, &error)) return fail("levelinfo.json");

  std::optional<std::string> control = eng::Resources::LoadText("Control");
  StageFiles::Balance balance;
  if (!control || !StageFiles::ReadBalance(*control, balance, &error)) return fail("Control.json");
  fGetStarAxeMount = balance.fGetStarAxeMount;
  fGetSpecialStarAxeMount = balance.fGetSpecialStarAxeMount;
  fBranchDamage = balance.fBranchDamage;
  fSawDamage = balance.fSawDamage;
  fMonsterHandDamage = balance.fMonsterHandDamage;
  iAxeAttackPower = balance.iAxeAttackPower;
  return true;
}

bool DataMgr::SaveJson() {
  if (!StageFilesWritable()) {
    eng::Log::Error("SaveJson: saving is off until the stage files load without an error: " + stageLoadError);
    return false;
  }
  const std::filesystem::path base = eng::Resources::ApplicationDataPath();
  std::string error;
  std::optional<std::string> obstacles = StageFiles::WriteObstacles(ltStage, &error);
  if (!obstacles || !eng::WriteFileAtomic(base / "Resources/ItemData.json", *obstacles, &error)) {
    eng::Log::Error("SaveJson: ItemData.json not written: " + error);
    return false;
  }
  std::optional<std::string> heights = StageFiles::WriteWallHeights(ltStage2, &error);
  if (!heights || !eng::WriteFileAtomic(base / "Resources/levelinfo.json", *heights, &error)) {
    eng::Log::Error("SaveJson: levelinfo.json not written: " + error);
    return false;
  }
  return true;
}

eng::Preferences* DataMgr::_preferences = nullptr;

void DataMgr::SetPreferences(eng::Preferences* store) { _preferences = store; }

eng::Preferences& DataMgr::Preferences() {
  if (_preferences) return *_preferences;
  static eng::Preferences inMemory;  // starts in memory
  return inMemory;
}

void DataMgr::LoadGameData() {
  DataMgr* self = Ins();
  if (!self) return;
  eng::Preferences& store = Preferences();
  self->biFirstGame = store.GetInt("biFirstGame");
  if (self->biFirstGame == 0) {
    self->biFirstGame = 1;
    self->iMyCoin = 0;
    self->iMyJewel = 100;
    self->iMyExp = 1;
    store.SetInt("biFirstGame", self->biFirstGame);
    store.SetInt("iMyCoin", self->iMyCoin);
    store.SetInt("iMyJewel", self->iMyJewel);
    store.SetInt("iMyExp", self->iMyExp);
    store.SetInt("iMyHightScore", self->iMyHightScore);
    store.SetString("myNickName", "");
    return;  // the language number and the name are read from the next launch on
  }
  self->iMyCoin = store.GetInt("iMyCoin");
  self->iMyJewel = store.GetInt("iMyJewel");
  self->iMyExp = store.GetInt("iMyExp");
  self->iMyHightScore = store.GetInt("iMyHightScore");
  self->iLanguageType = store.GetInt("iLanguageType");
  self->myNickName = store.GetString("myNickName");
  self->userGoogleNickName = self->myNickName;
}

void DataMgr::SaveGameData() {
  DataMgr* self = Ins();
  if (!self) return;
  eng::Preferences& store = Preferences();
  store.SetInt("iMyCoin", self->iMyCoin);
  store.SetInt("iMyJewel", self->iMyJewel);
  store.SetInt("iMyExp", self->iMyExp);
  store.SetInt("iMyHightScore", self->iMyHightScore);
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
