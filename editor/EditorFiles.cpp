// The level editor and the stage files on disk: a hand edit made there while the game is open
// is never written over, a reload is a step of the history, and a reload that fails changes
// nothing.

#include <functional>
#include <tuple>

#include "editor/EditorShared.h"
#include "editor/MaptoolsEditor.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Resources.h"
#include "engine/scene/World.h"
#include "game/GameUtil.h"
#include "game/Maptools.h"

namespace {

using namespace editor_shared;

/// What a stage file holds now, as a fingerprint: its size and hash; empty when it is gone (a
/// file that is gone loses nothing when it is written).
std::string FileStamp(const char* name) {
  const std::optional<std::string> text = eng::ReadTextFile(eng::Resources::ApplicationDataPath() / "Resources" / name);
  if (!text) return {};
  return std::to_string(text->size()) + ":" + std::to_string(std::hash<std::string>{}(*text));
}

}  // namespace

std::string MaptoolsEditor::DiskStamp() const { return FileStamp("ItemData.json") + "|" + FileStamp("levelinfo.json"); }

bool MaptoolsEditor::DiskChanged() const {
  const std::string now = DiskStamp();
  if (now == sDiskStamp) return false;
  // A file that is gone now, or was gone when read, holds no hand edit to lose.
  const auto part = [](const std::string& stamp, bool second) {
    const std::size_t bar = stamp.find('|');
    return second ? stamp.substr(bar + 1) : stamp.substr(0, bar);
  };
  for (bool second : {false, true}) {
    const std::string was = part(sDiskStamp, second), is = part(now, second);
    if (!is.empty() && !was.empty() && is != was) return true;
    if (!is.empty() && was.empty() && bStampTaken) return true;
  }
  return false;
}

void MaptoolsEditor::CheckStageFilesOnDisk() {
  if (!bStampTaken || !DiskChanged()) return;
  if (!bUnsaved) {
    // Nothing was edited here since the files were read or written: take the hand edit.
    Reload(true);
    return;
  }
  RefreshPanel();  // the note offers RELOAD
}

void MaptoolsEditor::TakeDiskStamp() {
  sDiskStamp = DiskStamp();
  bStampTaken = true;
}

void MaptoolsEditor::Reload(bool bySelf) {
  GameManager* gm = &Conductor();
  DataMgr* data = &StageData();
  // The lists are read afresh with the old ones kept aside, and put back when the read fails:
  // the stage on screen, its obstacles and the history stay as they were.
  const StageSnapshot before = TakeSnapshot();
  const std::string loadErrorBefore = data->stageLoadError;
  const auto balanceBefore = std::make_tuple(data->fGetStarAxeMount, data->fGetSpecialStarAxeMount, data->fBranchDamage,
                                             data->fSawDamage, data->fMonsterHandDamage, data->iAxeAttackPower,
                                             data->iCycleStage);
  std::vector<std::vector<eng::Ref<eng::Object>>> instances = std::move(data->stageObstacles);
  data->stageObstacles.clear();
  data->ltStage.clear();
  data->ltStage2.clear();
  const bool loaded = data->LoadJson() && data->StageFilesWritable();
  if (!loaded) {
    const std::string why = data->stageLoadError.empty() ? "the stage files could not be read" : data->stageLoadError;
    data->ltStage = before.ltStage;
    data->ltStage2 = before.ltStage2;
    data->stageObstacles = std::move(instances);
    data->stageLoadError = loadErrorBefore;
    std::tie(data->fGetStarAxeMount, data->fGetSpecialStarAxeMount, data->fBranchDamage, data->fSawDamage,
             data->fMonsterHandDamage, data->iAxeAttackPower, data->iCycleStage) = balanceBefore;
    eng::Log::Warning("editor: reload failed, nothing changed: " + why);
    RefreshPanel();
    ShowStatus(FitNote("reload failed, nothing changed: " + why));
    return;
  }
  // Read: the old stage's obstacles go, the current stage is built from the new lists.
  DestroyInstances(instances);
  objSelected.Reset();
  Pick({});
  data->stageObstacles.resize(data->ltStage.size());
  gm->SetCycleStage(data->iCycleStage);
  const int count = static_cast<int>(data->ltStage.size());
  gm->iCurStage = std::clamp(gm->iCurStage, 0, std::max(count - 1, 0));
  HideCurrentStage();
  if (gm->iCurStage < count) ShowExistingStage(gm->iCurStage);
  TakeDiskStamp();
  bUnsaved = false;
  const std::string what = bySelf ? "reloaded by itself (the files changed on disk)" : "reloaded";
  RecordReload(what);
  RefreshPanel();
  ShowStatus(what + ": " + std::to_string(count) + " stages; saving is on");
}

void MaptoolsEditor::DestroyInstances(std::vector<std::vector<eng::Ref<eng::Object>>>& instances) {
  for (auto& stage : instances) {
    for (auto& ref : stage) {
      if (Obstacle* obstacle = ObstacleOf(ref.Get())) {
        for (auto& star : obstacle->dummyStars) game_util::SetActive(star, false);
      }
      if (eng::Object* o = ref.Get()) {
        o->SetActive(false);
        GetWorld().Destroy(o);
      }
    }
  }
}

void MaptoolsEditor::RecordReload(const std::string& what) {
  // A reload is a step of its own: undo puts back what the editor had (and saves it).
  StageSnapshot now = TakeSnapshot();
  if (now == committed) return;
  const int stage = CurrentStage();
  HistoryStep step;
  step.stageBefore = std::clamp(stage, 0, std::max(static_cast<int>(committed.ltStage.size()) - 1, 0));
  step.stageAfter = stage;
  step.before = std::move(committed);
  step.after = now;
  step.what = what;
  undoSteps.push_back(std::move(step));
  redoSteps.clear();
  committed = std::move(now);
}
