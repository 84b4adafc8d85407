#include "game/scene/GameSceneLayout.h"

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "game/CameraFollow.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/Maptools.h"
#include "game/Monster.h"
#include "game/MonsterFSM.h"
#include "game/Player.h"
#include "game/PlayerFSM.h"
#include "game/scene/SceneCanvas.h"
#include "game/scene/SceneCharacters.h"
#include "game/scene/SceneEffects.h"
#include "game/scene/SceneMaterials.h"
#include "game/scene/SceneModels.h"
#include "game/scene/ScenePalette.h"
#include "platform/screen/CameraResolution.h"
#include "platform/screen/CameraResolutionBanner.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"

namespace {

constexpr float kSteeringSensitivity = 0.004f;  // units a frame per pixel of drag

using eng::Vec3;

// The stage, in world units: x right, y up, z away from the camera. The wall's face is z -1,
// the steering lane x -10 .. 10 on it, the ground's top y 0.
constexpr float kWallHeight = 280;   // the first shipped stage's; every stage set-up rescales it
constexpr float kWallWidth = 90;
constexpr float kWallDepth = 800;    // = the stage flow's fWallZ
constexpr Vec3 kMonsterHousePos{-9, kWallHeight, 44};  // on the wall top, behind the giant
constexpr Vec3 kTreePos{2, 0, -10};                    // at the foot, left of the chopping spot (8, 0, -10)
constexpr float kTreeScale = 1.5f;
constexpr float kWarningStripeX = 5;                   // centre of each half of the lane
constexpr float kWarningStripeWidth = 10;
constexpr float kWarningStripeZ = -1.2f;               // just in front of the wall face
constexpr float kMoveGuideX = 10;                      // the steering limit, fClampX

// The characters, where the first frame puts them (StartSetting moves them there again).
constexpr Vec3 kPlayerOnWallTop{-4.5f, kWallHeight, 11};
constexpr Vec3 kPlayerBoxSize{2.0f, 1.6f, 2.0f};   // 2 wide as the stages are laid out; feet at the origin
constexpr Vec3 kPlayerBoxCenter{0, 0.8f, -0.6f};
constexpr Vec3 kMonsterOnWallTop{-5, kWallHeight, 19};
constexpr Vec3 kMonsterEuler{0, 180, 0};           // facing the camera
constexpr float kMonsterScale = 2;                 // the giant stands about 12 units tall
constexpr float kMonsterMass = 60;
// The giant's box in its own units: the standing size that the first frame writes
// (vMonsterCollNorSize), centred low so that the fallen size (1, 1, 1) rests on the ground.
constexpr Vec3 kMonsterBoxSize{3, 5, 3};
constexpr Vec3 kMonsterBoxCenter{0, 0.5f, 0};
constexpr float kHandReach = 23;                   // = fArmDist: the pivot sits that far above the target
constexpr Vec3 kMonsterHandsHidden{-5, kWallHeight + 100, 19};
constexpr Vec3 kMonsterSpawnLeft{-5, 0, -1.5f};    // only x is read: the middle of each half
constexpr Vec3 kMonsterSpawnRight{5, 0, -1.5f};

// Axes, pieces and effects at the foot of the wall.
constexpr float kChopScale = 2.5f;                 // the character's scale while chopping
constexpr Vec3 kFailAxesSpot{-11, 0.2f, -13};       // the axe earned, planted at the left of the foot
constexpr Vec3 kFailAxesEuler{-90, 30, 0};         // handle up, blade towards the camera
constexpr float kDroppedAxeHeight = 0.15f;         // failAxe's own y: lying on the ground
constexpr int kDroppedAxeBand = 1;
constexpr Vec3 kBranchPiecePos{4.2f, 4.5f, -9.5f}; // at the trunk's side, at chopping height
constexpr Vec3 kChopHitPos{4.0f, 4.2f, -9.8f};
constexpr Vec3 kGoldPortalPos{-5, 0.1f, -9};       // where the felled giant lands
constexpr Vec3 kStarPickupOffset{0, 0.9f, -1.0f};  // on the character
constexpr Vec3 kFullGaugeOffset{0, 0.4f, -1.0f};

// The loose-star pools: the shipped stages hang at most 24; the editor's pool is separate.
constexpr int kGameStarPool = 32;
constexpr int kEditorStarPool = 32;

// The cameras, framed for portrait. The play camera rides with the character (a child of it
// from the first frame), above and in front, looking down the wall at what is coming.
constexpr Vec3 kPlayCameraPos{4.8f, kWallHeight + 15 + 29, -20};  // = the first frame's, from vPlayCamera
constexpr Vec3 kPlayCameraEuler{45, -13, 0};
constexpr float kPlayCameraFov = 62;
constexpr Vec3 kPlayCameraBehind{7, 20, -30};  // = vPlayCameraBehingPostion
// The chop: the character side on at the tree on its left, the giant's landing spot beyond.
constexpr Vec3 kEndCameraPos{-4, 15, -48};
constexpr Vec3 kEndCameraLookAt{1, 5, -9};
constexpr float kEndCameraFov = 55;
// The failure and result view: the chopping spot, the tree and the felled giant, which lies
// face down from (-5, 0, -9) towards the camera's right.
constexpr Vec3 kFailCameraPos{-3, 16, -54};
constexpr Vec3 kFailCameraLookAt{-1.5f, 2.5f, -8};
constexpr float kFailCameraFov = 55;
// The editor looks at the wall face from straight in front.
constexpr Vec3 kMaptoolCameraPos{0, 140, -70};
constexpr float kMaptoolCameraFov = 60;

// The sounds: one sound player entry per .wav file in the data folder's Sounds/, named after
// the file.
struct SoundEntry {
  const char* key;  // the clip's name, and its sound key
  int maxAudioCount;
  bool loop;
};
constexpr SoundEntry kSoundDefault{"", 1, false};
// Voices per clip as the sound notes suggest; the warning keeps one, since the alert blink asks
// for it on every lit frame.
constexpr SoundEntry kSounds[] = {
    {"sound_getstar", 4, false},   {"sound_woodbump", 2, false},  {"sound_sawhit", 2, false},
    {"sound_warning", 1, false},   {"sound_axeup", 2, false},     {"sound_button", 2, false},
    {"fx_button", 3, false},       {"sound_axe", 3, false},       {"sound_tapping", 2, false},
    {"sound_failure", 1, false},   {"sound_giantfall", 1, false}, {"sound_resultwin", 1, false},
    {"sound_woodcut", 2, false},   {"sound_saw", 1, true},        {"sound_monsterhand", 2, false},
    {"sound_bgm", 1, true},
};

// Euler angles (degrees) that turn a camera at `from` to look at `to`.
Vec3 LookAt(Vec3 from, Vec3 to) {
  const Vec3 d = to - from;
  const float flat = std::sqrt(d.x * d.x + d.z * d.z);
  return {-std::atan2(d.y, flat) * eng::kRad2Deg, std::atan2(d.x, d.z) * eng::kRad2Deg, 0};
}

eng::Object* MakeCamera(eng::World& world, const char* name, Vec3 position, Vec3 euler, float fov, bool active) {
  eng::Object* o = world.CreateObject(name);
  o->SetTag("MainCamera");
  o->SetLocalPosition(position);
  o->SetLocalEulerAngles(euler);
  auto* camera = o->AddComponent<eng::Camera>();
  camera->SetFieldOfView(fov);
  camera->SetNearClipPlane(0.5f);
  camera->SetFarClipPlane(1600);
  o->SetActive(active);
  return o;
}

// A camera of the play, fitted to the reference proportions inside the safe area when its object
// is first active.
eng::Object* MakeFittedCamera(eng::World& world, const char* name, Vec3 position, Vec3 euler, float fov, bool active) {
  eng::Object* o = MakeCamera(world, name, position, euler, fov, active);
  o->AddComponent<CameraResolutionBanner>();
  return o;
}

void ApplyLook(eng::World& world) {
  eng::RenderSystem* render = eng::RenderSystem::Of(world);
  if (!render) return;  // headless: nothing draws
  eng::RenderSettings& s = render->Settings();
  s.lightColor = ScenePalette::kLight;
  s.ambientSky = ScenePalette::kAmbientSky;
  s.ambientGround = ScenePalette::kAmbientGround;
  s.skyTop = ScenePalette::kSkyTop;
  s.skyHorizon = ScenePalette::kSkyHorizon;
  s.skyGround = ScenePalette::kSkyGround;
  s.bFog = true;
  s.fFogDensity = 0.0035f;
}

const SoundEntry& SoundSettings(std::string_view key) {
  for (const SoundEntry& e : kSounds) {
    if (key == e.key) return e;
  }
  return kSoundDefault;
}

void BuildSound(eng::World& world, DataMgr& data) {
  eng::AudioSystem& audio = eng::AudioSystem::Of(world);
  const std::filesystem::path folder = eng::Resources::Of(world).DataDir() / "Sounds";
  const eng::ClipLoadReport report = audio.LoadClipsFrom(folder);
  if (!report.bFolderRead) eng::Log::Warning("game scene: no sound folder; the game runs silent");

  eng::Object* object = world.CreateObject("SoundManager");
  auto* player = object->AddComponent<SoundPlayer>();
  // Every clip loaded, in name order; an unreadable file has no clip (the loader has said why).
  // The player keys each entry by its clip's name when it is created.
  for (const std::string& name : audio.ClipNames()) {
    const SoundEntry& settings = SoundSettings(name);
    SoundPlayerData entry;
    entry.soundClip = audio.FindClip(name);
    entry.maxAudioCount = settings.maxAudioCount;
    entry.loopSound = settings.loop;
    player->soundPlayerData.push_back(std::move(entry));
  }
  for (const SoundEntry& e : kSounds) {
    if (!audio.FindClip(e.key)) eng::Log::Warning(std::string("game scene: missing sound ") + e.key);
  }
  // After the player: the manager finds it on its object at creation.
  object->AddComponent<SoundManager>();

  data.sound_bgm = "sound_bgm";
  data.sound_getstar = "sound_getstar";
  data.sound_woodcut = "sound_woodcut";
  data.sound_woodbump = "sound_woodbump";
  data.sound_saw = "sound_saw";
  data.sound_sawhit = "sound_sawhit";
  data.sound_warning = "sound_warning";
  data.sound_monsterhand = "sound_monsterhand";
  data.sound_axeup = "sound_axeup";
  data.sound_tapping = "sound_tapping";
  data.sound_axe = "sound_axe";
  data.sound_giantfall = "sound_giantfall";
  data.sound_resultwin = "sound_resultwin";
  data.sound_failure = "sound_failure";
  data.sound_button = "sound_button";
}

std::vector<eng::Ref<eng::Object>> Refs(const std::array<eng::Object*, 4>& objects) {
  return {objects.begin(), objects.end()};
}

}  // namespace

