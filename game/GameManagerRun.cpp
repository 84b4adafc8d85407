// The run: tap to start, the hop off the wall, steering, the axe gauge, the giant's hand attack,
// the warning blinks and the tuning sliders.
#include <cmath>

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Wired.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "game/CameraFollow.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/GameUtil.h"
#include "game/GaugeRules.h"
#include "game/Obstacle.h"
#include "game/ObstacleBuild.h"
#include "game/Player.h"
#include "game/PlayerFSM.h"

namespace {

// Carries the player from the start tap through the fall. The tap places player, monster and
// guides by the wall's height and starts the hop routine; from then on OnStep picks the frame's
// work from DataMgr's game state, steering in PLAY and chopping in LANDING until the countdown
// ends. Stars raise fGetStarAxeBaseMount, which chooses the axe and, when full, turns branches and
// saws into triggers; GaugeDown lowers it and turns those triggers off. A hand attack takes two
// calls in order: ShowWarning stores the side in iMonsterHandLR, and SwingMonsterHand strikes on
// that side.
eng::Animator* ModelAnimatorOf(eng::Object* playerObj) {
  Player* p = playerObj ? playerObj->GetComponent<Player>() : nullptr;
  return p ? p->ModelAnimator() : nullptr;
}

}  // namespace

void GameManager::BtnTapToStart() {
  DataMgr* data = &Data();
  PlaySound(data->sound_button);
  SetActive(panelTuto, false);
  SetActive(panelFalltoEscape, true);
  iGetStarCount = 0;
  if (eng::Label* l = txtGetStarCount.Get()) l->text = std::to_string(iGetStarCount);
  PlayCameraFollow().bMovable = true;
  const float H = WallHeight();
  PlayerObject().SetPosition({vPlayerFirstPos.x, H, vPlayerFirstPos.z});
  PlayerStates().SetState(CHARCTERSTATE::STARTJUMP);
  StartRoutine(MoveJump());
  StartRoutine(ShowOffFallToEscape());
  MonsterObject().SetPosition({vMonsterPos.x, H, vMonsterPos.z});
  for (auto& guide : warningGuides) {
    eng::Object* g = guide.Get();
    if (!g) continue;
    g->SetLocalScale({g->LocalScale().x, H, 1});
    eng::Vec3 p = g->Position();
    g->SetPosition({p.x, H * 0.5f, p.z});
  }
  const int stage = iWallStage;  // the stage on the wall
  if (stage < 0 || stage >= static_cast<int>(data->stageObstacles.size())) return;
  for (auto& ref : data->stageObstacles[static_cast<std::size_t>(stage)]) {
    eng::Object* instance = ref.Get();
    Obstacle* obstacle = instance ? instance->GetComponent<Obstacle>() : nullptr;
    if (!obstacle) continue;
    if (obstacle->iType == OBSTACLETYPE::SAW) {
      SetActive(obstacle->guideBox, false);
    } else if (obstacle->iType == OBSTACLETYPE::HAND) {
      // The hand traps are invisible during the run; only the giant's own hands are seen.
      if (auto* renderer = instance->GetComponentInChildren<eng::MeshRenderer>(true)) renderer->SetEnabled(false);
      obstacle_build::SetBoxSize(*instance, collBoxOriHand);
    }
  }
}

eng::Routine GameManager::MoveJump() {
  const eng::Vec3 p = PlayerObject().Position();
  const eng::Vec3 target{p.x, p.y + 5, -1};
  constexpr float kSpeed = 20;
  for (;;) {
    eng::Object* playerObj = player.Get();
    if (!playerObj) co_return;
    const eng::Vec3 next = eng::MoveTowards(playerObj->Position(), target, kSpeed * GetWorld().DeltaTime());
    playerObj->SetPosition(next);
    if (eng::Distance(next, target) == 0) co_return;
    co_await eng::NextFrame();
  }
}

// Runs beside MoveJump: the panel opened by the tap stays for one second, then gives way to the
// axe gauge.
eng::Routine GameManager::ShowOffFallToEscape() {
  co_await eng::Seconds(1);
  SetActive(panelFalltoEscape, false);
  SetActive(uiAxeGauge, true);
}

