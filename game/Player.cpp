/*
 * Drives the falling character: each step in the PLAY state limits its speed, updates the progress
 * bar and keeps it between the wall's sides, while the contact and trigger handlers turn what it
 * touches into damage, pick-ups, failure or landing. Both handlers work through the GameManager
 * and DataMgr found in the world and do nothing without them. Poses go through PlayerFSM, which
 * shares the model's animator, so the model is switched through SetCharacter. Blinking an obstacle
 * and getting free of the hands take several frames and run as routines.
 */
#include "game/Player.h"

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/Wired.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/BreakHook.h"
#include "game/CameraFollow.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GaugeRules.h"
#include "game/Obstacle.h"
#include "game/PlayerFSM.h"
#include "game/GameUtil.h"

namespace {

using game_util::SetActive;

constexpr eng::Vec3 kShatterOffset{0, 0, -3};  // from a star taken in power mode to its flecks

void Play(std::string_view key) { game_util::PlaySound(key); }

/// Moves the obstacle's hit effect under the effects parent and shows it (the stage tests'
/// obstacles have none).
void ShowHit(Obstacle& obstacle, GameManager& gm) {
  if (eng::Object* eff = obstacle.effRoundHitRed.Get()) gm.ShowHitEffect(*eff);
}

void BreakActiveBranches(Obstacle& obstacle, GameManager& gm) {
  // ConfigureBranch leaves one model active, so the hidden alternatives are skipped and only the
  // visible branch breaks.
  for (auto& ref : obstacle.branches) {
    eng::Object* branch = ref.Get();
    if (!branch || !branch->ActiveSelf()) continue;
    ShowHit(obstacle, gm);
    BreakHook::JustBreak(*branch, 1);
  }
}

}  // namespace

void Player::SetCharacter(const eng::Ref<eng::Object>& model) {
  objCharacter = model;
  eng::Object* m = model.Get();
  // With no model the state machine gets a null animator; its crash, start-jump and axe routines
  // then keep waiting instead of moving on.
  Fsm()._a = m ? m->GetComponentInChildren<eng::Animator>(true) : nullptr;
}

PlayerFSM& Player::Fsm() const { return eng::Wired(GetComponent<PlayerFSM>(), "the player's PlayerFSM"); }

eng::Animator* Player::ModelAnimator() const {
  eng::Object* model = objCharacter.Get();
  return model ? model->GetComponentInChildren<eng::Animator>(true) : nullptr;
}

void Player::ShowProgress(GameManager& gm, float fill) {
  eng::Image* image = GameManager::GaugeFill(gm.gaugeLocation.Get());
  if (!image) return;  // the stage tests' scene has no progress bar
  image->SetFillAmount(fill);
  const float f = image->FillAmount();  // held in 0..1
  auto rect = [](const eng::Ref<eng::Object>& o) { return o ? o->GetComponent<eng::RectTransform>() : nullptr; };
  eng::RectTransform* point = rect(gm.locationPoint);
  eng::RectTransform* start = rect(gm.locationGaugeStart);
  eng::RectTransform* end = rect(gm.locationGaugeEnd);
  if (point && start && end) {
    const float S = start->anchoredPosition.x;
    const float E = end->anchoredPosition.x;
    // The floor applies to the marker only, not to the bar's fill. With S 100 and E 300, a fill of
    // 0.02 puts the marker at 100 + 200 * 0.06 = 112, and a fill of 0.5 at 200.
    point->anchoredPosition.x = S + (E - S) * std::max(f, fstartposgauge);
  }
}

eng::Rigidbody& Player::Body() {
  eng::Rigidbody* body = rigidbody.Get();
  if (!body) rigidbody = body = GetComponent<eng::Rigidbody>();
  return eng::Wired(body, "the player's Rigidbody");
}

