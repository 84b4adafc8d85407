/*
 * Checks how a spawn pool sets up its template pools, hands instances out, takes them back and
 * cleans up when destroyed. The fixture supplies a world, two templates and a log capture.
 * MakePool lists template pools as a scene would, while Spawn with a template pointer makes a
 * missing one on the fly. Several tests hold on to raw instance pointers and compare them, because
 * getting the same pointer back is the proof of reuse.
 */
#include "pool/NaSpawnPool.h"

#include <gtest/gtest.h>

#include "pool/NaPoolManager.h"
#include "tests/pool/PoolTestWorld.h"

namespace Tallwick::PoolManager::test {
namespace {

class SpawnPoolTest : public ::testing::Test, public PoolWorld {};

TEST_F(SpawnPoolTest, ScenePoolsAreAddedInListOrderAndRefuseBadOrDuplicateTemplates) {
  auto cubes = PrefabPool(cube);
  cubes->preloadAmount = 2;
  auto sameName = PrefabPool(cube);
  auto noTemplate = std::make_shared<NaPrefabPool>(nullptr);
  eng::Template unnamed;
  unnamed.build = [](eng::Object&) {};
  // Six entries go in and two stay: Sphere and the first Cube. The second Cube repeats a name,
  // noTemplate holds a null template, the next entry is a null pointer, and the last template has
  // no name. The count of 2 below is therefore the two preloaded cubes.
  NaSpawnPool* pool = MakePool("Shapes", {PrefabPool(sphere), cubes, sameName, noTemplate, nullptr,
                                          PrefabPool(unnamed)});
  ASSERT_EQ(pool->PrefabPools().size(), 2u);
  EXPECT_EQ(pool->PrefabPools()[0].first, "Sphere");
  EXPECT_EQ(pool->PrefabPools()[1].first, "Cube");
  EXPECT_EQ(pool->Count(), 2);
  EXPECT_EQ(sameName->SpawnPool(), nullptr);
  EXPECT_FALSE(pool->CreatePrefabPool(PrefabPool(cube)));
}

TEST_F(SpawnPoolTest, ScenePoolSetUpWithoutConstructorReportsItsTemplateThroughPrefab) {
  auto editorPool = std::make_shared<NaPrefabPool>();
  // The template is set as a field after default construction, so PrefabName stays empty. The pool
  // must take the name from the template itself, or the spawn by "Cube" would find nothing.
  editorPool->_prefab = cube;
  NaSpawnPool* pool = MakePool("Shapes", {editorPool});
  EXPECT_EQ(editorPool->PrefabName(), "");
  EXPECT_NE(pool->Spawn("Cube"), nullptr);
}

TEST_F(SpawnPoolTest, UnnamedScenePoolWarnsButWorks) {
  NaSpawnPool* pool = MakePool("");
  EXPECT_TRUE(log.Contains(eng::LogLevel::Warning, "Unnamed => Pool Name is Empty."));
  EXPECT_NE(pool->Spawn(&cube, 0), nullptr);
}

TEST_F(SpawnPoolTest, SpawnByTemplateMakesTheTemplatePoolWithThePreloadOnFirstUse) {
  NaSpawnPool* pool = MakePool("Shapes");
  eng::Object* first = pool->Spawn(&cube, 5);
  NaPrefabPool* cubes = pool->FindPrefabPool("Cube");
  ASSERT_NE(cubes, nullptr);
  // A preload of 5 on first use gives five instances in total, and the one handed out is among
  // them, not a sixth.
  EXPECT_EQ(cubes->TotalCount(), 5);
  EXPECT_EQ(cubes->SpawnedPool().front().Get(), first);
  EXPECT_FALSE(cubes->limitInstances);
  EXPECT_EQ(pool->Spawn(nullptr, 3), nullptr);
}

TEST_F(SpawnPoolTest, ByNameAndByIndexSpawnOnlyFromExistingTemplatePools) {
  NaSpawnPool* pool = MakePool("Shapes", {PrefabPool(cube)});
  EXPECT_EQ(pool->Spawn("Sphere"), nullptr);
  EXPECT_EQ(pool->FindPrefabPool("Sphere"), nullptr);
  // With a single template pool, index 0 is the only valid one; -1 and 1 test both sides of the
  // range.
  EXPECT_EQ(pool->Spawn(-1), nullptr);
  EXPECT_EQ(pool->Spawn(1), nullptr);
  EXPECT_NE(pool->Spawn(0), nullptr);
  EXPECT_NE(pool->Spawn("Cube"), nullptr);
  EXPECT_EQ(pool->Count(), 2);
}

TEST_F(SpawnPoolTest, DespawnedInstanceIsHandedOutAgainAndASecondDespawnDoesNothing) {
  NaSpawnPool* pool = MakePool("Shapes");
  // Starts as true to prove that Spawn writes the flag even when no instance is taken over.
  bool isFIFO = true;
  eng::Object* first = pool->Spawn(&cube, isFIFO, 0);
  EXPECT_FALSE(isFIFO);
  pool->Spawn(&cube, isFIFO, 0);
  pool->Despawn(first);
  pool->Despawn(first);
  NaPrefabPool* cubes = pool->FindPrefabPool("Cube");
  EXPECT_EQ(cubes->DespawnedPool().size(), 1u);
  EXPECT_EQ(pool->Spawn(&cube, isFIFO, 0), first);
  // One creation with two enables means the object was switched off and on again. A remade
  // instance would show one of each.
  EXPECT_EQ(first->GetComponent<HookCounter>()->iCreated, 1);
  EXPECT_EQ(first->GetComponent<HookCounter>()->iEnabled, 2);
}

TEST_F(SpawnPoolTest, DespawnIgnoresInstancesOfAnotherPool) {
  NaSpawnPool* mine = MakePool("Mine");
  NaSpawnPool* other = MakePool("Other");
  eng::Object* theirs = other->Spawn(&cube, 0);
  // Gives this pool its own "Cube" template pool from the same template, so the refusal below
  // rests on the instance and not on a missing template pool.
  mine->Spawn(&cube, 0);
  mine->Despawn(theirs);
  EXPECT_TRUE(theirs->ActiveSelf());
  EXPECT_EQ(mine->FindPrefabPool("Cube")->DespawnedPool().size(), 0u);
  other->Despawn(theirs);
  EXPECT_FALSE(theirs->ActiveSelf());
}

TEST_F(SpawnPoolTest, DespawnTakesBackOnlyHandedOutInstancesNotAnObjectInAGoneInstancesSlot) {
  auto cubes = PrefabPool(cube);
  cubes->preloadAmount = 1;
  cubes->cullDespawned = true;
  cubes->cullMaxPerPass = 5;
  NaSpawnPool* pool = MakePool("Shapes", {cubes});
  eng::Object* idle = cubes->DespawnedPool()[0].Get();
  pool->Despawn(idle);  // inactive, so not handed out: no culling starts
  EXPECT_FALSE(cubes->cullingInstances);
  EXPECT_EQ(cubes->TotalCount(), 1);

  eng::Object* a = pool->Spawn("Cube");
  ASSERT_EQ(a, idle);
  // Read the slot now, because the object is gone by the time the stranger is compared with it.
  // The pool still has a record from that slot, and matching on the slot alone would wrongly take
  // the stranger in.
  const std::uint32_t slot = a->SlotIndex();
  world.Destroy(a);
  world.Step();
  eng::Object* stranger = world.CreateObject("Stranger");
  ASSERT_EQ(stranger->SlotIndex(), slot);  // the freed slot is the first to be reused
  pool->Despawn(stranger);
  EXPECT_TRUE(stranger->ActiveSelf());
  EXPECT_EQ(stranger->Parent(), nullptr);
}

TEST_F(SpawnPoolTest, TakenOverInstanceStaysRecordedOnceAndDespawnsNormally) {
  auto capped = PrefabPool(cube);
  capped->limitInstances = true;
  capped->limitAmount = 1;
  capped->limitFIFO = true;
  NaSpawnPool* pool = MakePool("Shapes", {capped});
  eng::Object* a = pool->Spawn("Cube");
  bool isFIFO = false;
  // With a cap of 1 and limitFIFO on, the second spawn takes over the cube already in use, and the
  // flag changes from false to true to report it.
  EXPECT_EQ(pool->Spawn("Cube", isFIFO), a);
  EXPECT_TRUE(isFIFO);
  pool->Despawn(a);
  EXPECT_FALSE(a->ActiveSelf());
  pool->Despawn(a);
  // Had the takeover recorded the cube twice, the second despawn would find the leftover record
  // and this size would be 2.
  EXPECT_EQ(capped->DespawnedPool().size(), 1u);
}

TEST_F(SpawnPoolTest, DestroyingThePoolDestroysHandedOutInstancesAndStopsItsRoutines) {
  auto spread = PrefabPool(sphere);
  spread->preloadAmount = 10;
  spread->preloadTime = true;
  // Ten instances spread over ten frames keep the preload routine unfinished after the two steps
  // below, so the pool is destroyed while it runs.
  spread->preloadFrames = 10;
  NaSpawnPool* pool = MakePool("Shapes", {spread});
  eng::Object* elsewhere = world.CreateObject("Elsewhere");
  eng::Ref<eng::Object> out = pool->Spawn(&cube, 0);
  // Moved out of the pool's hierarchy, so destroying the pool object alone would not reach it; the
  // pool has to destroy it through its own records.
  out->SetParent(elsewhere);
  world.Step();
  world.Step();
  const int made = spread->TotalCount();
  EXPECT_GT(made, 0);
  world.Destroy(&pool->GetObject());
  world.Step();
  EXPECT_FALSE(out);
  EXPECT_EQ(spread->TotalCount(), 0);
  // One more step gives a preload routine that was still running the chance to make another
  // sphere.
  world.Step();
  EXPECT_EQ(spread->TotalCount(), 0);
  EXPECT_EQ(world.ObjectCount(), 1u);  // only "Elsewhere"
}

TEST_F(SpawnPoolTest, KeptAliveScenePoolSurvivesASceneLoad) {
  world.RegisterScene("empty", [](eng::World&) {});
  world.BeginBatch();
  // Built by hand instead of with MakePool, since the keep-alive flag has to be set inside the
  // batch, before the pool is set up.
  auto* kept = world.CreateObject("Kept")->AddComponent<NaSpawnPool>();
  kept->poolName = "Kept";
  kept->_dontDestroyOnLoad = true;
  world.EndBatch();
  eng::Ref<NaSpawnPool> keptRef = kept;
  eng::Ref<NaSpawnPool> lostRef = MakePool("Lost");
  ASSERT_TRUE(world.LoadSceneNow("empty"));
  EXPECT_TRUE(keptRef);
  EXPECT_FALSE(lostRef);
}

}  // namespace
}  // namespace Tallwick::PoolManager::test
