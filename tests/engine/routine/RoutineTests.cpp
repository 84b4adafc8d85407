/*
 * Runs coroutine routines and named timers on a world stepped by hand, and checks in which frame
 * each part happens. A host component owns the routines and timers, stepping the world resumes
 * those that are due, and a trace stamps every line with the current frame number. Comparing whole
 * traces therefore checks both order and timing. Frames last 1/60 s unless a step is given another
 * length, and work done before the first step is stamped 0.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace {

using eng::NextFrame;
using eng::Routine;
using eng::Seconds;
using eng::World;

/// Records "<frame>:<text>" lines.
struct Trace {
  World* world;
  std::vector<std::string> lines;
  void Add(const std::string& s) { lines.push_back(std::to_string(world->FrameCount()) + ":" + s); }
};

class Host : public eng::Component {};

// The world comes first because the trace and the host are built from it. The world owns the host,
// so the pointer is valid only until the object is destroyed.
struct RoutineFixture : ::testing::Test {
  World world;
  Trace trace{&world, {}};
  Host* host = world.CreateObject("host")->AddComponent<Host>();
};

// Started at frame 0 it needs four frames: one for the first wait, then 0.05 s * 60 = 3 more,
// ending in frame 4.
Routine Waiter(Trace& t) {
  t.Add("begin");
  co_await NextFrame();
  t.Add("after frame");
  co_await Seconds(0.05f);  // three frames of 1/60
  t.Add("after seconds");
}

TEST_F(RoutineFixture, RoutineStartedInStepRunsFirstStepAtOnceThenWaits) {
  host->StartRoutine(Waiter(trace));
  EXPECT_EQ(trace.lines, (std::vector<std::string>{"0:begin"}));
  world.Run(5);
  EXPECT_EQ(trace.lines, (std::vector<std::string>{"0:begin", "1:after frame", "4:after seconds"}));
}

TEST_F(RoutineFixture, SecondsZeroResumesNextFrameNotTheSame) {
  world.Step();
  // The lambda captures nothing and gets its state as parameters. A coroutine keeps its parameters
  // while suspended, but not the temporary lambda object, so captures would dangle after the first
  // wait.
  host->StartRoutine([](Trace& t) -> Routine {
    co_await Seconds(0);
    t.Add("resumed");
  }(trace));
  world.Step();
  EXPECT_EQ(trace.lines, (std::vector<std::string>{"2:resumed"}));
}

Routine Child(Trace& t, int n) {
  t.Add("child " + std::to_string(n));
  co_await NextFrame();
  t.Add("child end " + std::to_string(n));
}

// A finished child hands control back to its parent within the same frame, so frame 1 holds both
// the end of child 1 and the start of child 2.
TEST_F(RoutineFixture, NestedRoutinesRunBackToBackWithoutLosingAFrame) {
  host->StartRoutine([](Trace& t) -> Routine {
    co_await Child(t, 1);
    co_await Child(t, 2);
    t.Add("parent end");
  }(trace));
  world.Run(3);
  EXPECT_EQ(trace.lines, (std::vector<std::string>{"0:child 1", "1:child end 1", "1:child 2",
                                                   "2:child end 2", "2:parent end"}));
}

TEST_F(RoutineFixture, WaitingOnAHandleResumesInTheFrameItEnds) {
  eng::RoutineHandle worker = host->StartRoutine(Child(trace, 1));
  host->StartRoutine([](Trace& t, eng::RoutineHandle h) -> Routine {
    co_await h;
    t.Add("worker done");
    co_await h;  // already ended: goes on at once
    t.Add("again");
  }(trace, worker));
  world.Step();
  EXPECT_EQ(trace.lines, (std::vector<std::string>{"0:child 1", "1:child end 1", "1:worker done", "1:again"}));
}

// A stopped routine never gets past its first wait, and stopping it again after five frames
// changes nothing.
TEST_F(RoutineFixture, StopByHandleAndStopOfEndedIsNoOp) {
  eng::RoutineHandle h = host->StartRoutine(Waiter(trace));
  host->StopRoutine(h);
  EXPECT_FALSE(host->IsRoutineRunning(h));
  world.Run(5);
  host->StopRoutine(h);
  EXPECT_EQ(trace.lines, (std::vector<std::string>{"0:begin"}));
}

TEST_F(RoutineFixture, OwnerDisabledOrDestroyedStopsItsRoutines) {
  eng::RoutineHandle h = host->StartRoutine(Waiter(trace));
  host->GetObject().SetActive(false);
  EXPECT_FALSE(host->IsRoutineRunning(h));
  // Switching the object on again does not revive the stopped routine, so a new one is started for
  // the destruction half of the test.
  host->GetObject().SetActive(true);
  eng::RoutineHandle h2 = host->StartRoutine(Waiter(trace));
  world.Destroy(&host->GetObject());
  world.Step();
  // The host is gone after the step, so the question goes to the world's routine list instead.
  EXPECT_FALSE(world.Routines().IsRunning(h2));
  EXPECT_EQ(world.Routines().Count(), 0u);
}

TEST_F(RoutineFixture, RoutineStoppingItselfEndsAtItsNextWait) {
  // Declared first so that its address can be passed in. The routine's first part runs inside
  // StartRoutine, before the handle is assigned, so the body must wait a frame before it reads the
  // handle.
  eng::RoutineHandle self;
  self = host->StartRoutine([](Trace& t, Host* owner, const eng::RoutineHandle* me) -> Routine {
    co_await NextFrame();
    owner->StopRoutine(*me);
    t.Add("still in step");
    co_await NextFrame();
    t.Add("never");
  }(trace, host, &self));
  world.Run(3);
  EXPECT_EQ(trace.lines, (std::vector<std::string>{"1:still in step"}));
  EXPECT_FALSE(host->IsRoutineRunning(self));
}

TEST_F(RoutineFixture, ThrowingRoutineLogsAndEndsAlone) {
  eng::LogCapture capture;
  host->StartRoutine([](Trace& t) -> Routine {
    co_await NextFrame();
    t.Add("about to throw");
    throw std::runtime_error("boom");
  }(trace));
  host->StartRoutine(Waiter(trace));
  world.Run(5);
  EXPECT_TRUE(capture.Contains(eng::LogLevel::Error, "boom"));
  // The second routine has the same owner as the one that threw and still reaches its end in frame
  // 4.
  EXPECT_EQ(trace.lines.back(), "4:after seconds");
}

TEST_F(RoutineFixture, TimerFiresAfterDelayThenAtIntervalUntilCancelled) {
  std::vector<std::int64_t> frames;
  world.Step();  // time 1/60
  host->InvokeRepeating("CountDown", 0.0f, 0.5f, [&] { frames.push_back(world.FrameCount()); });
  // Delay 0 set before the timer phase fires in... the next frame here, since this frame ended.
  world.Run(70);
  host->CancelInvoke("CountDown");
  world.Run(60);
  // Later firings count from when the timer was set, not from the first firing: set at 1/60 s, it
  // is due 30 frames on at 31 and then at 61. The next would be 91, which the second run covers,
  // so its absence proves the cancel.
  EXPECT_EQ(frames, (std::vector<std::int64_t>{2, 31, 61}));
  EXPECT_FALSE(host->IsInvoking("CountDown"));
}

TEST_F(RoutineFixture, TimerWithZeroDelaySetInAStepFiresInThatFramesTimerPhase) {
  struct Starter : eng::Component {
    std::vector<std::int64_t>* frames;
    bool set = false;
    void OnStep() override {
      if (set) return;
      set = true;
      InvokeRepeating("Tick", 0, 1, [this] { frames->push_back(GetWorld().FrameCount()); });
    }
  };
  std::vector<std::int64_t> frames;
  // The pointer is filled in after the component is added, which is early enough because OnStep
  // runs only once the world steps.
  world.CreateObject("s")->AddComponent<Starter>()->frames = &frames;
  world.Run(62);
  EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 61}));
}

TEST_F(RoutineFixture, TimersEndWithTheirOwner) {
  int calls = 0;
  host->InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++calls; });
  world.Destroy(&host->GetObject());
  world.Run(30);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(world.Timers().Count(), 0u);
}

// Both waits are due at 1 s, frame 60. The restart at frame 30 must leave half a second to go;
// measured against the new clock without adjustment they would end at frame 90. The timer comes
// first because timers fire before routines resume.
TEST_F(RoutineFixture, ARestartedClockKeepsTheRemainingWaitsOfRoutinesAndTimers) {
  host->StartRoutine([](Trace& t) -> Routine {
    co_await Seconds(1.0f);
    t.Add("routine");
  }(trace));
  host->Invoke("timer", 1.0f, [this] { trace.Add("timer"); });
  world.Run(30);  // half a second
  world.RestartClock();
  EXPECT_EQ(world.Time(), 0.0);
  EXPECT_EQ(world.FrameCount(), 30);  // frame numbers go on
  world.Run(29);
  EXPECT_TRUE(trace.lines.empty());
  world.Run(2);
  EXPECT_EQ(trace.lines, (std::vector<std::string>{"60:timer", "60:routine"}));
}

}  // namespace

