/*
 * Runs an FSMBase subclass inside a real World and checks in which frame each state routine
 * begins. The routines all go through Track, which logs "<frame>:<state>" and then waits in
 * StateLoop, so one list shows both the order of the states and their timing. Tests call SetState,
 * step the world and compare that list with the animator's "state" parameter and the state field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/scene/World.h"
#include "game/FSMBase.h"

namespace {

/// A character with routines for CRASH (moves on to FLYING itself), FLYING and AXE; no WALK.
class TestFSM : public FSMBase {
 public:
  std::vector<std::string> started;  // "<frame>:<state>" when a routine begins
  int iAxeChecks = 0;

  TestFSM() {
    // The check changes the state and returns true, while AXE's returns false and is asked again
    // in the next frame.
    DefineStateRoutine(CHARCTERSTATE::CRASH, [this] { return Track("CRASH", [this] { SetState(CHARCTERSTATE::FLYING); return true; }); });
    DefineStateRoutine(CHARCTERSTATE::FLYING, [this] { return Track("FLYING", {}); });
    DefineStateRoutine(CHARCTERSTATE::AXE, [this] {
      return Track("AXE", [this] { ++iAxeChecks; return false; });
    });
  }
  eng::Routine IDLE() override { return Track("IDLE", {}); }

 private:
  eng::Routine Track(std::string name, std::function<bool()> check) {
    // Written when the body runs, not when SetState is called, so a state replaced within the same
    // frame leaves no entry.
    started.push_back(std::to_string(GetWorld().FrameCount()) + ":" + name);
    co_await StateLoop(std::move(check));
  }
};

struct FSMFixture : ::testing::Test {
  eng::World world;
  eng::Object* obj = world.CreateObject("character");
  eng::Animator* animator = obj->AddComponent<eng::Animator>();
  TestFSM* fsm = nullptr;

  void SetUp() override {
    // The animator is assigned before the batch ends, so that it is in place when the component
    // starts in IDLE.
    world.BeginBatch();
    fsm = obj->AddComponent<TestFSM>();
    fsm->_a = animator;
    world.EndBatch();
  }
};

TEST_F(FSMFixture, EnableStartsInIdleWithParameterZero) {
  EXPECT_EQ(fsm->state, CHARCTERSTATE::IDLE);
  EXPECT_EQ(animator->GetInteger("state"), 0);
  EXPECT_EQ(fsm->started, (std::vector<std::string>{"0:IDLE"}));
}

TEST_F(FSMFixture, StateChangeTakesEffectOneFrameLaterAndOnlyTheLastOfAFrameRuns) {
  world.Step();  // frame 1
  // AXE is replaced before a frame passes and never starts. The animator parameter follows at
  // once; the routine waits for the next step.
  fsm->SetState(CHARCTERSTATE::AXE);
  fsm->SetState(CHARCTERSTATE::FLYING);
  EXPECT_TRUE(fsm->_isNewState);
  EXPECT_EQ(animator->GetInteger("state"), static_cast<int>(CHARCTERSTATE::FLYING));
  world.Step();  // frame 2: IDLE sees the new state and ends, FLYING starts
  EXPECT_EQ(fsm->started, (std::vector<std::string>{"0:IDLE", "2:FLYING"}));
  EXPECT_FALSE(fsm->_isNewState);
}

TEST_F(FSMFixture, SameStateAgainRestartsTheRoutine) {
  fsm->SetState(CHARCTERSTATE::AXE);
  world.Run(3);
  // Frames 1 to 3 have run, so the repeated AXE counts as a new state and starts again in frame 4.
  fsm->SetState(CHARCTERSTATE::AXE);
  world.Run(2);
  EXPECT_EQ(fsm->started, (std::vector<std::string>{"0:IDLE", "1:AXE", "4:AXE"}));
}

TEST_F(FSMFixture, RoutineSettingStateItselfEndsAndNextStateStarts) {
  fsm->SetState(CHARCTERSTATE::CRASH);
  world.Run(3);
  // CRASH starts in frame 1, checks in frame 2 (SetState FLYING, ends), FLYING starts at once.
  EXPECT_EQ(fsm->started, (std::vector<std::string>{"0:IDLE", "1:CRASH", "2:FLYING"}));
  EXPECT_EQ(fsm->state, CHARCTERSTATE::FLYING);
}

TEST_F(FSMFixture, StateWithoutRoutineStillSetsTheParameterAndRunsNothing) {
  fsm->SetState(CHARCTERSTATE::WALK);
  world.Run(5);
  EXPECT_EQ(animator->GetInteger("state"), static_cast<int>(CHARCTERSTATE::WALK));
  EXPECT_EQ(fsm->started, (std::vector<std::string>{"0:IDLE"}));
  fsm->SetState(CHARCTERSTATE::FLYING);
  world.Run(2);
  EXPECT_EQ(fsm->started.back(), "6:FLYING");
}

TEST_F(FSMFixture, CheckRepeatsOncePerFrameWhileTheStateStays) {
  fsm->SetState(CHARCTERSTATE::AXE);
  world.Run(11);  // AXE starts in frame 1 and checks in frames 2..11
  EXPECT_EQ(fsm->iAxeChecks, 10);
}

TEST_F(FSMFixture, DisableStopsTheLoopAndReenableStartsInIdle) {
  fsm->SetState(CHARCTERSTATE::AXE);
  world.Run(2);
  obj->SetActive(false);
  world.Run(3);
  const int checks = fsm->iAxeChecks;
  EXPECT_EQ(fsm->state, CHARCTERSTATE::AXE);  // kept until the next enable
  world.Run(3);
  EXPECT_EQ(fsm->iAxeChecks, checks);
  // Eight frames have passed (2 + 3 + 3). Enabling logs IDLE at once, without another step.
  obj->SetActive(true);
  EXPECT_EQ(fsm->state, CHARCTERSTATE::IDLE);
  EXPECT_EQ(fsm->started.back(), "8:IDLE");
}

}  // namespace
