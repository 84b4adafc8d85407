// [SECTION] index (each section starts at the name on the right):
//   fixtures: the pool world, hooks that reach back      PrefabPoolTest
//   construction and preloading                          ConstructorTakesTemplateNameAndLeavesSettingsAtStartValues
//   spawning and despawning, lists in order              SpawnReusesTheInstanceInactiveLongestAndMakesNewOnesWhenEmpty
//   limits and take-over                                 LimitRefusesOrTakesOverTheOldestActiveInstance
//   destroyed instances, poses, destroying the pool      DestroyedInactiveInstanceIsDroppedAndNoOtherIsTried
//   culling                                              CullingDestroysOnePerPassUntilTheThresholdThenEnds
//   hooks that reach back into the pool                  ActivationHooksThatReachBackIntoThePoolLeaveEachInstanceListedOnce
//   a template pool added again                          TemplatePoolAddedAgainForgetsItsInstancesAndTheOldNotesReachNothing

#include "pool/NaPrefabPool.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "pool/NaSpawnPool.h"
#include "tests/pool/PoolTestWorld.h"

namespace Tallwick::PoolManager::test {
namespace {

class PrefabPoolTest : public ::testing::Test, public PoolWorld {
 protected:
  /// Adds `prefabPool` to a fresh spawn pool and returns that spawn pool.
  NaSpawnPool* Add(const std::shared_ptr<NaPrefabPool>& prefabPool) {
    NaSpawnPool* pool = MakePool("Shapes");
    EXPECT_TRUE(pool->CreatePrefabPool(prefabPool));
    return pool;
  }
  static int ActiveCount(const NaInstanceList& list) {
    int n = 0;
    for (const auto& r : list) n += r && r->ActiveSelf() ? 1 : 0;
    return n;
  }
};

// Runs the actions it is given in its enable and disable hooks, so that a test can reach back
// into the pool while an instance is being handed out or taken back.
class HookAction : public eng::Component {
 public:
  std::function<void(eng::Object&)> onEnable;
  std::function<void(eng::Object&)> onDisable;
  void OnEnable() override {
    if (onEnable) onEnable(GetObject());
  }
  void OnDisable() override {
    if (onDisable) onDisable(GetObject());
  }
};

/// A spawn pool whose template pool has preloaded three instances that carry a HookAction.
struct HookedPool {
  PoolWorld w;
  eng::Template tmpl;
  std::shared_ptr<NaPrefabPool> prefabPool;
  NaSpawnPool* pool = nullptr;
  std::vector<eng::Object*> made;  // the preloaded instances, in order
  HookedPool() {
    tmpl.name = "Hooked";
    tmpl.build = [](eng::Object& root) { root.AddComponent<HookAction>(); };
    prefabPool = PoolWorld::PrefabPool(tmpl);
    prefabPool->preloadAmount = 3;
    pool = w.MakePool("Shapes");
    EXPECT_TRUE(pool->CreatePrefabPool(prefabPool));
    for (const auto& r : prefabPool->DespawnedPool()) made.push_back(r.Get());
  }
  static HookAction& Hooks(eng::Object* o) { return *o->GetComponent<HookAction>(); }
  static std::vector<eng::Object*> Listed(const NaInstanceList& list) {
    std::vector<eng::Object*> out;
    for (const eng::Ref<eng::Object>& r : list) out.push_back(r.Get());
    return out;
  }
  std::vector<eng::Object*> Inactive() const { return Listed(prefabPool->DespawnedPool()); }
  std::vector<eng::Object*> Active() const { return Listed(prefabPool->SpawnedPool()); }
};

TEST_F(PrefabPoolTest, ConstructorTakesTemplateNameAndLeavesSettingsAtStartValues) {
  NaPrefabPool pool(&cube);
  EXPECT_EQ(pool.PrefabName(), "Cube");
  ASSERT_NE(pool.Prefab(), nullptr);
  EXPECT_EQ(pool.Prefab()->name, "Cube");
  EXPECT_EQ(pool.preloadAmount, 0);
  EXPECT_FALSE(pool.limitInstances);
  EXPECT_FALSE(pool.cullDespawned);
  EXPECT_EQ(pool.TotalCount(), 0);
  EXPECT_FALSE(pool.despawnedPool.has_value());

  NaPrefabPool empty(nullptr);
  EXPECT_EQ(empty.Prefab(), nullptr);
  EXPECT_EQ(empty.PrefabName(), "");
}

TEST_F(PrefabPoolTest, PreloadAtOnceMakesInactiveChildrenBeforeTheAddReturns) {
  auto prefabPool = PrefabPool(cube);
  prefabPool->preloadAmount = 4;
  NaSpawnPool* pool = Add(prefabPool);
  ASSERT_EQ(prefabPool->DespawnedPool().size(), 4u);
  EXPECT_EQ(ActiveCount(prefabPool->DespawnedPool()), 0);
  for (const auto& r : prefabPool->DespawnedPool()) EXPECT_EQ(r->Parent(), &pool->GetObject());
  EXPECT_EQ(pool->Count(), 4);
  EXPECT_EQ(prefabPool->SpawnPool(), pool);
}

// The remainder of an amount that is not a multiple of the frames is never made.
struct SpreadCase {
  int amount;
  int frames;
  std::vector<int> perFrame;  // totals after each frame once the delay has passed
};

TEST_F(PrefabPoolTest, SpreadPreloadWaitsForTheDelayThenMakesTheIntegerQuotientPerFrame) {
  const SpreadCase cases[] = {
      {10, 3, {3, 6, 9, 9}},
      {2, 5, {1, 2, 2, 2}},
      {6, 0, {6, 6}},  // no frames given: everything at once after the delay
  };
  for (const SpreadCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.amount << " over " << c.frames);
    PoolWorld fresh;
    auto prefabPool = PrefabPool(fresh.cube);
    prefabPool->preloadAmount = c.amount;
    prefabPool->preloadTime = true;
    prefabPool->preloadFrames = c.frames;
    prefabPool->preloadDelay = 0.5f;
    NaSpawnPool* pool = fresh.MakePool("Shapes");
    ASSERT_TRUE(pool->CreatePrefabPool(prefabPool));
    EXPECT_EQ(prefabPool->TotalCount(), 0);
    // 0.5 s at 1/60 s: nothing until the 30th frame.
    for (int i = 0; i < 29; ++i) fresh.world.Step();
    EXPECT_EQ(prefabPool->TotalCount(), 0);
    for (int expected : c.perFrame) {
      fresh.world.Step();
      EXPECT_EQ(prefabPool->TotalCount(), expected);
    }
  }
}

TEST_F(PrefabPoolTest, SpawnReusesTheInstanceInactiveLongestAndMakesNewOnesWhenEmpty) {
  auto prefabPool = PrefabPool(cube);
  prefabPool->preloadAmount = 2;
  Add(prefabPool);
  const eng::Ref<eng::Object> first = prefabPool->DespawnedPool()[0];
  bool isFIFO = true;
  eng::Object* a = prefabPool->Spawn(isFIFO);
  EXPECT_FALSE(isFIFO);
  EXPECT_EQ(a, first.Get());
  EXPECT_TRUE(a->ActiveSelf());
  prefabPool->Spawn(isFIFO);
  eng::Object* made = prefabPool->Spawn(isFIFO);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->ActiveSelf());
  EXPECT_EQ(prefabPool->SpawnedPool().size(), 3u);
  EXPECT_TRUE(prefabPool->DespawnedPool().empty());
  EXPECT_EQ(made->GetComponent<HookCounter>()->iCreated, 1);
}

