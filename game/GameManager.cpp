/*
 * Brings a stage to its starting state and breaks off a run. Control enters through OnFirstFrame:
 * StartSetting fixes the start positions and ends in ResumeReachedStage, which calls SetPlayStage
 * when the saved progress lies ahead. iCurStage is the running count shown to the player, while
 * SetPlayStage and its steps take the reduced number from EffectiveStage, which indexes DataMgr's
 * obstacle records (ltStage), wall records (ltStage2) and live instances (stageObstacles). The
 * wall's scale y holds the height from which the character, camera and giant are placed, so it
 * must be set before them.
 */
#include "game/GameManager.h"

#include "engine/anim/Animator.h"
#include "engine/anim/LegacyAnimation.h"
#include "engine/core/Log.h"
#include "engine/core/Wired.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleEmitter.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/CameraFollow.h"
#include "game/DataMgr.h"
#include "game/GameRun.h"
#include "game/GameServices.h"
#include "game/Maptools.h"
#include "game/Monster.h"
#include "game/MonsterFSM.h"
#include "game/Obstacle.h"
#include "game/ObstacleBuild.h"
#include "game/Player.h"
#include "game/PlayerFSM.h"
#include "game/GameText.h"
#include "game/GameUtil.h"
#include "sound/SoundManager.h"

GameManager* GameManager::Of(eng::World& world) { return GameRun::Of(world).Manager(); }

// Registers with the world's GameRun, which is where Of looks the manager up.
void GameManager::OnCreate() { GameRun::Of(GetWorld()).SetManager(this); }

void GameManager::OnDestroy() {
  GameRun& run = GameRun::Of(GetWorld());
  // Clears the registration only while it still points here, so a manager registered later is not
  // wiped out by the end of an older one.
  if (run.Manager() == this) run.SetManager(nullptr);
}

DataMgr& GameManager::Data() const { return eng::Wired(DataMgr::Of(GetWorld()), "the world's DataMgr"); }

Maptools& GameManager::Tools() const { return eng::Wired(Maptools::Of(GetWorld()), "the world's Maptools"); }

// Like the other accessors here, looks its target up on every call and keeps no pointer, so a
// reference rewired by the scene takes effect at once. The component accessors go through this
// one, so a missing object is reported before a missing component.
eng::Object& GameManager::PlayerObject() const { return eng::Wired(player.Get(), "GameManager.player"); }

Player& GameManager::PlayerControl() const {
  return eng::Wired(PlayerObject().GetComponent<Player>(), "the Player of GameManager.player");
}

PlayerFSM& GameManager::PlayerStates() const {
  return eng::Wired(PlayerObject().GetComponent<PlayerFSM>(), "the PlayerFSM of GameManager.player");
}

eng::Rigidbody& GameManager::PlayerBody() const {
  return eng::Wired(PlayerObject().GetComponent<eng::Rigidbody>(), "the Rigidbody of GameManager.player");
}

eng::Object& GameManager::MonsterObject() const { return eng::Wired(monster.Get(), "GameManager.monster"); }

MonsterFSM& GameManager::MonsterStates() const {
  return eng::Wired(MonsterObject().GetComponent<MonsterFSM>(), "the MonsterFSM of GameManager.monster");
}

eng::Rigidbody& GameManager::MonsterBody() const {
  return eng::Wired(MonsterObject().GetComponent<eng::Rigidbody>(), "the Rigidbody of GameManager.monster");
}

eng::Object& GameManager::PlayCameraObject() const { return eng::Wired(playCamera.Get(), "GameManager.playCamera"); }

CameraFollow& GameManager::PlayCameraFollow() const {
  return eng::Wired(PlayCameraObject().GetComponent<CameraFollow>(), "the CameraFollow of GameManager.playCamera");
}

void GameManager::OnFirstFrame() {
  // The play cycle of the balance file (3 when it gives none, as the shipped one).
  iCycleStage = Data().iCycleStage;
  // Start: the analytics first, then the scene's own set-up.
  GameRun::Of(GetWorld()).Services().InitializeAnalytics();
  // Must follow the reading of iCycleStage: the last step of StartSetting reduces the reached
  // stage by that cycle.
  StartSetting();
}