void GameManager::SteerStep() {
  eng::Object* playerObj = &PlayerObject();
  const eng::Input& input = GetWorld().GetInput();
  // A press already held when steering starts (made during the start jump) is measured from
  // where the pointer is at the first frame of steering, not from an old reference point.
  if (input.PointerDown() || (input.PointerHeld() && !bSteerReference)) {
    const eng::Vec2 at = input.PointerPosition();
    lastMousePosition = {at.x, at.y, 0};
    bSteerReference = true;
  }
  if (input.PointerHeld()) {
    // Measured from the press and never reset while held: a joystick. The law moves dragX x
    // fSensity per frame of 1/60 s and is scaled by the frame time, so that the character covers
    // the same distance a second at any display rate (exactly the per-frame law at 60 Hz).
    dragX = input.PointerPosition().x - lastMousePosition.x;
    const float frames = GetWorld().DeltaTime() / kSteerFrameTime;
    eng::Vec3 p = playerObj->Position();
    p.x = eng::Clamp(p.x + dragX * fSensity * frames, -fClampX, fClampX);
    playerObj->SetPosition(p);
  }
}

void GameManager::OnStep() {
  debris.Expire(GetWorld(), GetWorld().Time());
  DataMgr* data = &Data();
  if (data->iGameState == GAMESTATE::PLAY) {
    SteerStep();
    return;
  }
  bSteerReference = false;  // the next steering takes its reference afresh
  if (data->iGameState == GAMESTATE::LANDING && !bCountDownEnd) {
    ChopStep();
  }
}

void GameManager::SetObstacleTriggers(bool trigger) {
  DataMgr* data = &Data();
  const int stage = iWallStage;
  if (stage < 0 || stage >= static_cast<int>(data->stageObstacles.size())) return;
  for (auto& ref : data->stageObstacles[static_cast<std::size_t>(stage)]) {
    eng::Object* instance = ref.Get();
    Obstacle* obstacle = instance ? instance->GetComponent<Obstacle>() : nullptr;
    if (!obstacle || (obstacle->iType != OBSTACLETYPE::WOOD && obstacle->iType != OBSTACLETYPE::SAW)) continue;
    obstacle_build::SetBoxTrigger(*instance, trigger);
  }
}

void GameManager::GetStarsAxeMount(float fgetstaraxemount) {
  if (fGetStarAxeBaseMount >= 1) return;  // a full gauge takes no more stars
  fGetStarAxeBaseMount = gauge_rules::AxeGaugeAfterStar(fGetStarAxeBaseMount, fgetstaraxemount);
  if (eng::Image* fill = GaugeFill(gaugeAxePower.Get())) fill->SetFillAmount(fGetStarAxeBaseMount);
  const int band = gauge_rules::AxeBand(fGetStarAxeBaseMount, fChangeAxeMount0, fChangeAxeMount1);
  DataMgr* data = &Data();
  const std::string axeUp = data->sound_axeup;
  auto selectAxe = [this](int index) {
    for (auto& a : axes) SetActive(a, false);
    for (auto& a : failAxes) SetActive(a, false);
    iAxeIndex = index;
    if (index < static_cast<int>(axes.size())) SetActive(axes[static_cast<std::size_t>(index)], true);
    if (index < static_cast<int>(failAxes.size())) SetActive(failAxes[static_cast<std::size_t>(index)], true);
  };
  if (band == 3) {  // the full gauge
    PlaySound(axeUp);
    SetActive(baseAxeIcon, false);
    SetActive(aniShowAxeIcon, true);
    if (eng::Object* icon = aniAxeIcon.Get()) {
      if (auto* anim = icon->GetComponent<eng::LegacyAnimation>()) anim->Play("Gauge_Max_effect");
    }
    selectAxe(3);
    SetActive(effAxefullGauge, true);
    SetActive(effLightningOrbBlue, true);
    bPowerMax = true;
    SetObstacleTriggers(true);  // branches and saws are smashed through
    if (auto* anim = ModelAnimatorOf(player.Get())) anim->speed = 3;
  } else if (band > 0) {  // band 1 or 2: the axe is selected again even when it stays
    PlaySound(axeUp);
    selectAxe(band);
  }
}

void GameManager::GaugeDown(float fdamage) {
  SetObstacleTriggers(false);  // branches and saws are solid again
  SetActive(aniShowAxeIcon, false);
  SetActive(baseAxeIcon, true);
  SetActive(effLightningOrbBlue, false);
  SetActive(effAxefullGauge, false);
  fGetStarAxeBaseMount = gauge_rules::AxeGaugeAfterHit(fGetStarAxeBaseMount, fdamage);
  if (eng::Image* fill = GaugeFill(gaugeAxePower.Get())) fill->SetFillAmount(fGetStarAxeBaseMount);
  if (auto* anim = ModelAnimatorOf(player.Get())) anim->speed = 1;
}

void GameManager::ShowWarning() {
  iMonsterHandLR = PlayerObject().Position().x >= 0 ? 1 : 0;
  StopRoutine(coroutineWarning);
  StopRoutine(coroutineWarning1);
  coroutineWarning = StartRoutine(BlinkImage());
  coroutineWarning1 = StartRoutine(BlinkImage2(warningGuides[static_cast<std::size_t>(iMonsterHandLR)]));
}

