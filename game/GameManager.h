#pragma once
/// The conductor of a stage: set-up, the tap and the descent, the axe gauge, the giant's hand
/// attack, the chop with its countdown, the giant's drop, failure, next stage and retry.
///
/// [SECTION] index of the implementation:
///   GameManager.cpp       creation, first frame, stage set-up, obstacle build, character choice
///   GameManagerRun.cpp    tap to start, steering, axe gauge, hand attack, blinks, tuning sliders
///   GameManagerChop.cpp   chop set-up, taps, countdown, giant drop, failure, result buttons

#include <array>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Template.h"
#include "engine/ui/Sprite.h"
#include "game/DebrisKeeper.h"

namespace eng {
class Image;
class Label;
class Rigidbody;
class Slider;
}  // namespace eng
class CameraFollow;
class DataMgr;
class Maptools;
class MonsterFSM;
class Player;
class PlayerFSM;

class GameManager : public eng::Component {
 public:
  /// The GameManager of `world`, or null when its scene has none.
  static GameManager* Of(eng::World& world);
  /// The GameManager of `eng::World::Current()` (null without a world); remains only for the
  /// editor code being moved.
  static GameManager* Ins();

  // Stage.
  int iCurStage = 0;  // the stage count of the run; the label shows iCurStage + 1
  int iWallStage = 0;  // the stage on the wall: set by SetPlayStage and by the editor's stage switches

  // Scene references (filled by the scene). The characters, the cameras, the wall and the house
  // must be wired (a wiring fault otherwise); the panels, labels, gauges and effects may be left
  // out by a scene made for a test, and what is missing is passed over.
  eng::Ref<eng::Object> player, monster, monsterHands;
  eng::Ref<eng::Object> playCamera, endCamera, failCamera;
  eng::Ref<eng::Object> objWall, objMonsterHouse;
  std::vector<eng::Ref<eng::Object>> stars;  // the pool of loose star objects
  std::vector<eng::Ref<eng::Object>> axes, failAxes, char0Axes, char1Axes;
  eng::Ref<eng::Object> failAxe;
  std::array<eng::Ref<eng::Object>, 2> warningGuides, moveGuides, posMonsterSpawns;
  eng::Ref<eng::Object> effLightningOrbBlue, effLightningOrbBlue0, effLightningOrbBlue1;
  eng::Ref<eng::Object> effParent, effGetStars, effSwordHitRed, effAxefullGauge, effWavePortalGold;
  eng::Ref<eng::Object> panelTuto, panelTap, panelResult, panelCompleted, panelEffCompleted, panelFailure,
      panelAlert, panelFalltoEscape, imgWarning, canvasEdit, canvasInGame, uiAxeGauge;
  eng::Ref<eng::Object> gaugeAxeAttackCount, gaugeAxePower, gaugeLocation;  // fill image = first child
  eng::Ref<eng::Object> locationPoint, locationGaugeStart, locationGaugeEnd;  // rectangles of the progress bar
  eng::Ref<eng::Object> aniAxeIcon, aniShowAxeIcon, baseAxeIcon;
  eng::Ref<eng::Label> txtStage, txtGetStarCount, txtFailStage, txtSuccessStage, txtSwipe, txtSpeed;
  eng::Ref<eng::Label> txtFailReason;    // the short line under the failure title: why
  eng::Ref<eng::Label> txtReachedStage;  // the reached stage, on the tap-to-start panel
  eng::Ref<eng::Slider> sliderSwipe, sliderSpeed;
  std::vector<eng::Sprite> sprNumbers;  // the countdown's numbers in display order
  eng::Ref<eng::Image> imgCountDownNum;
  eng::Template branchCrash;            // a branch piece that flies off the tree at a tap
  eng::Template starShatter;            // a star taken in power mode, bursting into flecks
  std::vector<eng::Ref<eng::Object>> branchCrashes;

  eng::RoutineHandle coroutineWarning, coroutineWarning1;
  DebrisKeeper debris;  // the stage's broken fragments: a lifetime, a budget, cleared at set-up

  // Tuning (construction values; the scene may override them).
  float fmaxSpeed = 30;                         // fall speed limit
  float fArmDist = 23;                          // height of the hand attack above the character
  float fhandspeed = 1000;                      // swing speed of the hands, degrees a second
  eng::Vec3 vPlayCamera{4.8f, 29, -20};         // play camera start: x, height above wall top + 15, z
  eng::Vec3 collBoxOriHand{20, 30, 10};         // hand obstacle box in play
  eng::Vec3 collBoxEditHand{1, 1, 10};          // hand obstacle box in the editor view
  float fSensity = 1;                           // steering sensitivity
  float fClampX = 10;                           // steering limit
  float fwarningspeed = 2;                      // blink speed of the warning stripes
  float fBaseHeight = 6;                        // floor height for the progress bar
  float fChangeAxeMount0 = 0.33f, fChangeAxeMount1 = 0.66f;  // axe gauge bands
  int iTreeHp = 100;                            // points of the tree
  // First-frame values (written by StartSetting).
  eng::Vec3 vMonsterPos{}, vPlayerFirstPos{}, vMonsterCollNorSize{}, vMonsterCollDropSize{}, vMonsterDropPos{},
      vFailCameraPos{}, vPlayCameraBehingPostion{}, vPlayLandingCameraBehingPostion{};

