#include "engine/tween/Tweens.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace eng {
namespace {

const Vec3 kStart{1.0f, 2.0f, -10.0f};

// Records the object's local position in its late step and after the tween phase of each frame.
std::vector<Vec3> RunAndRecord(World& world, Object& object, int frames) {
  std::vector<Vec3> positions;
  for (int i = 0; i < frames; ++i) {
    world.Step();
    positions.push_back(object.LocalPosition());
  }
  return positions;
}

class TweensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera = world.CreateObject("endCamera");
    camera->SetLocalPosition(kStart);
  }

  World world{WorldSettings{.seed = 42}};
  Tweens& tweens = Tweens::Of(world);
  Object* camera = nullptr;
};

TEST_F(TweensTest, ShakeEndsExactlyAtTheStartAfterItsDuration) {
  struct Case {
    float duration;
    Vec3 strength;
    int vibrato;
    float randomness;
  };
  const Case cases[] = {
      {0.8f, {0.5f, 0, 0}, 10, 90},  // the play camera's shake
      {0.8f, {5.0f, 0, 0}, 10, 90},  // the end camera's shake
      {1.0f, {1, 1, 1}, 30, 180},
      {0.3f, {0, 2, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.duration);
    tweens.ShakePosition(*camera, c.duration, c.strength, c.vibrato, c.randomness);
    const int frames = static_cast<int>(std::ceil(c.duration * 60.0f));
    const std::vector<Vec3> positions = RunAndRecord(world, *camera, frames + 1);
    EXPECT_TRUE(std::any_of(positions.begin(), positions.end(), [](Vec3 p) { return p != kStart; }));
    // Game time since the shake began reaches its duration in the last frame or the one before.
    EXPECT_EQ(positions.back(), kStart);
    EXPECT_FALSE(tweens.IsShaking(*camera));
    EXPECT_EQ(tweens.Count(), 0u);
  }
}

TEST_F(TweensTest, OffsetsStayWithinTheStrengthAndFade) {
  const Vec3 strength{0.5f, 0.25f, 1.0f};
  tweens.ShakePosition(*camera, 1.0f, strength, 20, 180);
  const std::vector<Vec3> positions = RunAndRecord(world, *camera, 60);
  float early = 0;
  float late = 0;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const Vec3 offset = positions[i] - kStart;
    for (int axis = 0; axis < 3; ++axis) EXPECT_LE(std::abs(offset[axis]), strength[axis] + 1e-5f) << i;
    const float size = std::max({std::abs(offset.x) / strength.x, std::abs(offset.y) / strength.y,
                                 std::abs(offset.z) / strength.z});
    if (i < 15) early = std::max(early, size);
    if (i >= 45) late = std::max(late, size);
  }
  EXPECT_GT(early, 0.5f);
  EXPECT_LT(late, 0.3f);
  EXPECT_LT(late, early / 2);
}

TEST_F(TweensTest, OneAxisStrengthShakesAlongThatAxisOnly) {
  tweens.ShakePosition(*camera, 0.8f, {0.5f, 0, 0});
  float largest = 0;
  for (const Vec3 p : RunAndRecord(world, *camera, 48)) {
    EXPECT_EQ(p.y, kStart.y);
    EXPECT_EQ(p.z, kStart.z);
    largest = std::max(largest, std::abs(p.x - kStart.x));
  }
  // Without any randomness it would swing the full strength; straying up to 90 degrees
  // still leaves a visible swing.
  EXPECT_GT(largest, 0.2f);
}

TEST_F(TweensTest, SameSeedGivesTheSameShake) {
  const auto shake = [](std::uint64_t seed) {
    World w{WorldSettings{.seed = seed}};
    Object* o = w.CreateObject("cam");
    Tweens::Of(w).ShakePosition(*o, 0.5f, {1, 1, 1});
    return RunAndRecord(w, *o, 30);
  };
  EXPECT_EQ(shake(7), shake(7));
  EXPECT_NE(shake(7), shake(8));
}