void GameManager::SetActive(const eng::Ref<eng::Object>& object, bool active) {
  game_util::SetActive(object, active);
}

// Gives null for a missing gauge, one without children, or a first child without an Image; callers
// test the result before setting the fill.
eng::Image* GameManager::GaugeFill(eng::Object* gauge) {
  if (!gauge || gauge->ChildCount() == 0) return nullptr;
  return gauge->GetChild(0)->GetComponent<eng::Image>();
}

// Needs no conversion, because SetWallHeight writes the record's height straight into the scale: a
// record of 300 gives scale y 300 and height 300.
float GameManager::WallHeight() const {
  const eng::Object* wall = objWall.Get();
  return wall ? wall->LocalScale().y : 0.0f;
}

void GameManager::PlaySound(const std::string& key) { game_util::PlaySound(key); }

// Looks through the children of effParent for a burst that is not playing and reuses it at the new
// place. An effect that already sits under effParent skips the search and is simply switched on.
void GameManager::ShowHitEffect(eng::Object& effect) {
  eng::Object* parent = effParent.Get();
  if (parent && effect.Parent() != parent) {
    for (int i = 0; i < parent->ChildCount(); ++i) {
      eng::Object* spare = parent->GetChild(i);
      if (spare == &effect || spare->IsDestroying()) continue;
      const auto* emitter = spare->GetComponent<eng::ParticleEmitter>();
      // A spare is free when it is inactive or its emitter has finished; a child without an
      // emitter is never taken.
      if (!emitter || (spare->ActiveSelf() && emitter->IsAlive())) continue;
      spare->SetPosition(effect.Position());
      spare->SetRotation(effect.Rotation());
      spare->SetActive(false);  // restarts the burst
      spare->SetActive(true);
      // The passed effect stays with its owner, untouched, since the spare has played in its
      // place.
      return;
    }
  }
  // Reached with every burst busy: if three are playing, this one joins them as the fourth and can
  // serve as a spare for later hits.
  effect.SetParent(parent, true);
  effect.SetActive(true);
}

// With a cycle of 3, iCurStage 7 gives stage 1 and iCurStage 3 gives stage 0 again. A cycle of 0
// must be caught first, as the remainder by zero is undefined; -1 keeps play on stage 0.
int GameManager::EffectiveStage() const {
  if (iCycleStage == 0) return iCurStage;
  if (iCycleStage == -1) return 0;
  return iCurStage % iCycleStage;  // truncated toward zero, as C++ does
}

// Works in a fixed order: old instances go, new ones are made, the star pools are released, and
// only then is each obstacle configured. The instances and the records run in parallel, so index k
// means the same obstacle in both.
void GameManager::SettingObstacles(int tstage) {
  DataMgr* data = &Data();
  // An unknown stage returns before anything is touched, so the instances already built stay as
  // they were.
  if (tstage < 0 || tstage >= static_cast<int>(data->ltStage.size())) {
    eng::Log::Error("SettingObstacles: no stage " + std::to_string(tstage));
    return;
  }
  const std::size_t s = static_cast<std::size_t>(tstage);
  // Grows to the full number of stages at once; since tstage was checked against that number,
  // index s is valid afterwards.
  if (data->stageObstacles.size() <= s) data->stageObstacles.resize(data->ltStage.size());
  auto& instances = data->stageObstacles[s];
  const auto& records = data->ltStage[s];

  // Switched off before being destroyed, so the old obstacles are out of play whenever the
  // destruction itself completes.
  for (auto& ref : instances) SetActive(ref, false);
  eng::Log::Info("ltStage Count==" + std::to_string(records.size()));  // tests match this line
  eng::World& world = GetWorld();
  for (auto& ref : instances) world.Destroy(ref.Get());
  instances.clear();
  // A record without a template keeps an empty slot, so instance k still belongs to record k.
  for (const Item& r : records) instances.emplace_back(obstacle_build::Make(world, r));

  // The whole pool is released before any star is handed out, so a rebuild of the same stage
  // hands the same stars to the same obstacles.
  for (auto& star : stars) SetActive(star, false);
  // The editor's pool too: the stage built at launch took its stars from there.
  for (auto& star : Tools().dummyStars) SetActive(star, false);
  eng::Log::Info("stageObstacles Count==" + std::to_string(instances.size()));  // tests match this line

  for (std::size_t k = 0; k < instances.size(); ++k) {
    eng::Object* instance = instances[k].Get();
    Obstacle* obstacle = instance ? instance->GetComponent<Obstacle>() : nullptr;
    // Skips the empty slots left by records without a template, while k goes on counting so that
    // iIndex still matches the record.
    if (!obstacle) continue;
    const Item& r = records[k];
    obstacle->bColl = true;
    instance->SetActive(true);
    obstacle->iIndex = static_cast<int>(k);
    if (r.iObstacleType == OBSTACLETYPE::WOOD) {
      obstacle_build::SetBoxTrigger(*instance, false);
      obstacle_build::ConfigureBranch(*instance, *obstacle);
    } else if (obstacle->iType == OBSTACLETYPE::SAW) {
      obstacle_build::SetBoxTrigger(*instance, false);
      obstacle_build::ConfigureSaw(*instance, *obstacle, r);
    } else if (obstacle->iType == OBSTACLETYPE::STAR) {
      obstacle_build::TakeStars(*obstacle, stars, r.iObstacleCount);
    } else if (obstacle->iType == OBSTACLETYPE::HAND) {
      // Sets the hand's box to its play size; the editor view has a different one,
      // collBoxEditHand.
      obstacle_build::SetBoxSize(*instance, collBoxOriHand);
      obstacle->bHandReady = false;
    }
  }
}