void Player::OnStep() {
  DataMgr* data = DataMgr::Of(GetWorld());
  GameManager* gm = GameManager::Of(GetWorld());
  if (!data || !gm || data->iGameState != GAMESTATE::PLAY) return;
  eng::Object& self = GetObject();
  // The fall's speed limit.
  eng::Rigidbody& body = Body();
  const eng::Vec3 v = body.Velocity();
  const float speed = v.Length();
  // Scaling the whole vector keeps the direction of the fall: at speed 30 with a limit of 20, each
  // component is multiplied by 2/3. The test for speed above 0 keeps the division valid.
  if (speed > gm->fmaxSpeed && speed > 0) body.SetVelocity(v * (gm->fmaxSpeed / speed));
  // The progress bar: 0 at the wall top, 1 at the floor.
  const float H = gm->WallHeight();
  const float y = self.Position().y;
  const float denominator = H - gm->fBaseHeight;
  // With H 300 and fBaseHeight 20, a player at y 160 gives 140 / 280 = 0.5. The bar is full at
  // fBaseHeight, not at y 0, and a wall exactly as high as the base shows an empty bar instead of
  // dividing by zero.
  ShowProgress(*gm, denominator != 0 ? (H - y) / denominator : 0.0f);
  // The character stays between the wall's sides.
  eng::Vec3 p = self.Position();
  if (p.x < -gm->fClampX || p.x > gm->fClampX) {
    p.x = eng::Clamp(p.x, -gm->fClampX, gm->fClampX);
    self.SetPosition(p);
  }
  // Near the floor the character turns upright for the landing.
  if (p.y < 30) {
    // Repeated on every step below y 30, so it overrides the face-down pitch of 90 that a branch
    // hit or coReplay gives the model.
    if (eng::Object* model = objCharacter.Get()) model->SetLocalEulerAngles({0, 180, 0});
  }
}

void Player::OnContactEnter(const eng::Contact& contact) {
  eng::Object* c = contact.object;
  if (!c) return;
  DataMgr* data = DataMgr::Of(GetWorld());
  GameManager* gm = GameManager::Of(GetWorld());
  if (!data || !gm) return;
  eng::Object* model = objCharacter.Get();
  eng::Animator* anim = ModelAnimator();
  PlayerFSM& fsm = Fsm();
  Obstacle* obstacle = c->CompareTag("OBSTACLE") ? c->GetComponent<Obstacle>() : nullptr;
  if (obstacle && obstacle->bColl) {  // a solid obstacle: a branch or a saw
    if (obstacle->iType == OBSTACLETYPE::WOOD) {
      Play(data->sound_woodbump);
      gm->GaugeDown(data->fBranchDamage);
      if (model) model->SetLocalEulerAngles({90, 180, 0});
      BreakActiveBranches(*obstacle, *gm);
      // The branch object stays in the scene while it blinks and is deactivated by the routine at
      // the end.
      StartRoutine(RepeatScale(c));
    } else if (obstacle->iType == OBSTACLETYPE::SAW) {
      Play(data->sound_sawhit);
      gm->GaugeDown(data->fSawDamage);
      // The CRASH routine waits for the clip's normalized time to pass 1, so the animator has to
      // be running at normal speed.
      if (anim) anim->speed = 1;
      fsm.SetState(CHARCTERSTATE::CRASH);
      Body().SetKinematic(true);
      Body().SetConstraints(eng::RigidbodyConstraints::FreezeAll);
      gm->GameFail();
    }
    obstacle->bColl = false;  // an obstacle acts on the first solid contact only
    if (model) model->SetLocalPosition({0, 0, 0});
  } else if (!(obstacle && obstacle->bColl) && !gm->bArriveFloor && data->iGameState == GAMESTATE::PLAY && c->CompareTag("FLOOR")) {  // the landing
    // Set first in the landing, since the condition above tests it: further floor contacts cannot
    // start the landing again.
    gm->bArriveFloor = true;
    eng::Object& camera = eng::Wired(gm->playCamera.Get(), "the GameManager's playCamera");
    eng::Wired(camera.GetComponent<CameraFollow>(), "the play camera's CameraFollow").behindPosition =
        gm->vPlayLandingCameraBehingPostion;
    fsm.SetState(CHARCTERSTATE::WINPOSE);
    if (model) model->SetLocalPosition({0, 0, 0});
    SetActive(gm->monsterHands, false);
    gm->ActionAxe();
  }
  // Stands outside the chain above, so cut pieces are removed in any game state, after the landing
  // too.
  if (c->CompareTag("TRASH")) GetWorld().Destroy(c);
}