// Instances come back in any order and from the middle of the active list; both lists keep the
// order of arrival through the inactive queue's growth past its wrapped end.
TEST_F(PrefabPoolTest, DespawnsFromAnywhereKeepBothListsInOrderOfArrival) {
  auto prefabPool = PrefabPool(cube);
  prefabPool->preloadAmount = 10;
  NaSpawnPool* pool = Add(prefabPool);
  auto names = [](const auto& list) {
    std::vector<eng::Object*> out;
    for (const eng::Ref<eng::Object>& r : list) out.push_back(r.Get());
    return out;
  };
  const std::vector<eng::Object*> made = names(prefabPool->DespawnedPool());
  std::vector<eng::Object*> out;
  for (int i = 0; i < 6; ++i) out.push_back(pool->Spawn(0));
  EXPECT_EQ(out, std::vector<eng::Object*>(made.begin(), made.begin() + 6));
  for (int i : {3, 1, 0}) pool->Despawn(out[static_cast<std::size_t>(i)]);
  EXPECT_EQ(names(prefabPool->SpawnedPool()), (std::vector<eng::Object*>{out[2], out[4], out[5]}));
  pool->Despawn(out[1]);  // a second time: nothing
  for (int i : {5, 2, 4}) pool->Despawn(out[static_cast<std::size_t>(i)]);
  EXPECT_TRUE(prefabPool->SpawnedPool().empty());
  prefabPool->PreloadPrefabs(10);  // 20 inactive ones: the queue grows while its front is mid-way
  std::vector<eng::Object*> expected(made.begin() + 6, made.end());
  for (int i : {3, 1, 0, 5, 2, 4}) expected.push_back(out[static_cast<std::size_t>(i)]);
  const std::vector<eng::Object*> inactive = names(prefabPool->DespawnedPool());
  ASSERT_EQ(inactive.size(), 20u);
  EXPECT_EQ(std::vector<eng::Object*>(inactive.begin(), inactive.begin() + 10), expected);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(pool->Spawn(0), inactive[static_cast<std::size_t>(i)]);
  const NaInstanceList& active = prefabPool->SpawnedPool();
  for (std::size_t i = 0; i < active.size(); ++i) EXPECT_EQ(active[i].Get(), inactive[i]);
  EXPECT_EQ(active.back().Get(), inactive[11]);
}