void GameManager::SetRanChar() {
  Maptools* tools = &Tools();
  // Guards the fixed indices 0 and 1 used below.
  eng::ExpectWired(tools->flyChars.size() >= 2, "the scene holder's two character models (Maptools.flyChars)");
  tools->iflychar = GetWorld().Rng().Range(0, 2);
  SetActive(tools->flyChars[0], false);
  SetActive(tools->flyChars[1], false);
  const eng::Ref<eng::Object>& model = tools->flyChars[static_cast<std::size_t>(tools->iflychar)];
  SetActive(model, true);
  // The chosen model brings its own axes and lightning effect, which are copied into the shared
  // slots axes and effLightningOrbBlue, so other code need not know which model is in use.
  const auto& source = tools->iflychar != 0 ? char1Axes : char0Axes;
  for (std::size_t k = 0; k < axes.size(); ++k) {
    // The old axe is hidden before its slot is overwritten; afterwards axes no longer refers to it
    // and it could stay visible. When source is shorter than axes, the remaining slots keep their
    // old, now hidden, entries.
    SetActive(axes[k], false);
    if (k < source.size()) axes[k] = source[k];
  }
  SetActive(effLightningOrbBlue, false);
  effLightningOrbBlue = tools->iflychar != 0 ? effLightningOrbBlue1 : effLightningOrbBlue0;
  if (!axes.empty()) SetActive(axes[0], true);
  PlayerControl().SetCharacter(model);
  // PlacePlayer turned the model that was current at that time; the one picked here needs the same
  // turn.
  if (eng::Object* m = model.Get()) m->SetLocalEulerAngles({0, 180, 0});
}

// Relies on StartSetting having filled in the start positions and camera offsets. The order
// matters: SetWallHeight supplies H for every placement after it, and the player is placed before
// the camera, which StartSetting makes its child, because moving the parent later would drag the
// camera along. Without records for tstage the set-up still runs on, with errors logged and the
// wall's present height.
void GameManager::SetPlayStage(int tstage) {
  ResetViews();
  ReleasePlayerBody();
  ClearLastRunDebris();
  SettingObstacles(tstage);
  ResetAxes();
  ResetRunFlags();
  ResetStagePanels();
  const float H = SetWallHeight(tstage);
  iWallStage = tstage;
  PlacePlayer(H);
  PlacePlayCamera(H);
  PlaceGiant(H);
  ResetStarCount();
  PlaceGiantHandsAndHouse(H, tstage);
  PlaceWarningGuides(H);
  SetRanChar();
  StopWarnings();
}