void BuildGameSceneObjects(eng::World& world, const GameSceneEditorHooks& editor) {
  // One batch: every field below is set before any creation or enable hook runs.
  world.BeginBatch();
  ApplyLook(world);
  const SceneMaterials mats;

  // The game's data first: its creation loads the stage files before anyone reads them.
  DataMgr* data = world.CreateObject("DataMgr")->AddComponent<DataMgr>();
  BuildSound(world, *data);

  // The scene holder (or the editor, which is one), then the stage conductor: the holder's
  // first frame, which builds stage 0 and sets the wall's height, runs before StartSetting reads it.
  eng::Object* holder = world.CreateObject("Maptools");
  Maptools* tools = editor.addHolder ? editor.addHolder(*holder) : holder->AddComponent<Maptools>();
  eng::Object* conductor = world.CreateObject("GameManager");
  GameManager* gm = conductor->AddComponent<GameManager>();
  // Steering: a drag of 100 pixels from the press moves the character 0.4 units a frame. The
  // construction value (1 unit per pixel) snaps it to the lane's edge at the smallest drag.
  gm->fSensity = kSteeringSensitivity;

  // The stage
  SceneModels::Ground(world, mats);
  eng::Object* wall = SceneModels::Wall(world, mats, kWallWidth, kWallHeight, kWallDepth);
  eng::Object* house = SceneModels::MonsterHouse(world, mats, kMonsterHousePos);
  SceneModels::Tree(world, mats, kTreePos)->SetLocalScale({kTreeScale, kTreeScale, kTreeScale});
  SceneModels::MoveSurface(world);
  tools->objWall = gm->objWall = wall;
  tools->objMonsterHouse = gm->objMonsterHouse = house;
  gm->warningGuides = {
      SceneModels::WarningStripe(world, mats, "WarningGuideL", {-kWarningStripeX, kWallHeight * 0.5f, kWarningStripeZ},
                                 kWarningStripeWidth, kWallHeight),
      SceneModels::WarningStripe(world, mats, "WarningGuideR", {kWarningStripeX, kWallHeight * 0.5f, kWarningStripeZ},
                                 kWarningStripeWidth, kWallHeight)};
  gm->moveGuides = {SceneModels::MoveGuide(world, mats, "MoveGuideL", -kMoveGuideX),
                    SceneModels::MoveGuide(world, mats, "MoveGuideR", kMoveGuideX)};

  // The giant on the wall top
  eng::Object* monster = world.CreateObject("Monster");
  monster->SetLocalPosition(kMonsterOnWallTop);
  monster->SetLocalEulerAngles(kMonsterEuler);
  monster->SetLocalScale({kMonsterScale, kMonsterScale, kMonsterScale});
  auto* monsterBody = monster->AddComponent<eng::Rigidbody>();
  monsterBody->SetMass(kMonsterMass);
  monsterBody->SetConstraints(eng::RigidbodyConstraints::FreezeAll);  // until it is dropped
  monster->AddComponent<eng::BoxCollider>(kMonsterBoxSize, kMonsterBoxCenter);
  const SceneCharacters::Giant giant = SceneCharacters::BuildGiantModel(world, monster, mats);
  monster->AddComponent<Monster>()->objMonster = giant.model;
  monster->AddComponent<MonsterFSM>()->_a = giant.animator;
  gm->monster = monster;

  // The giant's hands, hanging out of sight above the wall until they swing.
  eng::Object* hands = SceneCharacters::BuildMonsterHands(world, mats, kHandReach);
  hands->SetLocalPosition(kMonsterHandsHidden);
  gm->monsterHands = hands;
  gm->posMonsterSpawns = {SceneModels::Marker(world, nullptr, "MonsterSpawnL", kMonsterSpawnLeft),
                          SceneModels::Marker(world, nullptr, "MonsterSpawnR", kMonsterSpawnRight)};

  // The player's character on the wall top
  eng::Object* player = world.CreateObject("Player");
  player->SetTag("Player");
  player->SetLocalPosition(kPlayerOnWallTop);
  auto* body = player->AddComponent<eng::Rigidbody>();
  body->SetConstraints(eng::RigidbodyConstraints::FreezePositionZ | eng::RigidbodyConstraints::FreezeRotation);
  auto* box = player->AddComponent<eng::BoxCollider>(kPlayerBoxSize, kPlayerBoxCenter);
  box->SetFriction(0);  // slides past the edges of obstacles instead of sticking to them
  const SceneCharacters::FlyChar char0 = SceneCharacters::BuildFlyChar(world, player, 0, mats);
  const SceneCharacters::FlyChar char1 = SceneCharacters::BuildFlyChar(world, player, 1, mats);
  char1.model->SetActive(false);
  tools->flyChars = {char0.model, char1.model};
  tools->iflychar = 0;
  player->AddComponent<Player>()->objCharacter = char0.model;
  player->AddComponent<PlayerFSM>()->_a = char0.animator;
  gm->player = player;
  gm->char0Axes = Refs(char0.axes);
  gm->char1Axes = Refs(char1.axes);
  gm->axes = gm->char0Axes;  // the character choice swaps these entry by entry
  gm->effLightningOrbBlue0 = char0.lightning;
  gm->effLightningOrbBlue1 = char1.lightning;
  gm->effLightningOrbBlue = char0.lightning;
  eng::Object* pickup = SceneEffects::StarPickup(world, player, "effGetStars", kStarPickupOffset);
  pickup->SetActive(false);
  gm->effGetStars = pickup;
  eng::Object* fullGauge = SceneEffects::FullGauge(world, player, "effAxefullGauge", kFullGaugeOffset);
  fullGauge->SetActive(false);
  gm->effAxefullGauge = fullGauge;

  // Axes and effects at the foot of the wall
  eng::Object* failAxes = SceneModels::Marker(world, nullptr, "FailAxes", kFailAxesSpot);
  failAxes->SetLocalEulerAngles(kFailAxesEuler);
  failAxes->SetLocalScale({kChopScale, kChopScale, kChopScale});
  for (int band = 0; band < 4; ++band) {
    eng::Object* axe = SceneModels::AxeModel(world, failAxes, "FailAxe" + std::to_string(band), band, mats);
    axe->SetActive(band == 0);
    gm->failAxes.push_back(axe);
  }
  eng::Object* dropped = SceneCharacters::BuildDroppedAxe(world, mats, kDroppedAxeBand, kChopScale);
  dropped->SetLocalPosition({0, kDroppedAxeHeight, 0});
  dropped->SetActive(false);
  gm->failAxe = dropped;
  gm->branchCrash = SceneModels::BranchPieceTemplate(mats, kBranchPiecePos);
  gm->starShatter = SceneModels::StarShatterTemplate(mats);
  eng::Object* chop = SceneEffects::ChopHit(world, nullptr, "effSwordHitRed", kChopHitPos);
  chop->SetActive(false);
  gm->effSwordHitRed = chop;
  eng::Object* portal = SceneEffects::GoldPortal(world, nullptr, "effWavePortalGold", kGoldPortalPos);
  portal->SetActive(false);
  gm->effWavePortalGold = portal;
  gm->effParent = SceneModels::Marker(world, nullptr, "EffParent", {});

  // Obstacle templates, by OBSTACLETYPE, and the loose-star pools
  tools->obstacles = {SceneModels::SawTemplate(mats), SceneModels::BranchTemplate(mats), SceneModels::HandTemplate(mats),
                      SceneModels::StarTemplate(mats), SceneModels::SpecialStarTemplate(mats)};
  eng::Object* gamePool = world.CreateObject("StarPool");
  for (int k = 0; k < kGameStarPool; ++k) {
    gm->stars.push_back(SceneModels::LooseStar(world, gamePool, "Star" + std::to_string(k), mats));
  }
  eng::Object* editorPool = world.CreateObject("DummyStarPool");
  for (int k = 0; k < kEditorStarPool; ++k) {
    tools->dummyStars.push_back(SceneModels::LooseStar(world, editorPool, "DummyStar" + std::to_string(k), mats));
  }

  // Cameras
  eng::Object* playCamera = MakeFittedCamera(world, "PlayCamera", kPlayCameraPos, kPlayCameraEuler, kPlayCameraFov, true);
  auto* follow = playCamera->AddComponent<CameraFollow>();
  follow->ball = player;
  // The first stage of a launch is set up without SetPlayStage, so the follower starts with the
  // fall's offset (the one SetPlayStage writes) rather than its construction value.
  follow->behindPosition = kPlayCameraBehind;
  tools->playCamera = gm->playCamera = playCamera;
  gm->endCamera = MakeFittedCamera(world, "EndCamera", kEndCameraPos, LookAt(kEndCameraPos, kEndCameraLookAt), kEndCameraFov,
                             false);
  gm->failCamera = MakeFittedCamera(world, "FailCamera", kFailCameraPos, LookAt(kFailCameraPos, kFailCameraLookAt),
                              kFailCameraFov, false);
  tools->maptoolCamera = MakeCamera(world, "MaptoolCamera", kMaptoolCameraPos, {}, kMaptoolCameraFov, false);
  if (editor.addToCamera) editor.addToCamera(*holder, *tools->maptoolCamera);
  // The editor's view fills the screen behind its panels, notch included, at the reference
  // proportions; fitted once, for the screen the scene is built on.
  tools->maptoolCamera->AddComponent<CameraResolution>()->Resolution();

  // User interface
  SceneCanvas::BuildInGame(world, *gm, *data);
  if (editor.buildCanvas) gm->canvasEdit = editor.buildCanvas(world, *holder);

  world.EndBatch();
}