TEST_F(PrefabPoolTest, LimitRefusesOrTakesOverTheOldestActiveInstance) {
  for (bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "take over" : "refuse");
    PoolWorld fresh;
    auto prefabPool = PrefabPool(fresh.cube);
    prefabPool->limitInstances = true;
    prefabPool->limitAmount = 2;
    prefabPool->limitFIFO = fifo;
    ASSERT_TRUE(fresh.MakePool("Shapes")->CreatePrefabPool(prefabPool));
    bool isFIFO = false;
    eng::Object* first = prefabPool->Spawn(isFIFO);
    eng::Object* second = prefabPool->Spawn(isFIFO);
    eng::Object* third = prefabPool->Spawn(isFIFO);
    EXPECT_EQ(isFIFO, fifo);
    if (!fifo) {
      EXPECT_EQ(third, nullptr);
      continue;
    }
    EXPECT_EQ(third, first);
    ASSERT_EQ(prefabPool->SpawnedPool().size(), 2u);
    EXPECT_EQ(prefabPool->SpawnedPool()[0].Get(), second);
    EXPECT_EQ(prefabPool->SpawnedPool()[1].Get(), first);
  }
}

TEST_F(PrefabPoolTest, CapAppliesOnlyWhenNoInactiveInstanceIsLeft) {
  auto prefabPool = PrefabPool(cube);
  prefabPool->preloadAmount = 3;
  prefabPool->limitInstances = true;
  prefabPool->limitAmount = 1;
  Add(prefabPool);
  bool isFIFO = false;
  for (int i = 0; i < 3; ++i) EXPECT_NE(prefabPool->Spawn(isFIFO), nullptr);
  EXPECT_EQ(prefabPool->Spawn(isFIFO), nullptr);
}

