#include "engine/anim/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/World.h"

namespace eng {
namespace {

constexpr float kFrame = 0.125f;

// Sets a parameter in its step and notes what the controller says then and in the late step.
class ParameterSetter : public Component {
 public:
  int iValue = -1;  // set in the next step when not -1
  std::string stateAfterSet;
  std::string stateInLateStep;
  float fTimeInLateStep = -1;

  void OnStep() override {
    if (iValue < 0) return;
    auto* animator = GetComponent<Animator>();
    animator->SetInteger("state", iValue);
    iValue = -1;
    stateAfterSet = animator->CurrentState()->name;
  }
  void OnLateStep() override {
    auto* animator = GetComponent<Animator>();
    stateInLateStep = animator->CurrentState()->name;
    fTimeInLateStep = animator->NormalizedTime();
  }
};

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.SetFixedFrameTime(kFrame);
    model = world.CreateObject("model");
    animator = model->AddComponent<Animator>();
    animator->AddState({"Idle", 2.0f, true, {}});
    animator->AddState({"Jump", 0.5f, false, {}});
    animator->AddState({"Fall", 1.0f, false, {}});
    animator->AddTransition("state", 0, "Idle");
    animator->AddTransition("state", 1, "Jump");
    animator->AddTransition("state", 2, "Fall");
  }

  World world;
  Object* model = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, NormalizedTimeGrowsByFrameTimeTimesSpeedAndPastOne) {
  EXPECT_TRUE(animator->IsName("Idle"));
  EXPECT_EQ(animator->NormalizedTime(), 0);
  animator->speed = 1.5f;
  world.Run(4);
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 4 * kFrame * 1.5f / 2.0f);
  world.Run(20);
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 24 * kFrame * 1.5f / 2.0f);  // 2.25: not wrapped
  animator->speed = 0;
  world.Run(3);
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 2.25f);
}

TEST_F(AnimatorTest, TransitionTakesEffectInTheAnimationPhaseNotAtSetInteger) {
  auto* setter = model->AddComponent<ParameterSetter>();
  world.Run(3);
  setter->iValue = 1;
  world.Step();
  EXPECT_EQ(setter->stateAfterSet, "Idle");
  EXPECT_EQ(animator->GetInteger("state"), 1);
  // Entered at 0 in this frame's animation phase, then advanced by the frame.
  EXPECT_EQ(setter->stateInLateStep, "Jump");
  EXPECT_FLOAT_EQ(setter->fTimeInLateStep, kFrame / 0.5f);
}

TEST_F(AnimatorTest, HeldParameterNeverRestartsTheStateItLeadsTo) {
  animator->SetInteger("state", 2);
  world.Run(12);
  EXPECT_TRUE(animator->IsName("Fall"));
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 12 * kFrame);
  // The entry state's own transition (state == 0) does not restart it either.
  animator->SetInteger("state", 0);
  world.Run(2);
  animator->SetInteger("state", 0);
  world.Run(2);
  EXPECT_TRUE(animator->IsName("Idle"));
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 4 * kFrame / 2.0f);
}

TEST_F(AnimatorTest, PlayRestartsTheStateFromZeroInTheAnimationPhase) {
  animator->SetInteger("state", 2);
  world.Run(5);
  animator->Play("Fall");
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 5 * kFrame);
  world.Step();
  EXPECT_TRUE(animator->IsName("Fall"));
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), kFrame);

  // A play request beats a parameter in the frame it is made.
  animator->Play("Jump");
  world.Step();
  EXPECT_TRUE(animator->IsName("Jump"));
  animator->Play("NoSuchState");
  world.Step();
  EXPECT_TRUE(animator->IsName("Fall"));  // the held parameter takes over again
}

TEST_F(AnimatorTest, PosesReceiveWrappedOrClampedTimes) {
  struct Case {
    bool loop;
    std::vector<float> expected;
  };
  // A clip of 0.5 s in frames of 0.125 s: four frames per pass.
  const Case cases[] = {
      {true, {0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f}},
      {false, {0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loop ? "looping" : "once");
    std::vector<float> poses;
    auto* a = world.CreateObject("posed")->AddComponent<Animator>();
    a->AddState({"Swing", 0.5f, c.loop, [&poses](Object& o, float t) {
                   EXPECT_EQ(o.Name(), "posed");
                   poses.push_back(t);
                 }});
    world.Run(6);
    ASSERT_EQ(poses.size(), c.expected.size());
    for (std::size_t i = 0; i < poses.size(); ++i) EXPECT_NEAR(poses[i], c.expected[i], 1e-6f) << i;
    EXPECT_FLOAT_EQ(a->NormalizedTime(), 1.5f);
    world.Destroy(&a->GetObject());
    world.Step();
  }
}

TEST_F(AnimatorTest, DisabledControllerHoldsItsTime) {
  world.Run(2);
  animator->SetEnabled(false);
  world.Run(5);
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 2 * kFrame / 2.0f);
  animator->SetEnabled(true);
  world.Run(1);
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 3 * kFrame / 2.0f);
}

TEST_F(AnimatorTest, TransitionsFollowParametersAndStatesThatAppearLater) {
  // The transitions were evaluated before their parameter and their state existed.
  world.Run(2);
  animator->AddTransition("mode", 3, "Slide");
  world.Run(1);
  animator->SetInteger("mode", 3);
  world.Run(1);
  EXPECT_TRUE(animator->IsName("Idle"));  // no state of that name yet
  animator->AddState({"Slide", 1.0f, false, {}});
  world.Run(1);
  EXPECT_TRUE(animator->IsName("Slide"));
  animator->SetInteger("mode", 0);
  animator->SetInteger("state", 2);
  world.Run(1);
  EXPECT_TRUE(animator->IsName("Fall"));
}

}  // namespace
}  // namespace eng
