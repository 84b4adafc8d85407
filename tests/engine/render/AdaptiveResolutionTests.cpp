#include "engine/render/AdaptiveResolution.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using eng::AdaptiveResolution;
using eng::RenderQuality;

constexpr double kBudget = 1.0 / 60.0;

// Feeds `frames` frames whose drawing takes `cost(quality)` seconds at the quality in force.
void Feed(AdaptiveResolution& a, int frames, const std::function<double(RenderQuality)>& cost) {
  for (int i = 0; i < frames; ++i) a.AddFrame(cost(a.Current()));
}

// A renderer whose frame costs `fixed` plus `perPixel` for the full picture, twice that with
// multisampling: the shape of the software renderer's costs.
std::function<double(RenderQuality)> Renderer(double fixed, double full) {
  return [fixed, full](RenderQuality q) {
    return fixed + full * static_cast<double>(q.fScale * q.fScale) * (q.iSamples > 0 ? 2.0 : 1.0);
  };
}

TEST(AdaptiveResolutionTest, LaddersGiveUpMultisamplingFirstAndVaryOnlyWhatIsNotForced) {
  struct Case {
    const char* name;
    AdaptiveResolution::Settings settings;
    RenderQuality first, second, last;
    std::size_t steps;
  };
  const Case cases[] = {
      {"nothing forced", {}, {4, 1.0f}, {0, 1.0f}, {0, 0.4f}, 9},
      {"samples forced", {2, 0, kBudget}, {2, 1.0f}, {2, 0.85f}, {2, 0.4f}, 8},
      {"scale forced", {-1, 0.6f, kBudget}, {4, 0.6f}, {0, 0.6f}, {0, 0.6f}, 2},
      {"both forced", {8, 0.4f, kBudget}, {8, 0.4f}, {8, 0.4f}, {8, 0.4f}, 1},
      {"a scale below the lowest allowed is held at a quarter", {0, 0.1f, kBudget}, {0, 0.25f}, {0, 0.25f}, {0, 0.25f}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AdaptiveResolution a(c.settings);
    ASSERT_EQ(a.Ladder().size(), c.steps);
    EXPECT_EQ(a.Current(), c.first);
    EXPECT_EQ(a.Ladder()[c.steps > 1 ? 1 : 0], c.second);
    EXPECT_EQ(a.Ladder().back(), c.last);
    EXPECT_EQ(a.Fixed(), c.steps == 1);
  }
}

TEST(AdaptiveResolutionTest, ASlowRendererStepsDownUntilItsFramesFitAndStaysThere) {
  struct Case {
    const char* name;
    double fixed, full;  // seconds
    RenderQuality expected;
  };
  const Case cases[] = {
      {"fast: keeps the best", 0.002, 0.004, {4, 1.0f}},
      {"multisampling too slow", 0.002, 0.010, {0, 1.0f}},
      {"needs a lower resolution", 0.003, 0.016, {0, 0.75f}},
      {"hopeless: the lowest step", 0.020, 0.030, {0, 0.4f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdaptiveResolution a({});
    Feed(a, 3000, Renderer(c.fixed, c.full));
    EXPECT_EQ(a.Current(), c.expected);
    // Settled: no step in either direction any more.
    const int step = a.Step();
    Feed(a, 3000, Renderer(c.fixed, c.full));
    EXPECT_EQ(a.Step(), step);
  }
}

TEST(AdaptiveResolutionTest, WarmUpFramesAndSingleSlowFramesDoNotStepDown) {
  AdaptiveResolution a({});
  Feed(a, AdaptiveResolution::kWarmUpFrames, [](RenderQuality) { return 0.2; });  // shaders being made
  EXPECT_EQ(a.Step(), 0);
  int frame = 0;
  // One slow frame in every group of fifteen stays below the group's slow end.
  Feed(a, 600, [&frame](RenderQuality) { return ++frame % 15 == 0 ? 0.05 : 0.004; });
  EXPECT_EQ(a.Step(), 0);
}

TEST(AdaptiveResolutionTest, ItStepsBackUpWhenTheLoadGoesAndWaitsLongerAfterAFailedStepUp) {
  AdaptiveResolution a({});
  Feed(a, 600, [](RenderQuality) { return 0.030; });  // a neighbour takes the machine
  EXPECT_EQ(a.Current(), (RenderQuality{0, 0.4f}));
  Feed(a, 3000, Renderer(0.002, 0.004));  // gone again
  EXPECT_EQ(a.Current(), (RenderQuality{4, 1.0f}));

  // At a cost where the next step up would not hold, steps up are tried ever more rarely.
  AdaptiveResolution b({});
  const auto cost = [](RenderQuality q) { return q.fScale > 0.8f ? 0.016 : 0.009; };
  Feed(b, 3000, cost);
  int changes = 0;
  for (int i = 0; i < 6000; ++i) changes += b.AddFrame(cost(b.Current())) ? 1 : 0;
  EXPECT_EQ(b.Current().fScale, 0.75f);
  EXPECT_LE(changes, 2 * 6000 / (AdaptiveResolution::kGroupFrames * 64) + 2);
}

}  // namespace
