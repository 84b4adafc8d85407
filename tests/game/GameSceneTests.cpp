/*
 * Loads the whole game scene headless, then checks both how it is wired and how it plays. One
 * group of tests reads the built objects: references, models, obstacle templates, star pools,
 * button names, and colliders as rays meet them. The other group steps the world through real
 * flows, such as the tap to the win, the quit question and the failure texts, using queued input
 * and named UI actions. The managers are looked up through the current world, so loading the scene
 * again changes what the accessors return.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/device/Device.h"
#include "game/CameraFollow.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/Maptools.h"
#include "game/Obstacle.h"
#include "game/Player.h"
#include "game/PlayerFSM.h"
#include "game/QuitPanel.h"
#include "game/RepeatMove.h"
#include "sound/SoundPlayer.h"
#include "tests/stagescene/GameSceneTest.h"

namespace {

/// The game scene built headless over a private copy of the shipped data, without the editor
/// (the application adds it; tests/editor has the scene with it).
struct GameSceneFixture : wftest::GameSceneTest {
  // The data folder must be filled before the scene is built from it. A test that wants other
  // stage data replaces it and loads the scene a second time.
  void SetUp() override {
    UseShippedData();
    LoadGameScene();
  }

  // Both accessors dereference the lookup without a check, so they need a loaded scene that holds
  // the two managers.
  GameManager& Gm() const { return *GameManager::Of(*world); }
  Maptools& Tools() const { return *Maptools::Of(*world); }

  /// Every component of type T on the two canvases, inactive ones included.
  template <class T>
  std::vector<T*> InCanvases() const {
    std::vector<T*> out;
    for (const auto& canvas : {Gm().canvasInGame, Gm().canvasEdit}) {
      if (!canvas) continue;  // no editor canvas without the editor
      for (T* t : canvas->template GetComponentsInChildren<T>(true)) out.push_back(t);
    }
    return out;
  }
};

// Advancing by zero lets the requested state take effect without moving the clip on, so the name
// can be asked for at once. The animator is not put back: it stays in the state last played, which
// matters to a caller that goes on to run the world.
bool HasState(eng::Animator& animator, const char* name) {
  animator.Play(name);
  animator.Advance(0);
  return animator.IsName(name);
}

TEST_F(GameSceneFixture, FillsEveryReferenceTheStageFlowReads) {
  // These three are asserted first because the accessors and the table below dereference them.
  ASSERT_NE(GameManager::Of(*world), nullptr);
  ASSERT_NE(Maptools::Of(*world), nullptr);
  ASSERT_NE(DataMgr::Of(*world), nullptr);
  const GameManager& gm = Gm();
  const Maptools& tools = Tools();

  // References of different types are reduced to a name and a bool, so one loop can check them and
  // report the missing one by name.
  const std::vector<std::pair<const char*, bool>> refs = {
      {"Maptools.objWall", bool(tools.objWall)}, {"Maptools.objMonsterHouse", bool(tools.objMonsterHouse)},
      {"Maptools.playCamera", bool(tools.playCamera)}, {"Maptools.maptoolCamera", bool(tools.maptoolCamera)},
      {"player", bool(gm.player)}, {"monster", bool(gm.monster)}, {"monsterHands", bool(gm.monsterHands)},
      {"playCamera", bool(gm.playCamera)}, {"endCamera", bool(gm.endCamera)}, {"failCamera", bool(gm.failCamera)},
      {"objWall", bool(gm.objWall)}, {"objMonsterHouse", bool(gm.objMonsterHouse)}, {"failAxe", bool(gm.failAxe)},
      {"warningGuides[0]", bool(gm.warningGuides[0])}, {"warningGuides[1]", bool(gm.warningGuides[1])},
      {"moveGuides[0]", bool(gm.moveGuides[0])}, {"moveGuides[1]", bool(gm.moveGuides[1])},
      {"posMonsterSpawns[0]", bool(gm.posMonsterSpawns[0])}, {"posMonsterSpawns[1]", bool(gm.posMonsterSpawns[1])},
      {"imgCountDownNum", bool(gm.imgCountDownNum)}, {"branchCrash", gm.branchCrash.Valid()},
      {"effParent", bool(gm.effParent)}, {"effGetStars", bool(gm.effGetStars)},
      {"effSwordHitRed", bool(gm.effSwordHitRed)}, {"effAxefullGauge", bool(gm.effAxefullGauge)},
      {"effWavePortalGold", bool(gm.effWavePortalGold)}, {"effLightningOrbBlue0", bool(gm.effLightningOrbBlue0)},
      {"effLightningOrbBlue1", bool(gm.effLightningOrbBlue1)}, {"aniAxeIcon", bool(gm.aniAxeIcon)},
      {"aniShowAxeIcon", bool(gm.aniShowAxeIcon)}, {"baseAxeIcon", bool(gm.baseAxeIcon)},
      {"locationPoint", bool(gm.locationPoint)}, {"locationGaugeStart", bool(gm.locationGaugeStart)},
      {"locationGaugeEnd", bool(gm.locationGaugeEnd)}, {"panelTuto", bool(gm.panelTuto)},
      {"panelTap", bool(gm.panelTap)}, {"panelResult", bool(gm.panelResult)},
      {"panelCompleted", bool(gm.panelCompleted)}, {"panelEffCompleted", bool(gm.panelEffCompleted)},
      {"panelFailure", bool(gm.panelFailure)}, {"panelAlert", bool(gm.panelAlert)},
      {"panelFalltoEscape", bool(gm.panelFalltoEscape)}, {"imgWarning", bool(gm.imgWarning)},
      {"canvasInGame", bool(gm.canvasInGame)},
      {"uiAxeGauge", bool(gm.uiAxeGauge)}, {"gaugeAxeAttackCount", bool(gm.gaugeAxeAttackCount)},
      {"gaugeAxePower", bool(gm.gaugeAxePower)}, {"gaugeLocation", bool(gm.gaugeLocation)},
      {"txtStage", bool(gm.txtStage)}, {"txtGetStarCount", bool(gm.txtGetStarCount)},
      {"txtFailStage", bool(gm.txtFailStage)}, {"txtSuccessStage", bool(gm.txtSuccessStage)},
      {"txtSwipe", bool(gm.txtSwipe)}, {"txtSpeed", bool(gm.txtSpeed)}, {"sliderSwipe", bool(gm.sliderSwipe)},
      {"sliderSpeed", bool(gm.sliderSpeed)}, {"DataMgr.txtMyMoney", bool(DataMgr::Of(*world)->txtMyMoney)},
      {"DataMgr.txtMyExp", bool(DataMgr::Of(*world)->txtMyExp)}};
  // EXPECT rather than ASSERT, so a single run lists each missing reference.
  for (const auto& [name, set] : refs) EXPECT_TRUE(set) << name;

  // Both views share the wall, the play camera and the house.
  EXPECT_EQ(tools.objWall.Get(), gm.objWall.Get());
  EXPECT_EQ(tools.playCamera.Get(), gm.playCamera.Get());
  EXPECT_EQ(tools.objMonsterHouse.Get(), gm.objMonsterHouse.Get());
  // The camera must follow the very object the GameManager treats as the player.
  EXPECT_EQ(gm.playCamera->GetComponent<CameraFollow>()->ball.Get(), gm.player.Get());

  // A gauge's fill is the image on its first child.
  for (const auto& gauge : {gm.gaugeAxePower, gm.gaugeAxeAttackCount, gm.gaugeLocation}) {
    // GetChild(0) is read next, so a gauge without children has to stop the test here.
    ASSERT_GT(gauge->ChildCount(), 0);
    EXPECT_NE(gauge->GetChild(0)->GetComponent<eng::Image>(), nullptr) << gauge->Name();
  }
  EXPECT_EQ(gm.sprNumbers.size(), 6u);
  // Four entries in each axe list, matching the axe indices 0 to 3.
  EXPECT_EQ(gm.char0Axes.size(), 4u);
  EXPECT_EQ(gm.char1Axes.size(), 4u);
  EXPECT_EQ(gm.failAxes.size(), 4u);
  EXPECT_EQ(gm.axes.size(), 4u);
  for (const auto& list : {gm.char0Axes, gm.char1Axes, gm.failAxes}) {
    // The sizes checked above would also be right for lists with empty slots, so each entry is
    // tested too.
    for (const auto& axe : list) EXPECT_TRUE(axe);
  }

  // The sound keys name clips that the sound player holds.
  const SoundPlayer* sound = world->FindFirstActive<SoundPlayer>();
  ASSERT_NE(sound, nullptr);
  std::set<std::string> keys;
  for (const SoundPlayerData& entry : sound->soundPlayerData) keys.insert(entry.soundKey);
  const DataMgr& data = *DataMgr::Of(*world);
  // Pointers to the DataMgr's own strings are walked, so a key changed there is checked without
  // touching this test, and the message shows its present value.
  for (const std::string* key :
       {&data.sound_bgm, &data.sound_getstar, &data.sound_woodcut, &data.sound_woodbump, &data.sound_saw,
        &data.sound_sawhit, &data.sound_warning, &data.sound_monsterhand, &data.sound_axeup, &data.sound_tapping,
        &data.sound_axe, &data.sound_giantfall, &data.sound_resultwin, &data.sound_failure, &data.sound_button}) {
    EXPECT_TRUE(keys.count(*key)) << "no clip for \"" << *key << "\"";
  }
  EXPECT_TRUE(keys.count("fx_button"));
}

TEST_F(GameSceneFixture, CharacterModelsHaveTheirControllersAndAxes) {
  const Maptools& tools = Tools();
  // Both entries are indexed or walked below, so a short list has to stop the test.
  ASSERT_EQ(tools.flyChars.size(), 2u);
  const auto* player = Gm().player->GetComponent<Player>();
  const auto* fsm = Gm().player->GetComponent<PlayerFSM>();
  // The player and its state machine must refer to the same first model; otherwise the clips would
  // run on one character while code that turns objCharacter acts on another.
  EXPECT_EQ(player->objCharacter.Get(), tools.flyChars[0].Get());
  EXPECT_EQ(fsm->_a.Get(), tools.flyChars[0]->GetComponent<eng::Animator>());
  EXPECT_TRUE(Gm().player->CompareTag("Player"));
  for (const auto& model : tools.flyChars) {
    eng::Animator* animator = model->GetComponent<eng::Animator>();
    ASSERT_NE(animator, nullptr) << model->Name();
    for (const char* state : {"IDLE", "STARTJUMP", "AXE", "CRASH", "CUT", "WINPOSE", "FAIL"}) {
      EXPECT_TRUE(HasState(*animator, state)) << model->Name() << " " << state;
    }
  }
  // The four axes of each model sit in its hand, growing with the band, only the first showing.
  for (const auto* list : {&Gm().char0Axes, &Gm().char1Axes}) {
    // Starting from 0 for each model, the first axe needs a real length and each later one must be
    // strictly longer than the one before.
    float lastLength = 0;
    for (std::size_t band = 0; band < list->size(); ++band) {
      const eng::Object* axe = (*list)[band].Get();
      EXPECT_EQ(axe->ActiveSelf(), band == 0);
      // The length is taken from the mesh's bounds along z, so a scale set on the axe object does
      // not count towards it.
      const auto [lo, hi] = axe->GetComponent<eng::MeshRenderer>()->SharedMesh()->Bounds();
      EXPECT_GT(hi.z - lo.z, lastLength) << "band " << band;
      lastLength = hi.z - lo.z;
    }
  }
}

TEST_F(GameSceneFixture, ObstacleTemplatesCarryTheirTypeTagAndColliders) {
  struct Case {
    int type;
    bool trigger;
  };
  // Saws and branches are solid (the power mode turns them into triggers); the rest are triggers.
  const Case cases[] = {{0, false}, {1, false}, {2, true}, {3, true}, {4, true}};
  for (const Case& c : cases) {
    // The template list is indexed by obstacle type: the entry at index 2, for example, must
    // produce an obstacle whose iType is 2. A reordered list would build the wrong obstacles from
    // stage data.
    eng::Object* o = world->Instantiate(Tools().obstacles[static_cast<std::size_t>(c.type)], {0, 100, -1}, {});
    SCOPED_TRACE(o->Name());
    EXPECT_TRUE(o->CompareTag("OBSTACLE"));
    const Obstacle* obstacle = o->GetComponent<Obstacle>();
    ASSERT_NE(obstacle, nullptr);
    EXPECT_EQ(obstacle->iType, c.type);
    const eng::Collider* collider = o->GetComponent<eng::Collider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->IsTrigger(), c.trigger);
    // Types 0 to 2 need a box in particular; the check above would accept a collider of another
    // shape.
    if (c.type <= 2) {
      EXPECT_NE(o->GetComponent<eng::BoxCollider>(), nullptr);
    }
  }
  eng::Object* saw = world->Instantiate(Tools().obstacles[0], {0, 100, -1}, {});
  const Obstacle* sawObstacle = saw->GetComponent<Obstacle>();
  EXPECT_NE(saw->GetComponent<RepeatMove>(), nullptr);
  // Asserted because objSaw is dereferenced below.
  ASSERT_TRUE(sawObstacle->guideBox);
  ASSERT_TRUE(sawObstacle->objSaw);
  EXPECT_TRUE(sawObstacle->effRoundHitRed);
  // The saw's mesh must come in two parts.
  EXPECT_EQ(sawObstacle->objSaw->GetComponent<eng::MeshRenderer>()->SharedMesh()->SubMeshCount(), 2);

  eng::Object* branch = world->Instantiate(Tools().obstacles[1], {5, 100, -1}, {});
  const Obstacle* branchObstacle = branch->GetComponent<Obstacle>();
  ASSERT_GE(branchObstacle->branches.size(), 2u);
  // A set of mesh pointers counts a shared mesh once: three branches using two meshes would give 2
  // against 3 and fail.
  std::set<const eng::Mesh*> meshes;
  for (const auto& b : branchObstacle->branches) {
    const auto* renderer = b->GetComponent<eng::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    meshes.insert(renderer->SharedMesh().get());
  }
  EXPECT_EQ(meshes.size(), branchObstacle->branches.size()) << "each branch needs a mesh of its own";
  EXPECT_NE(world->Instantiate(Tools().obstacles[2], {0, 100, -1}, {})->GetComponent<eng::MeshRenderer>(), nullptr);
  EXPECT_TRUE(world->Instantiate(Tools().obstacles[3], {0, 100, -1}, {})->GetComponent<Obstacle>()->bNoDel);
}

TEST_F(GameSceneFixture, EditorPressPicksObstaclesAndDragRaysMeetTheWallFace) {
  // A press ray (every layer) must meet an obstacle before the drag surface behind it; a drag
  // ray (the MOVELAYER mask only) meets that surface on the wall face.
  eng::PhysicsWorld& physics = eng::PhysicsWorld::Of(*world);
  const std::uint32_t moveMask = eng::PhysicsWorld::LayerMask({"MOVELAYER"});
  // A zero mask selects no layer, so the drag rays below would have nothing to look for.
  ASSERT_NE(moveMask, 0u);
  // Types 0 to 4 land at x = -6, 0, 6, -6, 0 and at heights 60, 90, 120, 150, 180. The obstacles
  // stay in the world during the loop, and this spacing keeps each ray on its own target.
  const float xs[] = {-6, 0, 6};
  for (int type = 0; type < 5; ++type) {
    const float x = xs[type % 3];
    const float y = 60.0f + 30.0f * static_cast<float>(type);
    eng::Object* o = world->Instantiate(Tools().obstacles[static_cast<std::size_t>(type)], {x, y, -1}, {});
    // The hand's box takes the size in collBoxEditHand before the ray is cast; the other types
    // keep the colliders of their templates.
    if (type == OBSTACLETYPE::HAND) o->GetComponent<eng::BoxCollider>()->SetSize(Gm().collBoxEditHand);
    // The ray starts at z = -70 and runs along +z, straight at the obstacle placed at z = -1.
    const eng::Ray ray{{x, y, -70}, {0, 0, 1}};
    const auto press = physics.Raycast(ray);
    ASSERT_TRUE(press) << "type " << type;
    // The nearest hit must be the obstacle itself, since a press that met the drag surface first
    // could not pick it.
    EXPECT_EQ(press->object.Get(), o) << "type " << type;
    EXPECT_TRUE(press->object->CompareTag("OBSTACLE"));
    const auto drag = physics.Raycast(ray, eng::PhysicsWorld::kInfinity, moveMask);
    ASSERT_TRUE(drag) << "type " << type;
    EXPECT_TRUE(drag->object->CompareTag("MOVELAYER"));
    // The surface lies on the plane z = -1 where obstacles are placed, so a dragged obstacle keeps
    // its depth.
    EXPECT_NEAR(drag->point.z, -1, 0.1f);
  }
  // Pressing the bare wall meets the drag surface, which lets go of the picked obstacle.
  const auto bare = physics.Raycast({{0, 20, -70}, {0, 0, 1}});
  // The ray goes through (0, 20), well below the lowest obstacle at y = 60.
  ASSERT_TRUE(bare);
  EXPECT_TRUE(bare->object->CompareTag("MOVELAYER"));
}

TEST_F(GameSceneFixture, StarPoolsCoverTheShippedStages) {
  const DataMgr& data = *DataMgr::Of(*world);
  ASSERT_EQ(data.ltStage.size(), 3u);
  // The largest number of stars that one stage asks for; a pool serves one stage at a time, so
  // sums over several stages are not needed.
  std::size_t most = 0;
  for (const auto& stage : data.ltStage) {
    std::size_t loose = 0;
    for (const Item& item : stage) {
      // A negative count is raised to 0 first; cast directly to an unsigned type, -1 would become
      // an enormous number.
      if (item.iObstacleType == OBSTACLETYPE::STAR) loose += static_cast<std::size_t>(std::max(0, item.iObstacleCount));
    }
    most = std::max(most, loose);
  }
  // With no star in the shipped stages, the comparison below would test only the floor of 30.
  EXPECT_GE(most, 1u);
  for (const auto* pool : {&Gm().stars, &Tools().dummyStars}) {
    // A pool needs 30 stars or the largest stage's count, whichever is more: a count of 12 still
    // asks for 30, a count of 40 asks for 40.
    EXPECT_GE(pool->size(), std::max<std::size_t>(most, 30));
    for (const auto& star : *pool) {
      EXPECT_TRUE(star->CompareTag("OBSTACLE"));
      EXPECT_EQ(star->GetComponent<Obstacle>()->iType, OBSTACLETYPE::STAR);
      EXPECT_TRUE(star->GetComponent<eng::Collider>()->IsTrigger());
    }
  }
  // The pools are disjoint: the editor's build and the game's build never share a star.
  std::set<const eng::Object*> seen;
  // Pointers are compared, so two different stars with the same name do not count as shared.
  for (const auto& s : Gm().stars) seen.insert(s.Get());
  for (const auto& s : Tools().dummyStars) EXPECT_FALSE(seen.count(s.Get()));
}

TEST_F(GameSceneFixture, ButtonsAndFieldsNameTheirOperations) {
  std::set<std::string> handlers;
  for (const eng::Button* b : InCanvases<eng::Button>()) {
    EXPECT_FALSE(b->handler.empty()) << b->Name();
    handlers.insert(b->handler);
  }
  // Only the presence of these handlers is asked for; other buttons may exist. The slider names
  // further down are compared as whole sets, so an extra slider fails.
  for (const char* h : {"BtnTapToStart", "BtnRetry", "BtnShowOffResult", "BtnShowNFSlider", "BtnChangeAxe", "BtnPlay"}) {
    EXPECT_TRUE(handlers.count(h)) << h;
  }
  std::set<std::string> sliders, fields;
  for (const eng::Slider* s : InCanvases<eng::Slider>()) sliders.insert(s->handler);
  for (const eng::InputField* f : InCanvases<eng::InputField>()) fields.insert(f->fieldName);
  EXPECT_EQ(sliders, (std::set<std::string>{"SliderSwipe", "SliderSpeed"}));
  EXPECT_EQ(fields, std::set<std::string>{}) << "the fields are the editor's";
  EXPECT_FALSE(Gm().canvasEdit) << "the game alone has no editor canvas";
}

TEST_F(GameSceneFixture, StandsOnTheWallTopUntilTheTapThenFalls) {
  // Half a second lets the character settle on the wall before its height is read.
  world->Run(30);
  eng::Object* player = Gm().player.Get();
  // The wall's y scale is used as the height of its top.
  const float top = Tools().objWall->LocalScale().y;
  EXPECT_NEAR(player->Position().y, top, 0.25f) << "the character stands on the wall top";
  EXPECT_TRUE(Gm().panelTuto->ActiveInHierarchy());

  // The tap-to-start panel is a button bound to the tap; the start jump's clip completes, which
  // starts the descent.
  ASSERT_TRUE(eng::EventSystem::Of(*world).RunUiAction("BtnTapToStart", std::nullopt));
  EXPECT_FALSE(Gm().panelTuto->ActiveSelf());
  // 1.5 s leave room for the start jump's clip to finish, which is what switches the state to
  // PLAY.
  world->Run(90);
  EXPECT_EQ(DataMgr::Of(*world)->iGameState, GAMESTATE::PLAY);
  world->Run(60);
  // After one more second it must be at least 2 below the top, far more than the 0.25 allowed for
  // standing.
  EXPECT_LT(player->Position().y, top - 2);
  EXPECT_NEAR(player->Position().z, -1, 0.01f) << "it falls along the wall face";
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

// The game library plays on its own: this executable links no editor, and the scene without
// one plays a stage from the tap to the giant's fall.
TEST_F(GameSceneFixture, TheGameAlonePlaysAStageFromTheTapToTheWin) {
  // Stages without obstacles and walls 60 high make a short descent with nothing in the way. This
  // replaces the shipped data used by SetUp, so the scene is loaded again afterwards. The macro is
  // needed because an ASSERT failing inside a helper returns from the helper only.
  ASSERT_NO_FATAL_FAILURE(UseStageData("[[],[],[]]", R"([{"wave_no":0,"ltWallHeight":60.0},)"
                                                     R"({"wave_no":1,"ltWallHeight":60.0},{"wave_no":2,"ltWallHeight":60.0}])"));
  ASSERT_NO_FATAL_FAILURE(LoadGameScene());
  world->Run(2);
  ASSERT_TRUE(eng::EventSystem::Of(*world).RunUiAction("BtnTapToStart", std::nullopt));
  // The limit of 1200 frames, about 20 s, makes a stuck descent fail at the assert below instead
  // of looping for ever.
  for (int frame = 0; frame < 1200 && DataMgr::Of(*world)->iGameState != GAMESTATE::LANDING; ++frame) world->Step();
  ASSERT_EQ(DataMgr::Of(*world)->iGameState, GAMESTATE::LANDING) << "the character reached the foot of the wall";
  // At most 200 taps of two frames each; the loop ends as soon as the state leaves LANDING, for a
  // win or a failure alike, so the state is checked afterwards.
  for (int tap = 0; tap < 200 && DataMgr::Of(*world)->iGameState == GAMESTATE::LANDING; ++tap) {
    world->GetInput().QueuePointerPress({375, 600});
    world->Step();
    world->GetInput().QueuePointerRelease({375, 600});
    world->Step();
  }
  EXPECT_EQ(DataMgr::Of(*world)->iGameState, GAMESTATE::RESULT) << "the chop felled the tree";
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(GameSceneFixture, BackKeyAsksBeforeQuitting) {
  QuitPanel* quit = Gm().canvasInGame->GetComponentInChildren<QuitPanel>(true);
  ASSERT_NE(quit, nullptr);
  eng::Object* panel = quit->panelQuit.Get();
  ASSERT_NE(panel, nullptr);
  // Key down and key up get a frame each, so the next call is seen as a new press and not as a key
  // still held.
  auto escape = [&] {
    world->GetInput().QueueKey("Escape", true);
    world->Step();
    world->GetInput().QueueKey("Escape", false);
    world->Step();
  };
  world->Run(2);
  escape();
  EXPECT_TRUE(panel->ActiveSelf());
  EXPECT_FALSE(world->QuitRequested());
  ASSERT_TRUE(eng::EventSystem::Of(*world).RunUiAction("BtnKeepPlaying", std::nullopt));
  // Choosing to keep playing also resets the question: the next press opens the panel again, and
  // only the one after it quits.
  EXPECT_FALSE(panel->ActiveSelf());

  escape();
  EXPECT_TRUE(panel->ActiveSelf());
  escape();  // a second press quits
  EXPECT_TRUE(world->QuitRequested());
}

TEST_F(GameSceneFixture, FailureSaysWhyUnderTheTitle) {
  world->Run(2);
  // GameFail takes its reason from bCountDownEnd, which is still false here; setting it by hand
  // below gives the other text.
  Gm().GameFail();
  EXPECT_EQ(Gm().txtFailReason->text, "caught by the giant's hand");
  Gm().bCountDownEnd = true;
  Gm().GameFail();
  EXPECT_EQ(Gm().txtFailReason->text, "out of time");
  // The first stage has index 0 and is shown as 1.
  EXPECT_EQ(Gm().txtFailStage->text, "STAGE 1");
  // BtnRetry has to clear bCountDownEnd, or the flag set above would give the next failure the
  // wrong reason.
  Gm().BtnRetry();  // the next run's failure during the fall is not out of time
  Gm().GameFail();
  EXPECT_EQ(Gm().txtFailReason->text, "caught by the giant's hand");
}

// The expected texts of the start panel and the retry button for one device language code.
struct GameTextCase {
  const char* language;
  const char* tapToStart;
  const char* retry;
};

using GameSceneTexts = wftest::GameSceneTest;

// Uses the base fixture, whose scene is not loaded beforehand, because the language has to be set
// on each new world first.
TEST_F(GameSceneTexts, FollowTheDeviceLanguage) {
  const GameTextCase cases[] = {{"ko", "탭해서 시작", "다시 하기"}, {"ja", "タップでスタート", "リトライ"}, {"en", "TAP TO START", "RETRY"}};
  UseShippedData();
  for (const GameTextCase& c : cases) {
    SCOPED_TRACE(c.language);
    // The callback receives the new world and sets its language before the labels are read; each
    // language gets a scene of its own.
    ASSERT_NO_FATAL_FAILURE(LoadGameScene([&](eng::World& w) { eng::Device::Of(w).SetLanguageCode(c.language); }));
    world->Step();
    // Reads the first label under the named object, inactive ones included. A missing object or
    // label gives "(none)", so the comparison fails with a readable value instead of a null
    // dereference.
    auto text = [&](const char* object) {
      eng::Object* o = world->Find(object);
      const eng::Label* l = o ? o->GetComponentInChildren<eng::Label>(true) : nullptr;
      return l ? l->text : std::string("(none)");
    };
    EXPECT_EQ(text("panelTuto"), c.tapToStart);
    // The failure is raised, and a frame run, before the retry text is read.
    GameManager::Of(*world)->GameFail();
    world->Step();
    EXPECT_EQ(text("BtnRetry"), c.retry);
  }
}

}  // namespace