void GameManager::ResetViews() {
  PlayCameraFollow().behindPosition = vPlayCameraBehingPostion;
  for (auto* r : {&panelAlert, &effWavePortalGold, &endCamera, &failCamera}) SetActive(*r, false);
  SetActive(playCamera, true);
  for (auto* r : {&uiAxeGauge, &panelResult, &panelCompleted, &panelEffCompleted}) SetActive(*r, false);
}

// Hands the body back to physics, free to move in x and y only: depth and all rotation stay
// locked.
void GameManager::ReleasePlayerBody() {
  eng::Rigidbody& body = PlayerBody();
  body.SetKinematic(false);
  body.SetConstraints(eng::RigidbodyConstraints::FreezePositionZ | eng::RigidbodyConstraints::FreezeRotation);
}

void GameManager::ClearLastRunDebris() {
  // What the last run left lying about goes before the new one is built: its fragments and the
  // chop's branch pieces, which would otherwise hold the character up above the floor.
  debris.Clear(GetWorld());
  for (auto& piece : branchCrashes) GetWorld().Destroy(piece.Get());
  branchCrashes.clear();
}

void GameManager::ResetAxes() {
  for (auto& a : axes) SetActive(a, false);
  for (auto& a : failAxes) SetActive(a, false);
  SetActive(failAxe, false);
  if (!failAxes.empty()) SetActive(failAxes[0], true);
  if (!axes.empty()) SetActive(axes[0], true);
  SetActive(effAxefullGauge, false);
}

void GameManager::ResetRunFlags() {
  bPowerMax = false;
  bArriveFloor = false;
  SetActive(effLightningOrbBlue, false);
  bMonsterDrop = false;
  // The last run's countdown ended is not this run's: a failure during the fall must not read
  // as out of time (the chop's set-up clears it again as before).
  bCountDownEnd = false;
}

void GameManager::ResetStagePanels() {
  // Shows the running count, not the reduced stage: with a cycle of 3, iCurStage 7 reads 8 while
  // stage 1 is built.
  if (eng::Label* l = txtStage.Get()) l->text = std::to_string(iCurStage + 1);
  SetActive(panelTuto, true);
  SetActive(panelTap, false);
  SetActive(gaugeAxeAttackCount, false);
  SetActive(gaugeLocation, true);
  if (eng::Image* fill = GaugeFill(gaugeAxePower.Get())) fill->SetFillAmount(0);
  // The progress bar starts at the top again, not where the last run left it.
  PlayerControl().ShowProgress(*this, 0);
}

// Changes y and z of the scale and keeps x. Without a wall record the wall stays as it is, and its
// present height is returned.
float GameManager::SetWallHeight(int tstage) {
  const DataMgr& data = Data();
  const bool hasWall = tstage >= 0 && tstage < static_cast<int>(data.ltStage2.size());
  eng::Object& wall = eng::Wired(objWall.Get(), "GameManager.objWall");
  if (hasWall) {
    const eng::Vec3 s = wall.LocalScale();
    wall.SetLocalScale({s.x, static_cast<float>(data.ltStage2[static_cast<std::size_t>(tstage)].ltWallHeight), fWallZ});
  } else {
    eng::Log::Error("SetPlayStage: no wall record for stage " + std::to_string(tstage));
  }
  return WallHeight();
}

void GameManager::PlacePlayer(float H) {
  eng::Object& playerObj = PlayerObject();
  PlayerStates().SetState(CHARCTERSTATE::LANDING);
  // Only x and z come from the stored start position; its y gives way to the wall's height.
  // PlaceGiant does the same.
  playerObj.SetPosition({vPlayerFirstPos.x, H, vPlayerFirstPos.z});
  playerObj.SetLocalScale({1, 1, 1});
  Player& control = PlayerControl();
  // The model may still be missing: SetRanChar, the last step of a set-up, picks it.
  if (eng::Object* model = control.objCharacter.Get()) {
    model->SetLocalEulerAngles({0, 180, 0});
    model->SetLocalPosition({0, 0, 0});
  }
  if (auto* anim = control.ModelAnimator()) anim->speed = 1;  // none on a model without animation
}

