// The stage as the level editor shows it (the wall at the stage's height, the editor's look of
// saws and hand traps, the stages switched and hidden), the switch between the editor view and
// the play view, the reset and the replay.

#include <algorithm>
#include <string>
#include <vector>

#include "editor/EditorShared.h"
#include "editor/MaptoolsEditor.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GameUtil.h"
#include "game/MonsterFSM.h"
#include "game/Obstacle.h"
#include "game/ObstacleBuild.h"

namespace {

using game_util::SetActive;
using namespace editor_shared;

/// Every obstacle of the stage active and ready again, as a reset and a replay leave them.
void ResetObstacles(const std::vector<eng::Ref<eng::Object>>& instances, const GameManager& gm) {
  for (const auto& ref : instances) {
    eng::Object* o = ref.Get();
    Obstacle* obstacle = o ? o->GetComponent<Obstacle>() : nullptr;
    if (!obstacle) continue;
    obstacle->bColl = true;
    o->SetActive(true);
    if (obstacle->iType == OBSTACLETYPE::STAR) {
      for (auto& star : obstacle->dummyStars) SetActive(star, true);
    } else if (obstacle->iType == OBSTACLETYPE::HAND) {
      obstacle_build::SetBoxSize(*o, gm.collBoxOriHand);
      obstacle->bHandReady = false;
    }
  }
}

void ResetGiant(const GameManager& gm, float wallHeight) {
  eng::Object& monster = eng::Wired(gm.monster.Get(), "the giant (GameManager::monster)");
  eng::Wired(monster.GetComponent<MonsterFSM>(), "the giant's MonsterFSM").SetState(CHARCTERSTATE::WALK);
  obstacle_build::SetBoxSize(monster, gm.vMonsterCollNorSize);
  monster.SetPosition({gm.vMonsterPos.x, wallHeight, gm.vMonsterPos.z});
}

}  // namespace

void MaptoolsEditor::ShowWallHeight(float height) {
  eng::Object& wall = WallOf(*this);
  wall.SetLocalScale({wall.LocalScale().x, height, fWallZ});
  Show(txtWallHeight, Number(height));
  eng::Object& house = eng::Wired(objMonsterHouse.Get(), "the giant's house (Maptools::objMonsterHouse)");
  const eng::Vec3 p = house.Position();
  house.SetPosition({p.x, height, p.z});
}

void MaptoolsEditor::ShowExistingStage(int stage) {
  GameManager& gm = Conductor();
  const DataMgr& data = StageData();
  gm.SettingObstacles(stage);
  gm.iWallStage = stage;
  const float H = stage < static_cast<int>(data.ltStage2.size())
                      ? static_cast<float>(data.ltStage2[static_cast<std::size_t>(stage)].ltWallHeight)
                      : 300.0f;
  ShowWallHeight(H);
  eng::Wired(gm.monster.Get(), "the giant (GameManager::monster)").SetPosition({gm.vMonsterPos.x, H, gm.vMonsterPos.z});
  eng::Wired(gm.monsterHands.Get(), "the giant's hands (GameManager::monsterHands)").SetPosition({0, H + 100, -1});
  // The stage build sizes the hand traps for play; the editor picks them at their own size.
  ShowEditorLook();
}

void MaptoolsEditor::ShowEditorLook() {
  const GameManager& gm = Conductor();
  const StageLists lists = ListsOf(CurrentStage());
  if (!lists.instances) return;
  for (auto& ref : *lists.instances) {
    eng::Object* o = ref.Get();
    Obstacle* obstacle = o ? o->GetComponent<Obstacle>() : nullptr;
    if (!obstacle) continue;
    if (obstacle->iType == OBSTACLETYPE::SAW) {
      SetActive(obstacle->guideBox, true);
    } else if (obstacle->iType == OBSTACLETYPE::HAND) {
      if (auto* renderer = o->GetComponentInChildren<eng::MeshRenderer>(true)) renderer->SetEnabled(true);
      obstacle_build::SetBoxSize(*o, gm.collBoxEditHand);
    }
  }
}

void MaptoolsEditor::HideCurrentStage() {
  const GameManager& gm = Conductor();
  const StageLists lists = ListsOf(gm.iCurStage);
  if (lists.instances) {
    for (auto& ref : *lists.instances) {
      if (Obstacle* obstacle = ObstacleOf(ref.Get())) {
        for (auto& star : obstacle->dummyStars) SetActive(star, false);
      }
      SetActive(ref, false);
    }
  }
  // Every loose star of both pools: none of the old stage's stay visible or collectable.
  for (auto& star : dummyStars) SetActive(star, false);
  for (auto& star : gm.stars) SetActive(star, false);
}

