#include "game/DataMgr.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/scene/World.h"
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
  // A failed load leaves what was read; the counters are not read and the object is not kept.
  if (!LoadJson()) return;
  LoadGameData();
  GetWorld().KeepAlive(&GetObject());
}

void DataMgr::OnDestroy() {
  if (_instance.Get() == this) _instance.Reset();
}

bool DataMgr::LoadJson() {
  std::string error;
  std::optional<std::string> obstacles = eng::Resources::LoadText("ItemData");
  if (!obstacles) return false;
  const std::size_t before = ltStage.size();
  const bool obstaclesOk = StageFiles::ReadObstacles(*obstacles, ltStage, &error);
  // The two lists grow together, one entry per stage, even when a stage fails part-way.
  for (std::size_t i = before; i < ltStage.size(); ++i) stageObstacles.emplace_back();
  if (!obstaclesOk) return false;

  std::optional<std::string> heights = eng::Resources::LoadText("levelinfo");
  if (!heights || !StageFiles::ReadWallHeights(*heights, ltStage2, &error)) return false;

  std::optional<std::string> control = eng::Resources::LoadText("Control");
  StageFiles::Balance balance;
  if (!control || !StageFiles::ReadBalance(*control, balance, &error)) return false;
  fGetStarAxeMount = balance.fGetStarAxeMount;
  fGetSpecialStarAxeMount = balance.fGetSpecialStarAxeMount;
  fBranchDamage = balance.fBranchDamage;
  fSawDamage = balance.fSawDamage;
  fMonsterHandDamage = balance.fMonsterHandDamage;
  iAxeAttackPower = balance.iAxeAttackPower;
  return true;
}

bool DataMgr::SaveJson() {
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

void DataMgr::LoadGameData() {}
