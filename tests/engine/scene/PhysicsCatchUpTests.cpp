/*
 * Steps a world by ordinary, huge and non-finite frame times and counts the fixed physics steps
 * each one causes, then checks that the following normal frame runs just one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/scene/World.h"

namespace {

struct StepCounter : eng::System {
  int iSteps = 0;
  void OnFixedStep(float) override { ++iSteps; }
};

TEST(PhysicsCatchUpTest, ALongFrameRunsAtMostTheCapAndLeavesNoDebt) {
  struct Case {
    const char* name;
    float dt;
    int steps;      // in that frame
    int nextSteps;  // in the 0.02 s frame after it
  };
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"one step", 0.02f, 1, 1},
      {"five steps", 0.1f, 5, 1},
      {"just the cap", 0.2f, 10, 1},
      {"a million seconds", 1e6f, 10, 1},
      {"infinite", inf, 0, 1},  // runs the fixed frame time, 1/60 s
      {"not a number", nan, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eng::World world;
    auto& counter = world.AddSystem<StepCounter>();
    // A first ordinary frame gets the world going; its steps are cleared from the count before the
    // measured frame.
    world.Step(0.02f);
    counter.iSteps = 0;
    world.Step(c.dt);
    EXPECT_EQ(counter.iSteps, c.steps);
    EXPECT_TRUE(std::isfinite(world.Time()));
    counter.iSteps = 0;
    world.Step(0.02f);
    // One step after a million seconds shows that time beyond the ten-step cap is dropped, not
    // carried over.
    EXPECT_EQ(counter.iSteps, c.nextSteps);
  }
}

}  // namespace
