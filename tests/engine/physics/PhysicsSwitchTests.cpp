// Colliders switched off and on again, as pools and the game's own spares do many times a stage:
// while off they are out of everything, back on they are exactly as a collider that joins anew.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <LinearMath/btAlignedAllocator.h>

#include "engine/physics/BulletMemory.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using eng::Object;
using eng::Rigidbody;
using eng::Vec3;
using wftest::BodyKind;

struct SwitchCase {
  const char* name;
  BodyKind kind;       // of the object switched off and on
  bool trigger;
  BodyKind otherKind;  // of the one it touches at the origin
  bool otherTrigger;
};

class PhysicsSwitch : public wftest::PhysicsFixture, public ::testing::WithParamInterface<SwitchCase> {
 protected:
  // Moves `o` and stops it, so that it stays where it was put.
  static void PutAt(Object* o, Vec3 position) {
    o->SetPosition(position);
    if (auto* body = o->GetComponent<Rigidbody>()) {
      body->SetVelocity({});
      body->SetAngularVelocity({});
    }
  }
  bool HitsAt(float x, const Object* o) {
    const auto hits = physics.RaycastAll({{x, 5, 0}, {0, -1, 0}});
    return std::any_of(hits.begin(), hits.end(), [o](const eng::RaycastHit& h) { return h.object.Get() == o; });
  }
};

TEST_P(PhysicsSwitch, OffItIsOutOfEverythingAndBackOnItJoinsWhereItsObjectIs) {
  const SwitchCase& c = GetParam();
  Object* pooled = Box("pooled", {0, 0, 0}, {1, 1, 1}, c.kind, c.trigger);
  Object* other = Box("other", {0, 0.2f, 0}, {1, 1, 1}, c.otherKind, c.otherTrigger);
  for (Object* o : {pooled, other}) {
    if (auto* body = o->GetComponent<Rigidbody>()) body->SetUseGravity(false);
  }
  Steps(1);
  const std::string kind = c.trigger || c.otherTrigger ? " trigger " : " contact ";
  EXPECT_EQ(EventsOf("pooled"), (std::vector<std::string>{"pooled" + kind + "other"}));
  ASSERT_TRUE(HitsAt(0, pooled));
  const int simulated = physics.SimulatedObjectCount();

  log.clear();
  pooled->SetActive(false);
  EXPECT_LT(physics.SimulatedObjectCount(), simulated);
  EXPECT_FALSE(pooled->GetComponent<eng::Collider>()->InSimulation());
  PutAt(pooled, {5, 0, 0});
  PutAt(other, {5, 0.2f, 0});  // over its new place: still nothing while it is off
  Steps(3);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(HitsAt(0, pooled));
  EXPECT_FALSE(HitsAt(5, pooled));
  EXPECT_EQ(pooled->Position(), (Vec3{5, 0, 0}));  // nothing moves it while it is off
  if (auto* body = pooled->GetComponent<Rigidbody>()) {
    EXPECT_EQ(body->Velocity(), Vec3{});
  }

  pooled->SetActive(true);
  EXPECT_EQ(physics.SimulatedObjectCount(), simulated);
  const auto [lo, hi] = pooled->GetComponent<eng::Collider>()->Bounds();
  EXPECT_NEAR((lo.x + hi.x) / 2, 5.0f, 1e-5f);
  EXPECT_TRUE(HitsAt(5, pooled));
  Steps(1);  // touching again: a new touch, heard by both
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"other" + kind + "pooled", "pooled" + kind + "other"}));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PhysicsSwitch,
    ::testing::Values(SwitchCase{"StaticSolid", BodyKind::None, false, BodyKind::Dynamic, false},
                      SwitchCase{"StaticTrigger", BodyKind::None, true, BodyKind::Kinematic, false},
                      SwitchCase{"DynamicBody", BodyKind::Dynamic, false, BodyKind::None, false},
                      SwitchCase{"KinematicTrigger", BodyKind::Kinematic, true, BodyKind::None, false}),
    [](const ::testing::TestParamInfo<SwitchCase>& testInfo) { return std::string(testInfo.param.name); });

class PhysicsSwitchFlow : public wftest::PhysicsFixture {};