void GameManager::PlacePlayCamera(float H) {
  PlayCameraFollow().bMovable = false;
  // With a wall of 300 and the default vPlayCamera.y of 29, the camera starts at 300 + 15 + 29 =
  // 344.
  PlayCameraObject().SetPosition({vPlayCamera.x, H + 15 + vPlayCamera.y, vPlayCamera.z});
}

void GameManager::PlaceGiant(float H) {
  eng::Object& monsterObj = MonsterObject();
  MonsterStates().SetState(CHARCTERSTATE::WALK);
  obstacle_build::SetBoxSize(monsterObj, vMonsterCollNorSize);
  monsterObj.SetPosition({vMonsterPos.x, H, vMonsterPos.z});
  monsterObj.SetLocalEulerAngles({0, 180, 0});
  // Locks the giant completely, so physics cannot move it from its place on the wall.
  MonsterBody().SetConstraints(eng::RigidbodyConstraints::FreezeAll);
}

void GameManager::ResetStarCount() {
  iAxeIndex = 0;
  fGetStarAxeBaseMount = 0;
  iGetStarCount = 0;
  if (eng::Label* l = txtGetStarCount.Get()) l->text = std::to_string(iGetStarCount);
}

void GameManager::PlaceGiantHandsAndHouse(float H, int tstage) {
  eng::Object& hands = eng::Wired(monsterHands.Get(), "GameManager.monsterHands");
  hands.SetPosition({0, H + 100, -1});
  hands.SetActive(true);
  const DataMgr& data = Data();
  eng::Object& house = eng::Wired(objMonsterHouse.Get(), "GameManager.objMonsterHouse");
  // The house takes its height from the record, the same value SetWallHeight gave the wall;
  // without a record it stays where it is.
  if (tstage >= 0 && tstage < static_cast<int>(data.ltStage2.size())) {
    eng::Vec3 p = house.Position();
    p.y = static_cast<float>(data.ltStage2[static_cast<std::size_t>(tstage)].ltWallHeight);
    house.SetPosition(p);
  }
}

void GameManager::PlaceWarningGuides(float H) {
  for (auto& guide : warningGuides) {
    eng::Object* g = guide.Get();
    if (!g) continue;
    g->SetActive(false);
    g->SetLocalScale({g->LocalScale().x, H, 1});
    eng::Vec3 p = g->Position();
    // Centred at half the height to match the scale set above: for H 300 the centre lies at 150,
    // so a guide one unit tall about its origin spans 0 to 300.
    g->SetPosition({p.x, H * 0.5f, p.z});
  }
}

void GameManager::StopWarnings() {
  SetActive(imgWarning, false);
  StopRoutine(coroutineWarning);
  StopRoutine(coroutineWarning1);
}

void GameManager::StartSetting() {
  SetActive(playCamera, true);
  SetActive(Tools().maptoolCamera, false);
  SetActive(canvasEdit, false);
  SetActive(canvasInGame, true);
  SetActive(panelTuto, true);
  if (eng::Label* l = txtStage.Get()) l->text = std::to_string(iCurStage + 1);
  SetActive(moveGuides[0], false);
  SetActive(moveGuides[1], false);
  if (eng::Object* icon = aniAxeIcon.Get()) {
    if (auto* anim = icon->GetComponent<eng::LegacyAnimation>()) anim->Stop();
  }
  vMonsterPos = {-5, 300, 19};
  vPlayerFirstPos = {-4.5f, 300, 11};
  vMonsterCollNorSize = {3, 5, 3};
  vMonsterCollDropSize = {1, 1, 1};
  vMonsterDropPos = {-5, 150, -9};
  vFailCameraPos = eng::Wired(failCamera.Get(), "GameManager.failCamera").Position();
  vPlayCameraBehingPostion = {7, 20, -30};
  vPlayLandingCameraBehingPostion = {7, 45, -40};
  if (eng::Image* fill = GaugeFill(gaugeLocation.Get())) fill->SetFillAmount(0);
  if (eng::Image* fill = GaugeFill(gaugeAxePower.Get())) fill->SetFillAmount(0);
  SetActive(failAxe, false);
  if (!failAxes.empty()) SetActive(failAxes[0], true);
  // Read from the wall as it stands now; if ResumeReachedStage then sets up another stage,
  // SetPlayStage places everything again at the new height.
  const float H = WallHeight();
  MonsterStates().SetState(CHARCTERSTATE::WALK);
  MonsterObject().SetPosition({vMonsterPos.x, H, vMonsterPos.z});
  eng::Wired(monsterHands.Get(), "GameManager.monsterHands").SetPosition({vMonsterPos.x, H + 100, vMonsterPos.z});
  PlayerObject().SetPosition({vPlayerFirstPos.x, H, vPlayerFirstPos.z});
  eng::Object& camera = PlayCameraObject();
  camera.SetPosition({vPlayCamera.x, H + 15 + vPlayCamera.y, vPlayCamera.z});
  // Attached only after both have been placed, so the player's move does not shift the camera.
  camera.SetParent(&PlayerObject(), true);
  // The guides mark the steering limits, at x -10 and 10 with the default fClampX.
  if (eng::Object* g = moveGuides[0].Get()) g->SetPosition({-fClampX, 0, 0});
  if (eng::Object* g = moveGuides[1].Get()) g->SetPosition({fClampX, 0, 0});
  GameServices& services = GameRun::Of(GetWorld()).Services();
  if (!services.IsAttributionInitialized()) services.InitializeAttribution();
  ResumeReachedStage();
}

