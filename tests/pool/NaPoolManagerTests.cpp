/*
 * Checks the registry that maps names to spawn pools: how a name gets in, by lookup, by Create or
 * by adopting a pool already in the scene, and how it gets out again. Names and pool objects have
 * separate lives, since a destroyed object goes only when the world steps or loads a scene, while
 * its name can be free or taken again before that. Tests therefore step the world before judging
 * what is left.
 */
#include "pool/NaPoolManager.h"

#include <gtest/gtest.h>

#include "tests/pool/PoolTestWorld.h"

namespace Tallwick::PoolManager::test {
namespace {

class PoolManagerTest : public ::testing::Test, public PoolWorld {
 protected:
  NaPoolManager& Registry() { return *NaPoolManager::Instance(); }
};

TEST_F(PoolManagerTest, IndexerRegistersAScenePlacedPoolOnceAndLogsOnce) {
  NaSpawnPool* placed = MakePool("Shape");
  EXPECT_FALSE(Registry().ContainsKey("Shape"));
  EXPECT_EQ(Registry()["Shape"], placed);
  EXPECT_EQ(Registry()["Shape"], placed);
  int lines = 0;
  // Compares the whole text, so other log lines do not count. Two lookups must give one line, as
  // the second finds the name registered.
  for (const eng::LogLine& line : log.Lines()) lines += line.text == "Regist Shape spawnPool." ? 1 : 0;
  EXPECT_EQ(lines, 1);
  EXPECT_TRUE(Registry().ContainsKey("Shape"));
}

TEST_F(PoolManagerTest, IndexerWithAnUnknownNameCreatesARootPoolObjectSilently) {
  NaSpawnPool* made = Registry()["Bullets"];
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetObject().Name(), "Bullets Pool");
  EXPECT_EQ(made->PoolName(), "Bullets");
  EXPECT_EQ(made->GetObject().Parent(), nullptr);
  EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
  NaSpawnPool* found = nullptr;
  // TryGetValue is used for the check because the indexer would create a missing pool and so hide
  // a failed registration.
  EXPECT_TRUE(Registry().TryGetValue("Bullets", found));
  EXPECT_EQ(found, made);
}

TEST_F(PoolManagerTest, CreateRefusesAnEmptyNameAndReturnsTheExistingPoolForATakenOne) {
  EXPECT_EQ(Registry().Create(""), nullptr);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "poolName is Empty."));
  NaSpawnPool* first = Registry().Create("Fx");
  EXPECT_EQ(Registry().Create("Fx"), first);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Already Created Spawn Pool => Fx"));
  NaSpawnPool* found = nullptr;
  EXPECT_FALSE(Registry().TryGetValue("", found));
  EXPECT_EQ(found, nullptr);
}

TEST_F(PoolManagerTest, CreateUnderAKeptParentSurvivesASceneLoadAndARootPoolDoesNot) {
  world.RegisterScene("next", [](eng::World&) {});
  eng::Object* keeper = world.CreateObject("Keeper");
  world.KeepAlive(keeper);
  // Held as Ref, which turns false when its object is destroyed; a plain pointer could not be
  // tested after the scene load.
  eng::Ref<NaSpawnPool> kept = Registry().Create("Kept", keeper);
  eng::Ref<NaSpawnPool> root = Registry().Create("Root");
  EXPECT_EQ(kept->GetObject().Parent(), keeper);
  ASSERT_TRUE(world.LoadSceneNow("next"));
  EXPECT_TRUE(kept);
  EXPECT_FALSE(root);
  EXPECT_TRUE(Registry().ContainsKey("Kept"));
  EXPECT_FALSE(Registry().ContainsKey("Root"));
}

TEST_F(PoolManagerTest, DestroyingAPoolRemovesItsName) {
  struct Case {
    const char* how;
    void (*destroy)(eng::World&, NaPoolManager&, NaSpawnPool&);
  };
  const Case cases[] = {
      {"registry Destroy", [](eng::World&, NaPoolManager& r, NaSpawnPool&) { r.Destroy("P"); }},
      {"object destroyed", [](eng::World& w, NaPoolManager&, NaSpawnPool& p) { w.Destroy(&p.GetObject()); }},
      {"DestroyAll", [](eng::World&, NaPoolManager& r, NaSpawnPool&) { r.DestroyAll(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    NaSpawnPool* pool = Registry().Create("P");
    // The spawned instance must disappear along with its pool, whichever way the pool is
    // destroyed.
    eng::Ref<eng::Object> instance = pool->Spawn(&cube, 0);
    c.destroy(world, Registry(), *pool);
    // The next case reuses the name P, so the old pool has to be gone completely before the loop
    // goes round.
    world.Step();
    EXPECT_FALSE(Registry().ContainsKey("P"));
    EXPECT_FALSE(instance);
  }
  // Passes if it simply returns: an empty name and one that was never registered are both
  // accepted.
  Registry().Destroy("");
  Registry().Destroy("never");
}

TEST_F(PoolManagerTest, DestroyPoolReferenceForgetsTheNameButKeepsThePool) {
  eng::Ref<NaSpawnPool> pool = Registry().Create("P");
  Registry().DestroyPoolReference("P");
  world.Step();
  EXPECT_TRUE(pool);
  EXPECT_FALSE(Registry().ContainsKey("P"));
}

// A pool destroyed after another of its name was registered must not unregister that one.
TEST_F(PoolManagerTest, PoolRecreatedInTheFrameOfTheOldOnesDestructionStaysRegistered) {
  Registry().Create("P");
  Registry().Destroy("P");
  // Destroy must free the name at once, or Create would hand back the pool that is about to go.
  // The old pool's own clean-up then runs during the step, when the name already belongs to the
  // second pool.
  NaSpawnPool* second = Registry().Create("P");
  world.Step();
  NaSpawnPool* found = nullptr;
  EXPECT_TRUE(Registry().TryGetValue("P", found));
  EXPECT_EQ(found, second);
  EXPECT_EQ(Registry().Create("P"), second);
}

}  // namespace
}  // namespace Tallwick::PoolManager::test
