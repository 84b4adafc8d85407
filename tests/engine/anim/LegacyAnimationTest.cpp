/*
 * Drives one LegacyAnimation component through world frames of 0.125 s and checks which clip
 * plays, how far it has got and which poses it was handed. The fixture adds a looping and a
 * non-looping clip of 0.5 s, whose pose callbacks append the time they receive to a list of their
 * own. The length of a list therefore counts the frames in which its clip was posed. Play and Stop
 * show in the state at once, while time and poses move on only when the world runs a frame.
 */
#include "engine/anim/LegacyAnimation.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace eng {
namespace {

// An eighth of a second is exact in binary, so four frames make exactly one pass of a 0.5 s clip
// and the lists can be compared with ==.
constexpr float kFrame = 0.125f;

class LegacyAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.SetFixedFrameTime(kFrame);
    icon = world.CreateObject("aniAxeIcon");
    animation = icon->AddComponent<LegacyAnimation>();
    animation->AddClip({"Gauge_Max_effect", 0.5f, true, [this](Object&, float t) { ltEffect.push_back(t); }});
    animation->AddClip({"Pop", 0.5f, false, [this](Object&, float t) { ltPop.push_back(t); }});
  }

  World world;
  Object* icon = nullptr;
  LegacyAnimation* animation = nullptr;
  std::vector<float> ltEffect;
  std::vector<float> ltPop;
};

TEST_F(LegacyAnimationTest, NothingPlaysUntilAsked) {
  world.Run(3);
  EXPECT_FALSE(animation->IsPlaying());
  EXPECT_TRUE(ltEffect.empty());
  EXPECT_TRUE(ltPop.empty());
}

TEST_F(LegacyAnimationTest, PlayStartsAtZeroAndAdvancesInTheAnimationPhase) {
  EXPECT_TRUE(animation->Play("Gauge_Max_effect"));
  EXPECT_TRUE(animation->IsPlaying("Gauge_Max_effect"));
  EXPECT_EQ(animation->NormalizedTime(), 0);
  world.Run(6);
  EXPECT_TRUE(animation->IsPlaying("Gauge_Max_effect"));
  EXPECT_FLOAT_EQ(animation->NormalizedTime(), 1.5f);
  // NormalizedTime counts on past 1 (6 * 0.125 / 0.5 = 1.5), but the pose gets only the fraction,
  // so the fourth frame poses 0 and not 1.
  EXPECT_EQ(ltEffect, (std::vector<float>{0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f}));

  // Playing it again restarts it.
  animation->Play("Gauge_Max_effect");
  world.Step();
  EXPECT_FLOAT_EQ(animation->NormalizedTime(), 0.25f);
}

TEST_F(LegacyAnimationTest, ClipThatDoesNotLoopStopsAfterShowingItsEnd) {
  animation->Play("Pop");
  world.Run(3);
  EXPECT_TRUE(animation->IsPlaying("Pop"));
  world.Step();
  EXPECT_FALSE(animation->IsPlaying("Pop"));
  EXPECT_FALSE(animation->IsPlaying());
  world.Run(3);
  // The fourth frame still poses 1.0 before the clip stops; the three frames after it add nothing.
  EXPECT_EQ(ltPop, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
}

TEST_F(LegacyAnimationTest, PlayingOneClipStopsTheOther) {
  animation->Play("Gauge_Max_effect");
  world.Run(2);
  animation->Play("Pop");
  EXPECT_FALSE(animation->IsPlaying("Gauge_Max_effect"));
  EXPECT_TRUE(animation->IsPlaying("Pop"));
  EXPECT_EQ(animation->PlayingClip(), "Pop");
  world.Step();
  EXPECT_EQ(ltEffect.size(), 2u);
  EXPECT_EQ(ltPop.size(), 1u);
}

TEST_F(LegacyAnimationTest, StopByNameStopsOnlyThatClip) {
  animation->Play("Gauge_Max_effect");
  world.Step();
  animation->Stop("Pop");
  EXPECT_TRUE(animation->IsPlaying("Gauge_Max_effect"));
  animation->Stop("Gauge_Max_effect");
  EXPECT_FALSE(animation->IsPlaying());
  world.Run(2);
  EXPECT_EQ(ltEffect.size(), 1u);

  animation->Play("Pop");
  animation->Stop();
  EXPECT_FALSE(animation->IsPlaying());
  EXPECT_EQ(animation->NormalizedTime(), 0);
  animation->Stop();  // stopping nothing is fine
}

TEST_F(LegacyAnimationTest, UnknownClipIsRefusedWithAWarning) {
  animation->Play("Pop");
  LogCapture log;
  EXPECT_FALSE(animation->Play("Missing"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Missing"));
  EXPECT_TRUE(animation->IsPlaying("Pop"));
}

TEST_F(LegacyAnimationTest, SpeedMultipliesTheAdvance) {
  animation->SetSpeed(2.0f);
  animation->Play("Gauge_Max_effect");
  world.Run(3);
  // 3 frames * 0.125 s * speed 2 / 0.5 s = 1.5.
  EXPECT_FLOAT_EQ(animation->NormalizedTime(), 1.5f);
}

TEST_F(LegacyAnimationTest, InactiveObjectHoldsItsClipUntilActiveAgain) {
  animation->Play("Gauge_Max_effect");
  world.Step();
  icon->SetActive(false);
  world.Run(4);
  EXPECT_TRUE(animation->IsPlaying("Gauge_Max_effect"));
  EXPECT_FLOAT_EQ(animation->NormalizedTime(), 0.25f);
  // Stopping works on an inactive object too (the game stops the icon's effect while hidden).
  animation->Stop();
  icon->SetActive(true);
  world.Step();
  // The single pose is the one from before the object was deactivated.
  EXPECT_EQ(ltEffect.size(), 1u);
}

TEST_F(LegacyAnimationTest, PoseAtTheEndMayChainTheNextClip) {
  animation->AddClip({"Intro", 0.25f, false, [this](Object&, float t) {
                        // Play runs inside the callback of the clip that is just ending, so the
                        // end of Intro must not stop the clip started here.
                        if (t >= 1.0f) animation->Play("Gauge_Max_effect");
                      }});
  animation->Play("Intro");
  world.Run(2);
  EXPECT_TRUE(animation->IsPlaying("Gauge_Max_effect"));
  world.Step();
  EXPECT_EQ(ltEffect, std::vector<float>{0.25f});
}

TEST_F(LegacyAnimationTest, ReplacingThePlayingClipStopsIt) {
  animation->Play("Pop");
  animation->AddClip({"Pop", 1.0f, false, {}});
  EXPECT_FALSE(animation->IsPlaying());
  EXPECT_TRUE(animation->Play("Pop"));
  world.Step();
  // One frame of the new 1 s clip gives 0.125; the old 0.5 s clip would give 0.25.
  EXPECT_FLOAT_EQ(animation->NormalizedTime(), kFrame);
}

}  // namespace
}  // namespace eng