void MaptoolsEditor::BtnResetData() {
  GameManager& gm = Conductor();
  const StageLists lists = ListsOf(CurrentStage());
  if (lists.instances) ResetObstacles(*lists.instances, gm);
  ResetGiant(gm, WallOf(*this).LocalScale().y);
  for (auto& guide : gm.warningGuides) SetActive(guide, false);
  StopRoutine(gm.coroutineWarning);
}

void MaptoolsEditor::BtnPlay() {
  const eng::Object* editCamera = maptoolCamera.Get();
  if (editCamera && editCamera->ActiveSelf()) {
    ToPlayView();
  } else {
    ToEditorView();
  }
}

void MaptoolsEditor::ToPlayView() {
  GameManager& gm = Conductor();
  KeepWallOutOfFog(false);
  SetActive(playCamera, true);
  SetActive(maptoolCamera, false);
  objSelected.Reset();
  for (auto& guide : gm.moveGuides) SetActive(guide, false);
  SetActive(gm.canvasEdit, false);
  SetActive(gm.canvasInGame, true);
  SetActive(gm.panelTuto, true);
  Show(gm.txtStage, std::to_string(gm.iCurStage + 1));
  // The axe icon's animation is the game's look; a scene without one has nothing to stop.
  if (eng::Object* icon = gm.aniAxeIcon.Get()) {
    if (auto* anim = icon->GetComponent<eng::LegacyAnimation>()) anim->Stop();
  }
}

void MaptoolsEditor::ToEditorView() {
  GameManager& gm = Conductor();
  const DataMgr& data = StageData();
  // Into the editor the run stops, whatever it was doing: nothing plays on unseen.
  gm.StopRun();
  SetActive(playCamera, false);
  SetActive(gm.endCamera, false);
  SetActive(gm.failCamera, false);
  SetActive(gm.canvasEdit, true);
  SetActive(gm.canvasInGame, false);
  // The editor works on the stage on the wall (play counts past the stage files and cycles).
  const int stages = static_cast<int>(data.ltStage.size());
  if (gm.iWallStage >= 0 && gm.iWallStage < stages) gm.iCurStage = gm.iWallStage;
  SetActive(maptoolCamera, true);
  if (!bHistoryStarted) ResetHistory();
  eng::Object& player = eng::Wired(gm.player.Get(), "the player (GameManager::player)");
  player.SetPosition({-10, 10, -1});
  player.SetLocalScale({1, 1, 1});
  // The stage as its records say: what the run broke comes back, saws stand at their start.
  Pick({});
  if (gm.iCurStage >= 0 && gm.iCurStage < stages) {
    HideCurrentStage();
    ShowExistingStage(gm.iCurStage);
    if (bStarsWaiting) HideStars();  // the launch's second of hidden stars is not cut short by a rebuild
  }
  ShowEditorLook();
  StopRoutine(gm.coroutineWarning1);
  SetActive(gm.panelAlert, false);
  RefreshPanel();
}

void MaptoolsEditor::HideStars() {
  const StageLists lists = ListsOf(CurrentStage());
  if (!lists.instances) return;
  for (auto& ref : *lists.instances) {
    Obstacle* obstacle = ObstacleOf(ref.Get());
    if (!obstacle || obstacle->iType != OBSTACLETYPE::STAR) continue;
    SetActive(ref, false);
    for (auto& star : obstacle->dummyStars) SetActive(star, false);
  }
}

void MaptoolsEditor::BtnReplay() {
  GameManager* gm = &Conductor();
  DataMgr* data = &StageData();
  const int s = CurrentStage();
  if (s < 0 || s >= static_cast<int>(data->ltStage.size()) || s >= static_cast<int>(data->ltStage2.size())) {
    ShowStatus("REPLAY: stage " + std::to_string(s) + " has no wall record");
    return;
  }
  // A replay is a fresh stage: whatever the run was doing ends, and the stage is set up as
  // the next stage or a retry sets it up.
  gm->StopRun();
  HideCurrentStage();
  objSelected.Reset();
  gm->SetPlayStage(s);
  data->iGameState = GAMESTATE::IDLE;
  if (eng::Object* editCamera = maptoolCamera.Get(); editCamera && editCamera->ActiveSelf()) {
    SetActive(playCamera, false);  // still the editor view until PLAY VIEW
    ShowEditorLook();
  }
  RefreshPanel();
  ShowStatus("REPLAY: stage " + std::to_string(s) + " is set up; PLAY VIEW, then tap");
}