  // Run state.
  float fGetStarAxeBaseMount = 0;  // the axe gauge, 0 to 1
  int iAxeIndex = 0;               // the axe in use, 0 to 3
  bool bPowerMax = false;
  int iGetStarCount = 0;
  int iMonsterHandLR = 0;          // side of the hand attack: 0 left, 1 right
  eng::Vec3 lastMousePosition{};
  bool bArriveFloor = false;
  float fAxeGaugeAmount = 0;       // the tree gauge
  int iAxeSwingCount = 0;
  int iCountDownAxe = 0;
  bool bCountDownEnd = false;
  bool bMonsterDrop = false;
  std::string failReason;  // the last failure: "saw", "hand" or "time"

  // Stage set-up.
  /// The stage built for iCurStage: the remainder by the cycle of stages.
  int EffectiveStage() const;
  /// The number of stages that play cycles through (0: no cycle).
  int CycleStage() const { return iCycleStage; }
  /// Sets the number of stages that play cycles through (the balance file's, read at start-up
  /// and at the editor's reload).
  void SetCycleStage(int stages) { iCycleStage = stages; }
  /// Ends the run in whatever state it is (fall, chop, giant's drop, result): its routines,
  /// countdown, panels, end cameras and sounds stop, and the game state becomes IDLE.
  void StopRun();
  /// Sets up stage `tstage` (already reduced) for a new run: what the last run left is reset,
  /// the stage is built, and the wall, the character, the camera and the giant are put at its
  /// height.
  void SetPlayStage(int tstage);
  /// Rebuilds and configures the obstacle instances of stage `tstage` from its records.
  void SettingObstacles(int tstage);
  /// Picks the character model at random.
  void SetRanChar();
  /// The first-frame set-up of the game.
  void StartSetting();
  /// Starts at the stage the player has reached (kept by DataMgr) when it lies beyond the
  /// current one, and shows it on the tap-to-start panel.
  void ResumeReachedStage();

  // Run.
  void BtnTapToStart();
  /// The hop off the wall top (also run by the player's replay, owned by `owner`).
  eng::Routine MoveJump();
  void GetStarsAxeMount(float fgetstaraxemount);
  void GaugeDown(float fdamage);
  void ShowWarning();
  void SwingMonsterHand(float fy);
  eng::Routine BlinkImage();
  eng::Routine BlinkImage2(eng::Ref<eng::Object> panel);
  eng::Routine BlinkImage1(eng::Ref<eng::Object> panel);
  eng::Routine RotateObj(eng::Ref<eng::Object> panel);
  void SliderSwipe();
  void SliderSpeed();
  void BtnShowNFSlider();
  /// The tuning sliders' scales: fSensity = the swipe slider's value x kSwipeSliderScale,
  /// fmaxSpeed = the speed slider's value x kSpeedSliderScale.
  static constexpr float kSwipeSliderScale = 0.004f;
  static constexpr float kSpeedSliderScale = 50;
  /// The frame of the steering law: dragX x fSensity per this much time.
  static constexpr float kSteerFrameTime = 1.0f / 60.0f;

  // Chop and result.
  void ActionAxe();
  void MonsterDrop();
  void GameFail();
  void BtnShowOffResult();
  void NextStage();
  void BtnRetry();
  void BtnChangeAxe();

  void OnCreate() override;
  void OnDestroy() override;
  void OnFirstFrame() override;
  void OnStep() override;

  /// The fill image of a gauge (its first child).
  static eng::Image* GaugeFill(eng::Object* gauge);
  /// The wall's height (its local scale y); 0 when there is no wall.
  float WallHeight() const;
  /// Shows an obstacle's hit effect: a finished hit effect already under effParent is moved to
  /// where `effect` is and restarted; only when none is free does `effect` itself move there.
  /// So the effects under effParent never outnumber those playing at once.
  void ShowHitEffect(eng::Object& effect);

 private:
  eng::Routine ShowOffFallToEscape();
  eng::Routine coActionAxe();
  void CountDonwAxe();
  void SteerStep();
  void ShowReachedStage(int reached);
  bool PlayerCrashed() const;
  void ChopStep();
  /// Sets the box colliders of every branch and saw of the effective stage to trigger or solid.
  void SetObstacleTriggers(bool trigger);
  static void SetActive(const eng::Ref<eng::Object>& object, bool active);
  void PlaySound(const std::string& key);
  /// The world's DataMgr, which the game scene makes before its GameManager.
  DataMgr& Data() const;
  /// The world's scene holder, which the game scene makes before its GameManager.
  Maptools& Tools() const;
  // What every scene with a GameManager wires: the character with its controller, state
  // machine and body, the giant with its state machine and body, the play camera with its follow.
  eng::Object& PlayerObject() const;
  Player& PlayerControl() const;
  PlayerFSM& PlayerStates() const;
  eng::Rigidbody& PlayerBody() const;
  eng::Object& MonsterObject() const;
  MonsterFSM& MonsterStates() const;
  eng::Rigidbody& MonsterBody() const;
  eng::Object& PlayCameraObject() const;
  CameraFollow& PlayCameraFollow() const;

  // The steps of SetPlayStage, in its order.
  void ResetViews();
  void ReleasePlayerBody();
  void ClearLastRunDebris();
  void ResetAxes();
  void ResetRunFlags();
  void ResetStagePanels();
  /// Scales the wall to the stage's record; gives the wall's height.
  float SetWallHeight(int tstage);
  void PlacePlayer(float wallHeight);
  void PlacePlayCamera(float wallHeight);
  void PlaceGiant(float wallHeight);
  void ResetStarCount();
  void PlaceGiantHandsAndHouse(float wallHeight, int tstage);
  void PlaceWarningGuides(float wallHeight);
  void StopWarnings();
  int iCycleStage = 3;  // = 3  // the number of stages that are cycled
  float fWallZ = 800;   // = 800  // the wall's depth scale
  float dragX = 0;
  bool bSteerReference = false;  // lastMousePosition was taken in this spell of steering
};
