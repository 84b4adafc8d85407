// The chop: set-up, taps against the tree gauge, the countdown, the giant's drop, failure and
// the result buttons.
#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Wired.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/DataMgr.h"
#include "game/GameText.h"
#include "game/GaugeRules.h"
#include "game/GameManager.h"
#include "game/MonsterFSM.h"
#include "game/Obstacle.h"
#include "game/Player.h"
#include "game/PlayerFSM.h"

// Returns before the chop is open: the routine waits a second, and only then does the state become
// LANDING.
void GameManager::ActionAxe() { StartRoutine(coActionAxe()); }

eng::Routine GameManager::coActionAxe() {
  DataMgr* data = &Data();
  const int n = gauge_rules::ChopPieces(iTreeHp, gauge_rules::AxePower(data->iAxeAttackPower, iAxeIndex));
  eng::World& world = GetWorld();
  for (auto& piece : branchCrashes) world.Destroy(piece.Get());
  branchCrashes.clear();
  for (int i = 0; i < n; ++i) {
    branchCrashes.emplace_back(world.Instantiate(branchCrash, branchCrash.position, eng::Quat::Identity()));
  }
  iAxeSwingCount = 0;
  co_await eng::Seconds(1);  // taps in this second do not count
  data = &Data();  // looked up again after the wait
  PlaySound(data->sound_tapping);
  data->iGameState = GAMESTATE::LANDING;
  SetActive(panelTap, true);
  SetActive(gaugeLocation, false);
  if (eng::Image* num = imgCountDownNum.Get()) num->GetObject().SetActive(true);
  fAxeGaugeAmount = 1;
  if (eng::Image* fill = GaugeFill(gaugeAxeAttackCount.Get())) fill->SetFillAmount(fAxeGaugeAmount);
  SetActive(gaugeAxeAttackCount, true);
  iCountDownAxe = 0;
  bCountDownEnd = false;
  InvokeRepeating("CountDonwAxe", 0, 1, [this] { CountDonwAxe(); });
  StopRoutine(coroutineWarning1);
  coroutineWarning1 = StartRoutine(BlinkImage1(panelAlert));
}

void GameManager::ChopStep() {
  if (!GetWorld().GetInput().PointerUp()) return;  // a tap counts on release
  DataMgr* data = &Data();
  eng::Object& playerObj = PlayerObject();
  Player& playerComp = PlayerControl();
  eng::Object* model = playerComp.objCharacter.Get();
  eng::Animator* anim = playerComp.ModelAnimator();  // none on a model without animation
  PlaySound(data->sound_axe);
  if (eng::Object& end = eng::Wired(endCamera.Get(), "GameManager.endCamera"); !end.ActiveSelf()) {  // the first tap
    end.SetActive(true);
    SetActive(playCamera, false);
    playerObj.SetLocalScale({2.5f, 2.5f, 2.5f});
    playerObj.SetPosition({8, playerObj.Position().y, -10});
    if (anim) anim->speed = 3;
    if (model) model->SetLocalRotation(eng::Quat::Identity());
  }
  SetActive(effSwordHitRed, false);  // restarts the hit effect
  SetActive(effSwordHitRed, true);
  if (anim) anim->Play("AXE");
  PlayerStates().SetState(CHARCTERSTATE::AXE);
  // The axe's power off the tree gauge.
  fAxeGaugeAmount = gauge_rules::TreeGaugeAfterTap(fAxeGaugeAmount, iTreeHp, gauge_rules::AxePower(data->iAxeAttackPower, iAxeIndex));
  if (eng::Image* fill = GaugeFill(gaugeAxeAttackCount.Get())) fill->SetFillAmount(fAxeGaugeAmount);
  if (iAxeSwingCount < static_cast<int>(branchCrashes.size())) {
    SetActive(branchCrashes[static_cast<std::size_t>(iAxeSwingCount)], true);
    ++iAxeSwingCount;
  }
  if (fAxeGaugeAmount <= 0) {  // the stage is won
    data->iGameState = GAMESTATE::RESULT;
    // The next stage is reached with the win, not with NEXT STAGE: a player who quits on the
    // win screen starts there next time.
    Data().SaveReachedStage(iCurStage + 1);
    CancelInvoke("CountDonwAxe");
    MonsterDrop();
    StopRoutine(coroutineWarning1);
    SetActive(panelAlert, false);
    SetActive(imgWarning, false);
    SetActive(effLightningOrbBlue, false);
  }
}

