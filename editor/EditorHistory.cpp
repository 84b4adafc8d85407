// The level editor's history (undo, redo, the committed state), saving with the status line,
// the panel's header and note, snapping and CHECK.

#include <algorithm>
#include <string>
#include <vector>

#include "editor/EditorShared.h"
#include "editor/MaptoolsEditor.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/StageBounds.h"

namespace {

using namespace editor_shared;

}  // namespace

MaptoolsEditor::StageSnapshot MaptoolsEditor::TakeSnapshot() const {
  const DataMgr& data = StageData();
  return {data.ltStage, data.ltStage2};
}

void MaptoolsEditor::ResetHistory() {
  bHistoryStarted = true;
  undoSteps.clear();
  redoSteps.clear();
  committed = TakeSnapshot();
  TakeDiskStamp();  // what was read is what is on disk
  bUnsaved = false;
}

bool MaptoolsEditor::CommitChange(const std::string& what) {
  if (!bHistoryStarted) ResetHistory();
  StageSnapshot now = TakeSnapshot();
  if (now == committed) return false;  // nothing changed: nothing is written
  HistoryStep step;
  step.stageBefore = std::clamp(CurrentStage(), 0, std::max(static_cast<int>(committed.ltStage.size()) - 1, 0));
  step.stageAfter = CurrentStage();
  step.before = std::move(committed);
  step.after = now;
  step.what = what;
  undoSteps.push_back(std::move(step));
  constexpr std::size_t kMaxSteps = 500;
  if (undoSteps.size() > kMaxSteps) undoSteps.erase(undoSteps.begin());
  redoSteps.clear();
  committed = std::move(now);
  SaveWithStatus(what);
  return true;
}

void MaptoolsEditor::SaveWithStatus(const std::string& what) {
  DataMgr* data = &StageData();
  if (!data->StageFilesWritable()) {
    bUnsaved = true;
    ShowStatus("not saved: saving is off until the stage files load (RELOAD)");
  } else if (DiskChanged()) {
    // A hand edit made since the files were read is never written over.
    bUnsaved = true;
    ShowStatus("not saved: " + what + " -- the stage files changed on disk since they were read; RELOAD takes theirs");
    RefreshPanel();
  } else if (data->SaveJson()) {
    bUnsaved = false;
    sDiskStamp = DiskStamp();
    ShowStatus("saved: " + what);
  } else {
    bUnsaved = true;
    // The reason: a new pair committed but not yet in place is not "not saved".
    ShowStatus(data->stageSaveError);
  }
}

void MaptoolsEditor::ApplySnapshot(const StageSnapshot& snapshot, int stage) {
  GameManager* gm = &Conductor();
  DataMgr* data = &StageData();
  HideCurrentStage();
  objSelected.Reset();
  Pick({});
  data->ltStage = snapshot.ltStage;
  data->ltStage2 = snapshot.ltStage2;
  // Stages that the snapshot does not have lose their instances.
  for (std::size_t i = data->ltStage.size(); i < data->stageObstacles.size(); ++i) {
    for (auto& ref : data->stageObstacles[i]) GetWorld().Destroy(ref.Get());
  }
  data->stageObstacles.resize(data->ltStage.size());
  const int count = static_cast<int>(data->ltStage.size());
  gm->iCurStage = std::clamp(stage, 0, std::max(count - 1, 0));
  if (gm->iCurStage < count) ShowExistingStage(gm->iCurStage);
  RefreshPanel();
}

void MaptoolsEditor::BtnUndo() { StepHistory(undoSteps, redoSteps, false); }

void MaptoolsEditor::BtnRedo() { StepHistory(redoSteps, undoSteps, true); }

void MaptoolsEditor::StepHistory(std::vector<HistoryStep>& from, std::vector<HistoryStep>& to, bool forward) {
  if (from.empty()) {
    ShowStatus(forward ? "nothing to redo" : "nothing to undo");
    return;
  }
  HistoryStep step = std::move(from.back());
  from.pop_back();
  const StageSnapshot& snapshot = forward ? step.after : step.before;
  ApplySnapshot(snapshot, forward ? step.stageAfter : step.stageBefore);
  committed = snapshot;
  const std::string what = (forward ? "redid " : "undid ") + step.what;
  to.push_back(std::move(step));
  SaveWithStatus(what);
}

void MaptoolsEditor::BtnSnap() {
  bSnap = !bSnap;
  Show(txtSnap, bSnap ? "SNAP ON" : "SNAP OFF");
  ShowStatus(bSnap ? "snapping on: drags and typed positions go to the step" : "snapping off");
}

void MaptoolsEditor::BtnReload() { Reload(false); }

void MaptoolsEditor::BtnCheck() {
  if (!stageCheck) {
    ShowStatus("CHECK is not available in this build");
    return;
  }
  // Records off the wall fail the check before the bot plays: play would not show them as
  // the editor does.
  const DataMgr& data = StageData();
  const int s = CurrentStage();
  if (s >= 0 && s < static_cast<int>(data.ltStage.size())) {
    const std::vector<std::string> off = StageBounds::RecordsOffWall(data.ltStage[static_cast<std::size_t>(s)], WallTop());
    if (!off.empty()) {
      ShowStatus("CHECK stage " + std::to_string(s) + ": FAIL, " + std::to_string(off.size()) +
                 " off the wall: " + StageBounds::Summary(off, 2));
      return;
    }
  }
  std::string text = stageCheck(s);
  // After a failed load the lists, and the balance, may be only what was read before the
  // failure: a stage that cannot be won that way may be fine on disk.
  if (!data.StageFilesWritable()) text += " (as read: see LOAD ERROR)";
  ShowStatus(text);
}

void MaptoolsEditor::ShowStatus(const std::string& text) {
  Show(txtEditorStatus, text);
  eng::Log::Info("editor: " + text);
}

void MaptoolsEditor::RefreshPanel() {
  const GameManager& gm = Conductor();
  const DataMgr& data = StageData();
  const int s = CurrentStage();
  // A panel may leave out the stage field (the editor's tests build one of only what they read).
  if (eng::InputField* field = inputStage.Get()) field->SetTextWithoutNotify(std::to_string(s));
  Show(txtWallHeight, Number(static_cast<float>(WallTop())));
  ShowObstacleCount();
  ShowPicked();
  RefreshFields();
  Show(txtCycle, std::to_string(gm.CycleStage()));
  std::string note;
  if (!data.StageFilesWritable()) {
    note = "LOAD ERROR (saving is off; RELOAD reads the files again): " + data.stageLoadError;
  } else if (bUnsaved && DiskChanged()) {
    note = "The stage files changed on disk: RELOAD takes them (the edits here since are lost)";
  } else if (gm.CycleStage() > 0 && s >= gm.CycleStage()) {
    note = "stage " + std::to_string(s) + " is past the play cycle (stages 0 to " + std::to_string(gm.CycleStage() - 1) +
           "): play never reaches it, only REPLAY";
  }
  // Two lines of the panel at most; the log has the whole text.
  Show(txtEditorNote, FitNote(note));
}
