#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/World.h"
#include "framework/loading/LoadingFlow.h"

namespace {

using Tallwick::Loading::LoadingFlow;
using Tallwick::Loading::LoadingNode;

std::vector<std::string>* gEvents = nullptr;

void Note(const std::string& event) {
  if (gEvents) gEvents->push_back(event);
}

// A step that finishes a quarter of a second after it begins.
class SlowStep : public LoadingNode {
 public:
  void DoLoading() override {
    Note("slow begins");
    StartRoutine(Finish());
  }
  void OnDestroy() override { Note("slow destroyed"); }

 private:
  eng::Routine Finish() {
    co_await eng::Seconds(0.25f);
    Note("slow done");
    Done();
  }
};

// A step that finishes inside DoLoading.
class QuickStep : public LoadingNode {
 public:
  void DoLoading() override {
    Note("quick begins");
    Done();
  }
  void OnDestroy() override { Note("quick destroyed"); }
};

struct LoadingFlowFixture : ::testing::Test {
  eng::World world;
  std::vector<std::string> events;
  LoadingFlow* flow = nullptr;

  void SetUp() override {
    gEvents = &events;
    flow = LoadingFlow::Instance();
    flow->ShowLoadingDelegate = [this] { events.push_back(std::string("show, loading ") + (flow->IsLoading() ? "on" : "off")); };
    flow->HideLoadingDelegate = [this] { events.push_back(std::string("hide, loading ") + (flow->IsLoading() ? "on" : "off")); };
  }
  void TearDown() override { gEvents = nullptr; }
  // Notes the frame number before each frame's events.
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      events.push_back("frame " + std::to_string(world.FrameCount() + 1));
      world.Step(0.1f);
    }
  }
};

TEST_F(LoadingFlowFixture, StepsRunOneAfterAnotherBetweenShowAndHide) {
  flow->PushLoadingNode<SlowStep>();
  flow->PushLoadingNode<QuickStep>();
  flow->PushLoadingNode<SlowStep>();
  EXPECT_EQ(flow->PendingCount(), 3u);
  flow->StartLoading();
  Frames(8);
  // The flow looks every 0.1 s and finds a step finished in the frame after it finished (its
  // check comes first); the step is destroyed at the end of that frame. A step finished inside
  // DoLoading lets the next one begin in the same frame.
  EXPECT_EQ(events, (std::vector<std::string>{"show, loading on", "slow begins", "frame 1", "frame 2", "frame 3",
                                              "slow done", "frame 4", "quick begins", "slow begins", "slow destroyed",
                                              "quick destroyed", "frame 5", "frame 6", "frame 7", "slow done",
                                              "frame 8", "hide, loading off", "slow destroyed"}));
  EXPECT_FALSE(flow->IsLoading());
  EXPECT_EQ(flow->GetObject().GetComponent<LoadingNode>(), nullptr);
}

TEST_F(LoadingFlowFixture, PushesAndStartsDuringARunAreIgnored) {
  flow->PushLoadingNode<SlowStep>();
  flow->StartLoading();
  flow->PushLoadingNode<QuickStep>();
  flow->StartLoading();
  EXPECT_EQ(flow->PendingCount(), 0u);
  Frames(6);
  EXPECT_EQ(std::count(events.begin(), events.end(), "show, loading on"), 1);
  EXPECT_EQ(std::count(events.begin(), events.end(), "quick begins"), 0);
  EXPECT_FALSE(flow->IsLoading());
}

TEST_F(LoadingFlowFixture, AnEmptyRunShowsAndHidesAtOnce) {
  flow->StartLoading();
  EXPECT_EQ(events, (std::vector<std::string>{"show, loading on", "hide, loading off"}));
  EXPECT_FALSE(flow->IsLoading());
}

}  // namespace