void GameManager::CountDonwAxe() {
  if (sprNumbers.empty()) return;
  if (eng::Image* num = imgCountDownNum.Get()) {
    num->sprite = sprNumbers[static_cast<std::size_t>(std::min<int>(iCountDownAxe, static_cast<int>(sprNumbers.size()) - 1))];
  }
  ++iCountDownAxe;
  if (iCountDownAxe != static_cast<int>(sprNumbers.size())) return;
  // The last number has been shown: the stage fails.
  bCountDownEnd = true;
  GameFail();
  CancelInvoke("CountDonwAxe");
  for (auto* r : {&panelTap, &panelCompleted, &panelEffCompleted, &gaugeAxeAttackCount, &effWavePortalGold, &uiAxeGauge}) {
    SetActive(*r, false);
  }
  eng::Object* playerObj = &PlayerObject();
  PlayerStates().SetState(CHARCTERSTATE::FAIL);
  SetActive(endCamera, false);
  eng::Object& fail = eng::Wired(failCamera.Get(), "GameManager.failCamera");
  fail.SetPosition(vFailCameraPos);
  fail.SetActive(true);
  for (auto& a : axes) SetActive(a, false);
  SetActive(failAxe, true);
  if (eng::Object* axe = failAxe.Get()) {
    eng::Random& rng = GetWorld().Rng();
    const int s = rng.Range(0, 2);
    const float d = s == 0 ? 1.0f : -1.0f;
    const float r1 = rng.Range(2.5f, 3.5f);
    const float r2 = rng.Range(2.5f, 3.5f);
    const eng::Vec3 p = playerObj->Position();
    axe->SetPosition({p.x + d * r1, axe->Position().y, p.z + d * r2});
    axe->SetEulerAngles({0, static_cast<float>(rng.Range(0, 360)), 0});
  }
  StopRoutine(coroutineWarning1);
  SetActive(panelAlert, false);
}

void GameManager::MonsterDrop() {
  SetActive(panelTap, false);
  eng::Object* m = &MonsterObject();
  MonsterStates().SetState(CHARCTERSTATE::FLYING);
  MonsterBody().SetConstraints(eng::RigidbodyConstraints::FreezePositionX | eng::RigidbodyConstraints::FreezePositionZ |
                               eng::RigidbodyConstraints::FreezeRotation);
  m->SetPosition(vMonsterDropPos);
}

void GameManager::GameFail() {
  DataMgr* data = &Data();
  data->iGameState = GAMESTATE::FAIL;
  PlaySound(data->sound_failure);
  if (eng::Label* l = txtFailStage.Get()) l->text = game_text::Format(game_text::kStageNumber, std::to_string(iCurStage + 1));
  // Why, in one short line under the title (the same reasons the bot reports).
  failReason = bCountDownEnd ? "time" : (PlayerCrashed() ? "saw" : "hand");
  eng::Log::Info("stage " + std::to_string(iCurStage + 1) + " failed: " + failReason);
  if (eng::Label* l = txtFailReason.Get()) {
    l->text = game_text::Get(failReason == "time"  ? game_text::kFailTime
                             : failReason == "saw" ? game_text::kFailSaw
                                                   : game_text::kFailHand);
  }
  SetActive(panelResult, true);
  SetActive(panelFailure, true);
  SetActive(effLightningOrbBlue, false);
}

bool GameManager::PlayerCrashed() const {
  // A saw hit crashes the character before it fails the run; the hands fail it without one.
  const PlayerFSM& fsm = PlayerStates();
  return fsm.state == CHARCTERSTATE::CRASH || fsm.state == CHARCTERSTATE::FLYING;
}

void GameManager::BtnShowOffResult() { NextStage(); }

void GameManager::NextStage() {
  DataMgr* data = &Data();
  PlaySound(data->sound_button);
  data->iGameState = GAMESTATE::IDLE;
  PlayerObject().SetLocalScale({1, 1, 1});
  const int stage = iWallStage;  // the stage on the wall (an editor replay may be past the cycle)
  if (stage >= 0 && stage < static_cast<int>(data->stageObstacles.size())) {
    for (auto& ref : data->stageObstacles[static_cast<std::size_t>(stage)]) SetActive(ref, false);
  }
  for (auto& star : stars) SetActive(star, false);
  ++iCurStage;
  Data().SaveReachedStage(iCurStage);
  ShowReachedStage(data->iReachedStage);
  SetPlayStage(EffectiveStage());
}

void GameManager::BtnRetry() {
  PlaySound(Data().sound_button);
  SetPlayStage(iWallStage);  // the stage on the wall again
}

void GameManager::BtnChangeAxe() {
  if (axes.empty()) return;
  for (auto& a : axes) SetActive(a, false);
  // Wraps after the last axe: with four axes, 3 is followed by 0.
  iAxeIndex = (iAxeIndex + 1) % static_cast<int>(axes.size());
  SetActive(axes[static_cast<std::size_t>(iAxeIndex)], true);
}