void GameManager::ResumeReachedStage() {
  DataMgr* data = &Data();
  ShowReachedStage(data->iReachedStage);
  if (data->iReachedStage <= iCurStage) return;
  // The first stage is already on the wall (the scene holder built it): put it away as the next
  // stage button does, then set up the reached one.
  const int built = EffectiveStage();
  if (built >= 0 && built < static_cast<int>(data->stageObstacles.size())) {
    for (auto& ref : data->stageObstacles[static_cast<std::size_t>(built)]) SetActive(ref, false);
  }
  for (auto& star : stars) SetActive(star, false);
  iCurStage = data->iReachedStage;
  eng::Log::Info("resuming at the reached stage " + std::to_string(iCurStage + 1));
  SetPlayStage(EffectiveStage());
}

void GameManager::ShowReachedStage(int reached) {
  if (eng::Label* l = txtReachedStage.Get()) {
    l->text = game_text::Format(game_text::kReachedStage, std::to_string(reached + 1));
  }
}

// Leaves the wall, the obstacles and the fragments standing; SetPlayStage deals with those.
// Routines are stopped on this component, Player and Monster but not on the two state machines:
// their FSMMain loop has to keep running, or the SetState calls here would start no new state
// routine.
void GameManager::StopRun() {
  Data().iGameState = GAMESTATE::IDLE;
  StopAllRoutines();
  CancelInvoke();
  bArriveFloor = false;
  bCountDownEnd = false;
  bMonsterDrop = false;
  PlayerControl().StopAllRoutines();
  // A state routine left running would start the descent later (the start jump's end).
  PlayerStates().SetState(CHARCTERSTATE::LANDING);
  // Takes away the speed of a fall in progress, which stopping the routines does not do.
  PlayerBody().SetVelocity({0, 0, 0});
  eng::Wired(MonsterObject().GetComponent<Monster>(), "the Monster of GameManager.monster").StopAllRoutines();
  MonsterStates().SetState(CHARCTERSTATE::WALK);
  MonsterBody().SetConstraints(eng::RigidbodyConstraints::FreezeAll);
  for (auto* r : {&panelTap, &panelResult, &panelFailure, &panelCompleted, &panelEffCompleted, &panelFalltoEscape,
                  &panelAlert, &uiAxeGauge, &gaugeAxeAttackCount, &imgWarning, &effWavePortalGold, &effAxefullGauge,
                  &effLightningOrbBlue, &endCamera, &failCamera}) {
    SetActive(*r, false);
  }
  for (auto& guide : warningGuides) SetActive(guide, false);
  if (eng::Image* num = imgCountDownNum.Get()) num->GetObject().SetActive(false);
  if (SoundManager::CheckInstance()) SoundManager::Instance()->BeforePlayBgm();  // every sound stops; the music goes on
}