TEST_F(PrefabPoolTest, ZeroCapWithTakeOverAndNoInstanceReturnsNone) {
  auto prefabPool = PrefabPool(cube);
  prefabPool->limitInstances = true;
  prefabPool->limitFIFO = true;
  Add(prefabPool);
  bool isFIFO = false;
  EXPECT_EQ(prefabPool->Spawn(isFIFO), nullptr);
  EXPECT_EQ(prefabPool->TotalCount(), 0);
}

TEST_F(PrefabPoolTest, DestroyedInactiveInstanceIsDroppedAndNoOtherIsTried) {
  auto prefabPool = PrefabPool(cube);
  prefabPool->preloadAmount = 2;
  Add(prefabPool);
  world.Destroy(prefabPool->DespawnedPool()[0].Get());
  world.Step();
  bool isFIFO = false;
  EXPECT_EQ(prefabPool->Spawn(isFIFO), nullptr);
  EXPECT_EQ(prefabPool->TotalCount(), 1);
  EXPECT_NE(prefabPool->Spawn(isFIFO), nullptr);
}

TEST_F(PrefabPoolTest, DespawnKeepsLocalPoseUnderThePoolAndIgnoresStrangers) {
  auto prefabPool = PrefabPool(cube);
  NaSpawnPool* pool = Add(prefabPool);
  pool->GetObject().SetPosition({10, 0, 0});
  eng::Object* elsewhere = world.CreateObject("Elsewhere");
  bool isFIFO = false;
  eng::Object* a = prefabPool->Spawn(isFIFO);
  a->SetParent(elsewhere);
  a->SetLocalPosition({1, 2, 3});
  prefabPool->Despawn(a);
  EXPECT_EQ(a->Parent(), &pool->GetObject());
  EXPECT_FLOAT_EQ(a->LocalPosition().y, 2);
  EXPECT_FLOAT_EQ(a->Position().x, 11);
  EXPECT_FALSE(a->ActiveSelf());
  EXPECT_EQ(a->GetComponent<HookCounter>()->iDisabled, 1);

  prefabPool->Despawn(a);  // already inactive
  prefabPool->Despawn(elsewhere);
  prefabPool->Despawn(nullptr);
  EXPECT_EQ(prefabPool->DespawnedPool().size(), 1u);
  EXPECT_TRUE(prefabPool->SpawnedPool().empty());
  EXPECT_TRUE(elsewhere->ActiveSelf());
}

TEST_F(PrefabPoolTest, DestroyDespawnPrefabsTakesTheOldestFirstAndDestroyAllTakesActiveOnesToo) {
  auto prefabPool = PrefabPool(cube);
  prefabPool->preloadAmount = 4;
  Add(prefabPool);
  const eng::Ref<eng::Object> third = prefabPool->DespawnedPool()[2];
  prefabPool->DestroyDespawnPrefabs(0);
  EXPECT_EQ(prefabPool->TotalCount(), 4);
  prefabPool->DestroyDespawnPrefabs(2);
  ASSERT_EQ(prefabPool->DespawnedPool().size(), 2u);
  EXPECT_EQ(prefabPool->DespawnedPool()[0], third);
  prefabPool->DestroyDespawnPrefabs(10);
  EXPECT_EQ(prefabPool->TotalCount(), 0);

  bool isFIFO = false;
  eng::Ref<eng::Object> active = prefabPool->Spawn(isFIFO);
  prefabPool->PreloadPrefabs(1);
  prefabPool->DestroyPrefabsAll();
  EXPECT_EQ(prefabPool->TotalCount(), 0);
  world.Step();
  EXPECT_FALSE(active);
  EXPECT_FALSE(third);
}