void Player::OnTriggerEnter(eng::Collider& other) {
  eng::Object* c = &other.GetObject();
  DataMgr* data = DataMgr::Of(GetWorld());
  GameManager* gm = GameManager::Of(GetWorld());
  if (!data || !gm) return;
  if (c->CompareTag("OBSTACLE")) {
    if (Obstacle* obstacle = c->GetComponent<Obstacle>()) {
      switch (obstacle->iType) {
        case OBSTACLETYPE::STAR:
        case OBSTACLETYPE::SPEICALSTAR: {
          const gauge_rules::StarPickup pickup =
              gauge_rules::PickUp(obstacle->iType, data->fGetStarAxeMount, data->fGetSpecialStarAxeMount);
          Play(data->sound_getstar);
          gm->iGetStarCount += pickup.iStars;
          eng::Wired(gm->txtGetStarCount.Get(), "the GameManager's txtGetStarCount").text = std::to_string(gm->iGetStarCount);
          gm->GetStarsAxeMount(pickup.fAxeMount);
          if (pickup.bRestartEffect) {
            SetActive(gm->effGetStars, false);  // restarts the pick-up effect
            SetActive(gm->effGetStars, true);
          }
          if (gm->bPowerMax && gm->starShatter.Valid()) {
            // Smashed rather than collected: the star bursts into flecks, a little towards the
            // camera so that they fly clear of the character.
            GetWorld().Instantiate(gm->starShatter)->SetPosition(c->Position() + kShatterOffset);
          }
          // The star is deactivated, not destroyed, so a pooled one counts as free for TakeStars
          // again.
          c->SetActive(false);
          break;
        }
        // As triggers, branches and saws break without costing any gauge or failing the stage,
        // unlike the solid contacts in OnContactEnter. They also vanish at once instead of
        // blinking.
        case OBSTACLETYPE::WOOD:
          Play(data->sound_woodbump);
          BreakActiveBranches(*obstacle, *gm);
          c->SetActive(false);
          break;
        case OBSTACLETYPE::SAW:
          Play(data->sound_sawhit);
          ShowHit(*obstacle, *gm);
          if (eng::Object* saw = obstacle->objSaw.Get()) BreakHook::JustBreak(*saw, 0);  // none in the stage tests' saws
          c->SetActive(false);
          break;
        default:
          break;  // a hand trap acts through its own trigger
      }
    }
  }
  if (c->CompareTag("MONSTERHAND")) {
    eng::Object& self = GetObject();
    eng::Rigidbody& body = Body();
    // The grab holds the player still: a kinematic body is not moved by forces or gravity.
    // coReplay has to undo both this and the frozen constraints.
    body.SetKinematic(true);
    eng::Vec3 p = self.Position();
    self.SetPosition({p.x, p.y, 5});
    body.SetConstraints(eng::RigidbodyConstraints::FreezeAll);
    gm->GaugeDown(data->fMonsterHandDamage);
    // An axe index of 2 or less ends the run here; from 3 up the player breaks free through
    // coReplay.
    if (gm->iAxeIndex < 3) {
      gm->GameFail();
    } else {
      StartRoutine(coReplay());
    }
  }
}

eng::Routine Player::RepeatScale(eng::Ref<eng::Object> panel) {
  float clock = 0;
  float elapsed = 0;
  constexpr float kBlinkSpeed = 20;
  for (;;) {
    const float dt = GetWorld().DeltaTime();
    elapsed += dt;
    clock += kBlinkSpeed * dt;
    // Looked up anew each frame, because the panel may be destroyed between two frames; the blink
    // then just ends.
    eng::Object* p = panel.Get();
    if (!p) co_return;
    // The sine's period is 2 * pi / 20, about 0.31 s, so the panel is hidden and shown for about
    // 0.16 s each, starting hidden.
    p->SetActive(!(std::sin(clock) > 0));
    if (elapsed > 0.9f) {
      // Needed because the blink can stop on a visible phase: at 0.9 s the clock is 18 and sin(18)
      // is negative, which shows the panel.
      p->SetActive(false);
      co_return;
    }
    co_await eng::NextFrame();
  }
}

eng::Routine Player::coReplay() {
  GameManager* gm = GameManager::Of(GetWorld());
  PlayerFSM& fsm = Fsm();
  // Set free of the hands: lands, is thrown back up the wall, and falls on.
  if (eng::Animator* anim = ModelAnimator()) anim->speed = 1;
  fsm.SetState(CHARCTERSTATE::LANDING);
  co_await eng::Seconds(1.5f);
  // Only the kinematic flag is lifted here. The constraints stay at FreezeAll until the second
  // wait is over, 3 s after the routine began.
  Body().SetKinematic(false);
  // Fetched again because the manager may have gone during the wait.
  gm = GameManager::Of(GetWorld());
  if (gm) StartRoutine(gm->MoveJump());
  fsm.SetState(CHARCTERSTATE::CRASH);
  if (gm) SetActive(gm->monsterHands, false);
  co_await eng::Seconds(1.5f);
  // CRASH moves on to FLYING by itself when its clip ends, so CUT is set here whichever of the two
  // is current.
  fsm.SetState(CHARCTERSTATE::CUT);
  // Frees movement along x and y only: depth and rotation stay locked for the rest of the fall.
  Body().SetConstraints(eng::RigidbodyConstraints::FreezePositionZ | eng::RigidbodyConstraints::FreezeRotation);
  if (eng::Object* m = objCharacter.Get()) m->SetLocalEulerAngles({90, 180, 0});
}