void GameManager::SwingMonsterHand(float fy) {
  const auto side = static_cast<std::size_t>(iMonsterHandLR);
  eng::Object& hands = eng::Wired(monsterHands.Get(), "GameManager.monsterHands");
  hands.SetActive(true);
  eng::Object* spawn = posMonsterSpawns[side].Get();  // a test scene may leave the spawns out
  hands.SetPosition({spawn ? spawn->Position().x : 0.0f, fArmDist + fy, -1.5f});
  SetActive(warningGuides[side], false);
  StopRoutine(coroutineWarning);
  StartRoutine(RotateObj(monsterHands));
  StopRoutine(coroutineWarning1);
}

eng::Routine GameManager::BlinkImage() {
  DataMgr* data = &Data();
  const std::string key = data->sound_warning;
  PlaySound(key);
  co_await eng::Seconds(0.5f);
  PlaySound(key);
  co_await eng::Seconds(0.5f);
  PlaySound(key);
}

// Shows the guide and the warning image together while sin(t) is positive, which is half of each
// cycle. With fwarningspeed = 20, t grows by 10 a second, so a cycle lasts about 0.63 seconds. It
// loops until stopped.
eng::Routine GameManager::BlinkImage2(eng::Ref<eng::Object> panel) {
  float t = 0;
  for (;;) {
    t += fwarningspeed * 0.5f * GetWorld().DeltaTime();
    const bool on = std::sin(t) > 0;
    SetActive(panel, on);
    SetActive(imgWarning, on);
    co_await eng::NextFrame();
  }
}

eng::Routine GameManager::BlinkImage1(eng::Ref<eng::Object> panel) {
  float t = 0;
  for (;;) {
    t += GetWorld().DeltaTime() * 20;
    if (std::sin(t) > 0) {
      // Asked for on every frame of a positive half-period; the sound's voices bound it.
      PlaySound(Data().sound_warning);
      SetActive(panel, true);
    } else {
      SetActive(panel, false);
    }
    co_await eng::NextFrame();
  }
}

// Swings the hands from 90 degrees down through 0 about their own x axis; at fhandspeed = 300 that
// takes 0.3 seconds. The end of the swing hides the warning image and shakes the camera.
eng::Routine GameManager::RotateObj(eng::Ref<eng::Object> panel) {
  if (eng::Object* p = panel.Get()) p->SetLocalEulerAngles({90, 0, 0});
  for (;;) {
    eng::Object* p = panel.Get();
    if (!p) co_return;
    p->Rotate({1, 0, 0}, -fhandspeed * GetWorld().DeltaTime(), eng::Space::Self);
    const float x = p->LocalEulerAngles().x;
    // Angles below 0 read back from the top of the circle, so a swing that reaches -5 shows as 355
    // and counts as finished.
    if (x > 270 && x < 360) {  // swung past 0
      // Snapping to identity removes the overshoot, which varies with the frame time.
      p->SetLocalRotation(eng::Quat::Identity());
      SetActive(imgWarning, false);
      if (eng::Object* camera = playCamera.Get()) eng::Tweens::Of(GetWorld()).ShakePosition(*camera, 0.8f, {0.5f, 0, 0});
      co_await eng::Seconds(0.1f);
      co_return;
    }
    co_await eng::NextFrame();
  }
}

void GameManager::SliderSwipe() {
  eng::Slider* slider = sliderSwipe.Get();
  if (!slider) return;
  fSensity = slider->Value() * kSwipeSliderScale;
  if (eng::Label* l = txtSwipe.Get()) l->text = game_util::FormatGrouped(fSensity, 4);
  eng::Log::Info(fmt::format("fSensity={}", fSensity));
}

// The label drops the fraction, so 12.9 shows as 12, while fmaxSpeed keeps it.
void GameManager::SliderSpeed() {
  eng::Slider* slider = sliderSpeed.Get();
  if (!slider) return;
  fmaxSpeed = slider->Value() * kSpeedSliderScale;
  if (eng::Label* l = txtSpeed.Get()) l->text = std::to_string(static_cast<int>(fmaxSpeed));
  eng::Log::Info(fmt::format("fmaxSpeed={}", fmaxSpeed));
}

// Both sliders follow the swipe slider's state, so they end up shown or hidden together even if
// they differed before. A missing swipe slider counts as hidden.
void GameManager::BtnShowNFSlider() {
  eng::Object* swipe = sliderSwipe ? &sliderSwipe->GetObject() : nullptr;
  eng::Object* speed = sliderSpeed ? &sliderSpeed->GetObject() : nullptr;
  const bool show = !(swipe && swipe->ActiveSelf());
  if (swipe) swipe->SetActive(show);
  if (speed) speed->SetActive(show);
}
