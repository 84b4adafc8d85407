// Editing and playing mixed on the real game scene: entering the editor stops the run from any
// state, picking works after every way in, and a replay plays to its end like a fresh stage.

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "editor/EditorScene.h"
#include "editor/MaptoolsEditor.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "game/DataMgr.h"
#include "game/GameManager.h"
#include "game/Maptools.h"
#include "tests/stagescene/GameSceneTest.h"

namespace {

// A low wall with one branch at the lane's edge, out of the straight fall's way.
constexpr const char* kItems =
    R"([[{"iObstacleType":1,"iObstacleCount":0,"iReverse":0,"posX":8.0,"posY":30.0,"fSawWidth":0.0}],[],[],)"
    R"([{"iObstacleType":2,"iObstacleCount":0,"iReverse":0,"posX":8.0,"posY":40.0,"fSawWidth":0.0}]])";
constexpr const char* kLevels =
    R"([{"wave_no":0,"ltWallHeight":60.0},{"wave_no":1,"ltWallHeight":60.0},{"wave_no":2,"ltWallHeight":60.0},)"
    R"({"wave_no":3,"ltWallHeight":60.0}])";

class RunTest : public wftest::GameSceneTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(UseStageData(kItems, kLevels));
    editor = EditorSceneHooks();
    ASSERT_NO_FATAL_FAILURE(LoadGameScene());
    world->Step();
  }

  int State() const { return DataMgr::Of(*world)->iGameState; }
  GameManager& Gm() const { return *GameManager::Of(*world); }
  /// The scene holder, which is the editor.
  MaptoolsEditor& Tools() const { return dynamic_cast<MaptoolsEditor&>(*Maptools::Of(*world)); }
  bool RunUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
      if (done()) return true;
      world->Step();
    }
    return done();
  }
  /// Runs the stage from the tap to the chop.
  bool TapAndLand() {
    Gm().BtnTapToStart();
    return RunUntil([&] { return State() == GAMESTATE::LANDING; }, 1200);
  }
  /// A press and release on the branch through the editor camera; true when it was picked.
  bool PickTheBranch() {
    eng::Object* view = Tools().maptoolCamera.Get();
    view->SetPosition({0, 30, -70});
    const eng::Vec3 p = view->GetComponent<eng::Camera>()->WorldToScreenPoint({8, 30, -1});
    world->GetInput().QueuePointerMove({p.x, p.y});
    world->GetInput().QueuePointerPress({p.x, p.y});
    world->Step();
    const bool picked = Tools().objSelected.Get() == DataMgr::Of(*world)->stageObstacles[0][0].Get();
    world->GetInput().QueuePointerRelease({p.x, p.y});
    world->Step();
    return picked;
  }
};

TEST_F(RunTest, AfterTheResultScreenEditPicksAndAReplayPlaysToTheChop) {
  ASSERT_TRUE(TapAndLand());
  ASSERT_TRUE(RunUntil([&] { return State() == GAMESTATE::FAIL; }, 1200));  // the countdown ran out
  ASSERT_TRUE(Gm().failCamera->ActiveSelf());

  Tools().BtnPlay();  // EDIT
  EXPECT_FALSE(Gm().failCamera->ActiveSelf());
  EXPECT_FALSE(Gm().panelResult->ActiveSelf());
  EXPECT_TRUE(PickTheBranch());

  Tools().BtnReplay();
  EXPECT_TRUE(Tools().maptoolCamera->ActiveSelf());
  EXPECT_FALSE(Tools().playCamera->ActiveSelf());
  EXPECT_TRUE(PickTheBranch());  // the replay keeps the editor view until PLAY VIEW
  Tools().BtnPlay();             // PLAY VIEW
  EXPECT_FALSE(Gm().bArriveFloor);
  EXPECT_TRUE(TapAndLand()) << "the replayed stage never reached its chop";
  EXPECT_TRUE(RunUntil([&] { return Gm().panelTap->ActiveSelf(); }, 120));
}

TEST_F(RunTest, EditDuringTheFallStopsTheRun) {
  Gm().BtnTapToStart();
  ASSERT_TRUE(RunUntil([&] { return State() == GAMESTATE::PLAY; }, 300));
  for (int i = 0; i < 10; ++i) world->Step();

  Tools().BtnPlay();  // EDIT while falling
  EXPECT_EQ(State(), GAMESTATE::IDLE);
  for (int i = 0; i < 600; ++i) world->Step();  // long enough to have landed and counted down
  EXPECT_EQ(State(), GAMESTATE::IDLE);
  EXPECT_FALSE(Gm().bArriveFloor);
  EXPECT_FALSE(Gm().panelTap->ActiveSelf());
  EXPECT_FALSE(Gm().panelResult->ActiveSelf());
  EXPECT_FALSE(Gm().endCamera->ActiveSelf());
  EXPECT_FALSE(Gm().failCamera->ActiveSelf());
  EXPECT_TRUE(PickTheBranch());

  Tools().BtnReplay();
  Tools().BtnPlay();
  EXPECT_TRUE(TapAndLand());
}

TEST_F(RunTest, EditDuringTheChopStopsTheCountdown) {
  ASSERT_TRUE(TapAndLand());
  Tools().BtnPlay();  // EDIT while chopping
  for (int i = 0; i < 900; ++i) world->Step();
  EXPECT_EQ(State(), GAMESTATE::IDLE);  // the countdown did not run out behind the editor
  EXPECT_FALSE(Gm().panelResult->ActiveSelf());
  EXPECT_FALSE(Gm().panelFailure->ActiveSelf());
  EXPECT_TRUE(PickTheBranch());
}

// Stage 3 is past the play cycle of three: play never reaches it, but a replay plays it, with its
// own obstacles, and a retry or the next stage leaves none of them behind.
TEST_F(RunTest, AReplayedStagePastTheCycleRunsOnItsOwnObstacles) {
  Tools().BtnPlay();
  for (int k = 0; k < 3; ++k) Tools().BtnStageRight();
  ASSERT_EQ(Gm().iCurStage, 3);
  Tools().BtnReplay();
  Tools().BtnPlay();
  eng::Object* hand = DataMgr::Of(*world)->stageObstacles[3][0].Get();
  ASSERT_TRUE(TapAndLand());
  EXPECT_EQ(hand->GetComponent<eng::BoxCollider>()->Size(), Gm().collBoxOriHand);  // sized for play at the tap
  ASSERT_TRUE(RunUntil([&] { return State() == GAMESTATE::FAIL; }, 1200));
  Gm().BtnRetry();
  EXPECT_EQ(Gm().iWallStage, 3);
  hand = DataMgr::Of(*world)->stageObstacles[3][0].Get();
  EXPECT_TRUE(hand->ActiveSelf());
  Gm().BtnShowOffResult();  // on to the next stage of the cycle
  EXPECT_FALSE(hand->ActiveSelf());
}

}  // namespace