TEST_F(PrefabPoolTest, CullingDestroysOnePerPassUntilTheThresholdThenEnds) {
  auto prefabPool = PrefabPool(cube);
  prefabPool->preloadAmount = 4;
  prefabPool->cullDespawned = true;
  prefabPool->cullAbove = 2;
  prefabPool->cullMaxPerPass = 1;
  prefabPool->cullDelay = 1;
  NaSpawnPool* pool = Add(prefabPool);
  // Five instances, one handed out by the spawn pool and taken back: the cull starts.
  for (int i = 0; i < 5; ++i) ASSERT_NE(pool->Spawn(0), nullptr);
  const std::vector<eng::Ref<eng::Object>> handedOut(prefabPool->SpawnedPool().begin(), prefabPool->SpawnedPool().end());
  for (const auto& r : handedOut) pool->Despawn(r.Get());
  ASSERT_EQ(prefabPool->DespawnedPool().size(), 5u);
  EXPECT_TRUE(prefabPool->cullingInstances);

  // Sampled half a second off each pass: 0.5, 1.5, 2.5, 3.5 and 4.5 seconds.
  std::vector<int> totals;
  for (int i = 0; i < 30; ++i) world.Step();
  totals.push_back(prefabPool->TotalCount());
  for (int second = 1; second <= 4; ++second) {
    for (int i = 0; i < 60; ++i) world.Step();
    totals.push_back(prefabPool->TotalCount());
  }
  EXPECT_EQ(totals, (std::vector<int>{5, 4, 3, 2, 2}));
  EXPECT_FALSE(prefabPool->cullingInstances);
}

TEST_F(PrefabPoolTest, CullingNeverTouchesActiveInstancesAndOneRoutineRunsAtATime) {
  auto prefabPool = PrefabPool(cube);
  prefabPool->cullDespawned = true;
  prefabPool->cullAbove = 1;
  prefabPool->cullMaxPerPass = 5;
  prefabPool->cullDelay = 0.1f;
  NaSpawnPool* pool = Add(prefabPool);
  std::vector<eng::Object*> spawned;
  for (int i = 0; i < 4; ++i) spawned.push_back(pool->Spawn(0));
  pool->Despawn(spawned[0]);
  ASSERT_TRUE(prefabPool->cullingInstances);
  world.Step();
  pool->Despawn(spawned[1]);  // while culling: no second routine
  for (int i = 0; i < 30; ++i) world.Step();
  // Two active and nothing inactive left: the routine waits on, destroying nothing.
  EXPECT_EQ(prefabPool->SpawnedPool().size(), 2u);
  EXPECT_TRUE(prefabPool->DespawnedPool().empty());
  EXPECT_TRUE(prefabPool->cullingInstances);
  pool->Despawn(spawned[2]);
  pool->Despawn(spawned[3]);
  for (int i = 0; i < 30; ++i) world.Step();
  EXPECT_EQ(prefabPool->TotalCount(), 1);
  EXPECT_FALSE(prefabPool->cullingInstances);
}