TEST_F(TweensTest, SecondShakeCompletesTheFirstAndStartsFromItsStart) {
  tweens.ShakePosition(*camera, 1.0f, {2, 2, 2});
  world.Run(10);
  ASSERT_NE(camera->LocalPosition(), kStart);
  tweens.ShakePosition(*camera, 0.5f, {0.1f, 0, 0});
  EXPECT_EQ(camera->LocalPosition(), kStart);
  EXPECT_EQ(tweens.Count(), 1u);
  for (const Vec3 p : RunAndRecord(world, *camera, 31)) EXPECT_LE(std::abs(p.x - kStart.x), 0.1f + 1e-5f);
  EXPECT_EQ(camera->LocalPosition(), kStart);
}

TEST_F(TweensTest, KillLeavesTheObjectWhereItIsOrCompletesIt) {
  tweens.ShakePosition(*camera, 1.0f, {2, 2, 2});
  world.Run(10);
  const Vec3 where = camera->LocalPosition();
  tweens.Kill(*camera);
  world.Run(5);
  EXPECT_EQ(camera->LocalPosition(), where);
  EXPECT_FALSE(tweens.IsShaking(*camera));

  tweens.ShakePosition(*camera, 1.0f, {2, 2, 2});
  world.Run(10);
  tweens.Kill(*camera, true);
  EXPECT_EQ(camera->LocalPosition(), where);
  tweens.Kill(*camera);  // nothing left to kill
}

TEST_F(TweensTest, DestroyedObjectDropsItsShake) {
  Object* other = world.CreateObject("other");
  tweens.ShakePosition(*camera, 1.0f, {1, 1, 1});
  tweens.ShakePosition(*other, 1.0f, {1, 1, 1});
  world.Run(3);
  world.Destroy(camera);
  world.Run(2);
  EXPECT_EQ(tweens.Count(), 1u);
  EXPECT_TRUE(tweens.IsShaking(*other));
  // A shake asked for on an object already being destroyed never starts.
  world.Destroy(other);
  tweens.ShakePosition(*other, 1.0f, {1, 1, 1});
  world.Run(2);
  EXPECT_EQ(tweens.Count(), 0u);
}

TEST_F(TweensTest, ZeroDurationOrBadNumbersMoveNothing) {
  LogCapture log;
  tweens.ShakePosition(*camera, 0.0f, {1, 1, 1});
  tweens.ShakePosition(*camera, std::numeric_limits<float>::quiet_NaN(), {1, 1, 1});
  tweens.ShakePosition(*camera, 1.0f, {std::numeric_limits<float>::infinity(), 0, 0});
  EXPECT_EQ(log.Count(LogLevel::Warning), 2);
  EXPECT_EQ(tweens.Count(), 0u);
  world.Run(5);
  EXPECT_EQ(camera->LocalPosition(), kStart);
}

TEST_F(TweensTest, ShakeStartedInAStepCountsFromThatFrame) {
  // Started from a per-frame step, like the camera shake on the giant's landing.
  struct Starter : Component {
    void OnStep() override {
      if (bDone) return;
      bDone = true;
      Tweens::Of(GetWorld()).ShakePosition(GetObject(), 0.5f, {1, 0, 0});
    }
    bool bDone = false;
  };
  world.Run(3);
  camera->AddComponent<Starter>();
  const std::vector<Vec3> positions = RunAndRecord(world, *camera, 31);
  // In the frame that starts it the shake is still at its start; 30 frames of 1/60 s later
  // half a second has passed and it is back there for good.
  EXPECT_EQ(positions.front(), kStart);
  EXPECT_NE(positions[29], kStart);
  EXPECT_EQ(positions[30], kStart);
  EXPECT_FALSE(tweens.IsShaking(*camera));
}

}  // namespace
}  // namespace eng