TEST_F(PhysicsSwitchFlow, BodyBackOnStartsAtRestOrWithTheVelocitySetWhileOff) {
  Object* o = Box("crate", {0, 10, 0}, {1, 1, 1}, BodyKind::Dynamic);
  auto* body = o->GetComponent<Rigidbody>();
  Steps(10);
  ASSERT_LT(body->Velocity().y, -1.0f);
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_EQ(body->Velocity(), Vec3{});
  o->SetActive(false);
  body->SetVelocity({2, 0, 0});
  o->SetActive(true);
  EXPECT_EQ(body->Velocity(), (Vec3{2, 0, 0}));
}

// Bodies falling onto a floor among colliders switched off and on at every few steps: the same
// script twice gives the same poses bit for bit, though the second run's Bullet memory is the
// first run's, handed back.
TEST_F(PhysicsSwitchFlow, SwitchingOftenKeepsTheSimulationRepeatable) {
  auto run = [] {
    eng::World w;
    Object* floor = w.CreateObject("floor");
    floor->AddComponent<eng::BoxCollider>(Vec3{20, 1, 20});
    std::vector<Object*> spares;
    for (int i = 0; i < 6; ++i) {
      Object* s = w.CreateObject("spare");
      s->SetPosition({-3.0f + static_cast<float>(i), 1.5f, 0});
      s->AddComponent<eng::BoxCollider>(Vec3{0.8f, 0.8f, 0.8f})->SetTrigger(i % 2 == 0);
      spares.push_back(s);
    }
    std::vector<Object*> crates;
    for (int i = 0; i < 4; ++i) {
      Object* o = w.CreateObject("crate");
      o->SetPosition({-2.0f + 1.3f * static_cast<float>(i), 3.0f + 0.7f * static_cast<float>(i), 0.1f * static_cast<float>(i)});
      o->AddComponent<eng::BoxCollider>();
      o->AddComponent<Rigidbody>();
      crates.push_back(o);
    }
    for (int step = 0; step < 150; ++step) {
      Object* s = spares[static_cast<std::size_t>(step) % spares.size()];
      if (step % 3 == 0) s->SetActive(!s->ActiveSelf());
      w.Step(kStep);
    }
    std::vector<float> out;
    for (const Object* o : crates) {
      const Vec3 p = o->Position();
      const eng::Quat q = o->Rotation();
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
  };
  const std::vector<float> first = run();
  EXPECT_EQ(run(), first);
}

class BulletMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::UseBulletBlockCache();
    if (!eng::BulletBlockCacheInUse()) GTEST_SKIP() << "Bullet's own allocator (address sanitizer build)";
  }
};

TEST_F(BulletMemory, AFreedSmallBlockServesTheNextOfItsSize) {
  void* a = btAlignedAlloc(40, 16);
  const int cached = eng::CachedBulletBlocks();
  btAlignedFree(a);
  EXPECT_EQ(eng::CachedBulletBlocks(), cached + 1);
  void* b = btAlignedAlloc(33, 16);  // the same 48-byte size class
  EXPECT_EQ(b, a);
  EXPECT_EQ(eng::CachedBulletBlocks(), cached);
  btAlignedFree(b);
}

TEST_F(BulletMemory, EverySizeAndAlignmentIsAlignedWritableAndFreed) {
  struct Ask {
    std::size_t size;
    int alignment;
  };
  for (const Ask ask : {Ask{0, 16}, Ask{1, 16}, Ask{512, 16}, Ask{513, 16}, Ask{100, 64}, Ask{1 << 20, 16}}) {
    SCOPED_TRACE(std::to_string(ask.size) + " aligned to " + std::to_string(ask.alignment));
    void* p = btAlignedAlloc(ask.size, ask.alignment);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % static_cast<std::uintptr_t>(ask.alignment), 0u);
    std::memset(p, 0xab, ask.size);
    btAlignedFree(p);
  }
}

TEST_F(BulletMemory, BlocksMayBeFreedOnAnotherThreadAndThreadsGiveTheirsBack) {
  std::vector<void*> made;
  for (int i = 0; i < 100; ++i) made.push_back(btAlignedAlloc(64, 16));
  std::thread other([&] {
    for (void* p : made) btAlignedFree(p);
    EXPECT_EQ(eng::CachedBulletBlocks(), 100);
    for (int i = 0; i < 50; ++i) made[static_cast<std::size_t>(i)] = btAlignedAlloc(64, 16);
  });
  other.join();  // the thread's cache went back to the C library as it ended
  for (int i = 0; i < 50; ++i) btAlignedFree(made[static_cast<std::size_t>(i)]);
}

}  // namespace