// While an instance is being handed out it is on neither list: its own hooks cannot take it back
// early, a spawn they make comes first, and one that destroys it gets none.
TEST_F(PrefabPoolTest, ActivationHooksThatReachBackIntoThePoolLeaveEachInstanceListedOnce) {
  HookedPool h;
  eng::Object* a = h.made[0];
  eng::Object* b = h.made[1];
  eng::Object* c = h.made[2];
  bool once = true;
  HookedPool::Hooks(a).onEnable = [&](eng::Object& self) {
    if (!once) return;
    once = false;
    h.pool->Despawn(&self);  // not handed out yet: ignored
    EXPECT_EQ(h.pool->Spawn(0), b);
  };
  EXPECT_EQ(h.pool->Spawn(0), a);
  EXPECT_EQ(h.Active(), (std::vector<eng::Object*>{b, a}));
  EXPECT_EQ(h.Inactive(), std::vector<eng::Object*>{c});

  HookedPool::Hooks(c).onEnable = [&](eng::Object& self) { h.w.world.Destroy(&self); };
  EXPECT_EQ(h.pool->Spawn(0), nullptr);
  EXPECT_TRUE(h.Inactive().empty());
  EXPECT_EQ(h.prefabPool->TotalCount(), 2);
  h.pool->Despawn(c);  // dropped: no longer the pool's
  EXPECT_EQ(h.prefabPool->TotalCount(), 2);

  // At the cap, a take-over whose hook despawns the instance taken over ignores that despawn.
  h.prefabPool->limitInstances = true;
  h.prefabPool->limitAmount = 2;
  h.prefabPool->limitFIFO = true;
  HookedPool::Hooks(b).onEnable = [&](eng::Object& self) { h.pool->Despawn(&self); };
  bool isFIFO = false;
  EXPECT_EQ(h.pool->Spawn(0, isFIFO), b);
  EXPECT_TRUE(isFIFO);
  EXPECT_EQ(h.Active(), (std::vector<eng::Object*>{a, b}));
  EXPECT_TRUE(h.Inactive().empty());
}

// While an instance is being taken back it is on neither list: a second despawn from its own
// hook does nothing, and a spawn from that hook hands out another instance.
TEST_F(PrefabPoolTest, DeactivationHooksThatReachBackIntoThePoolLeaveEachInstanceListedOnce) {
  HookedPool h;
  std::vector<eng::Object*> out;
  for (int i = 0; i < 3; ++i) out.push_back(h.pool->Spawn(0));
  ASSERT_EQ(out, h.made);
  h.pool->Despawn(out[2]);
  int nested = 0;
  HookedPool::Hooks(out[0]).onDisable = [&](eng::Object& self) {
    h.pool->Despawn(&self);
    if (nested++ == 0) {
      EXPECT_EQ(h.pool->Spawn(0), out[2]);
    }
  };
  h.pool->Despawn(out[0]);
  EXPECT_EQ(nested, 1);
  EXPECT_EQ(h.Inactive(), std::vector<eng::Object*>{out[0]});
  EXPECT_EQ(h.Active(), (std::vector<eng::Object*>{out[1], out[2]}));
  EXPECT_FALSE(out[0]->ActiveSelf());
  EXPECT_EQ(h.prefabPool->TotalCount(), 3);
}

// A template pool added to a second spawn pool starts with fresh lists; the first spawn pool's
// note of an old instance then names an entry that a new instance may hold, and must not reach it.
TEST_F(PrefabPoolTest, TemplatePoolAddedAgainForgetsItsInstancesAndTheOldNotesReachNothing) {
  auto prefabPool = PrefabPool(cube);
  prefabPool->preloadAmount = 1;
  NaSpawnPool* first = Add(prefabPool);
  eng::Object* old = first->Spawn(0);
  ASSERT_NE(old, nullptr);
  NaSpawnPool* second = MakePool("Other");
  ASSERT_TRUE(second->CreatePrefabPool(prefabPool));
  ASSERT_EQ(prefabPool->SpawnPool(), second);
  eng::Object* fresh = second->Spawn(0);
  ASSERT_NE(fresh, nullptr);
  ASSERT_NE(fresh, old);
  first->Despawn(old);
  prefabPool->Despawn(old);
  EXPECT_TRUE(old->ActiveSelf());
  EXPECT_TRUE(fresh->ActiveSelf());
  ASSERT_EQ(prefabPool->SpawnedPool().size(), 1u);
  EXPECT_EQ(prefabPool->SpawnedPool().front().Get(), fresh);
  second->Despawn(fresh);
  EXPECT_FALSE(fresh->ActiveSelf());
  EXPECT_EQ(prefabPool->DespawnedPool().back().Get(), fresh);
  EXPECT_EQ(fresh->Parent(), &second->GetObject());
}

}  // namespace
}  // namespace Tallwick::PoolManager::test
