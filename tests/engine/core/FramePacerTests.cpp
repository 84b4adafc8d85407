#include <gtest/gtest.h>

#include "engine/core/FramePacer.h"

namespace {

constexpr double kPeriod = 1.0 / 60;

TEST(FramePacer, FastFramesWaitForTheNextDeadline) {
  eng::FramePacer pacer(kPeriod);
  double now = 0;
  for (int frame = 0; frame < 120; ++frame) {
    now += 0.002;  // a frame that draws in 2 ms
    now += pacer.WaitAfterFrame(now);
  }
  // 120 frames take two seconds, not a quarter of one.
  EXPECT_NEAR(now, 119 * kPeriod + 0.002, 1e-9);
}

TEST(FramePacer, ALateFrameIsNotFollowedByABurst) {
  eng::FramePacer pacer(kPeriod);
  double now = 0.001;
  now += pacer.WaitAfterFrame(now);
  now += 0.1;  // a stall of six periods
  EXPECT_EQ(pacer.WaitAfterFrame(now), 0);
  now += 0.002;
  EXPECT_NEAR(pacer.WaitAfterFrame(now), kPeriod - 0.002, 1e-9);
}

TEST(FramePacer, FramesThatAlreadyWaitForTheDisplayWaitNoMore) {
  eng::FramePacer pacer(eng::FramePacer::PeriodFor(60));
  double now = 0;
  double waited = 0;
  for (int frame = 0; frame < 60; ++frame) {
    now += kPeriod * 1.001;  // the swap returns a hair after each deadline
    const double w = pacer.WaitAfterFrame(now);
    waited += w;
    now += w;
  }
  EXPECT_EQ(waited, 0);
}

TEST(FramePacer, UnknownRefreshRatePacesAtSixtyHertz) {
  EXPECT_DOUBLE_EQ(eng::FramePacer::PeriodFor(0), 1.0 / 60);
  EXPECT_DOUBLE_EQ(eng::FramePacer::PeriodFor(144), 1.0 / 144);
  EXPECT_EQ(eng::FramePacer(0).WaitAfterFrame(5), 0);
}

}  // namespace
