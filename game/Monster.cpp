/*
 * Turns the giant's landing into the stage's success. The first contact with the floor in the
 * RESULT state sets GameManager's bMonsterDrop, plays the crash and starts ShowOnResult, which a
 * second later switches the cameras and brings up the result panels. Apart from that, each step
 * pins the model to its object.
 */
#include "game/Monster.h"

#include "engine/core/Log.h"
#include "engine/core/Wired.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Contact.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Label.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GameText.h"
#include "game/MonsterFSM.h"
#include "game/GameUtil.h"

namespace {
using game_util::SetActive;

void Play(std::string_view key) { game_util::PlaySound(key); }
}  // namespace

// The stage tests' giant has no model of its own (objMonster): its uses check it.
void Monster::ResetPos() {
  if (eng::Object* model = objMonster.Get()) {
    model->SetLocalPosition({0, 0, 0});
    model->SetLocalRotation(eng::Quat::Identity());
  }
}

void Monster::OnStep() {
  // Whatever the clips do, the model stays on the giant's object.
  if (eng::Object* model = objMonster.Get()) {
    model->SetLocalPosition({0, 0, 0});
    model->SetLocalEulerAngles({0, 0, 0});
  }
}

void Monster::OnContactEnter(const eng::Contact& contact) {
  eng::Object* c = contact.object;
  if (!c) return;
  DataMgr* data = DataMgr::Of(GetWorld());
  GameManager* gm = GameManager::Of(GetWorld());
  // The flag is set before anything else happens, so a giant that bounces and touches the floor
  // again starts no second crash or result routine.
  if (data && gm && !gm->bMonsterDrop && data->iGameState == GAMESTATE::RESULT && c->CompareTag("FLOOR")) {
    gm->bMonsterDrop = true;  // once per stage
    Play(data->sound_resultwin);
    eng::Log::Info("MONSTER CRASH~~~~~~~~~~~");
    eng::Tweens::Of(GetWorld()).ShakePosition(eng::Wired(gm->endCamera.Get(), "the GameManager's endCamera"), 0.8f,
                                              {5, 0, 0});
    eng::Wired(GetComponent<eng::BoxCollider>(), "the giant's BoxCollider").SetSize(gm->vMonsterCollDropSize);
    eng::Wired(GetComponent<MonsterFSM>(), "the giant's MonsterFSM").SetState(CHARCTERSTATE::CRASH);
    StartRoutine(ShowOnResult());
  }
  // Stands outside the condition above, so an object tagged TRASH is destroyed on contact in any
  // game state.
  if (c->CompareTag("TRASH")) GetWorld().Destroy(c);
}

eng::Routine Monster::ShowOnResult() {
  co_await eng::Seconds(1);
  // Both managers are looked up afresh after the wait rather than carried over it. Without a
  // GameManager nothing is shown; without a DataMgr only the sound is left out.
  GameManager* gm = GameManager::Of(GetWorld());
  DataMgr* data = DataMgr::Of(GetWorld());
  if (!gm) co_return;
  GetObject().SetLocalEulerAngles({0, 134, 0});
  SetActive(gm->endCamera, false);
  SetActive(gm->failCamera, true);
  if (eng::Label* l = gm->txtSuccessStage.Get()) {  // the stage tests' scene has no result panel
    // iCurStage counts from 0, so index 4 is shown as stage 5.
    l->text = game_text::Format(game_text::kStageNumber, std::to_string(gm->iCurStage + 1));
  }
  if (data) Play(data->sound_giantfall);
  SetActive(gm->gaugeAxeAttackCount, false);
  SetActive(gm->panelFailure, false);
  SetActive(gm->uiAxeGauge, false);
  SetActive(gm->panelResult, true);
  SetActive(gm->panelCompleted, true);
  SetActive(gm->panelEffCompleted, true);
}
