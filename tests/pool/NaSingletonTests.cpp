/*
 * Follows a singleton component from first request to application quit: it is made on demand,
 * found if the scene already holds one, guarded against a second copy, and not made again after
 * quit. Instance may create an object while CheckInstance only reports, so the order of these
 * calls matters in each test. The tests build their eng::World first, since the singleton lives in
 * that world and its state starts anew with the next.
 */
#include "pool/NaSingleton.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "pool/NaPoolManager.h"

namespace Tallwick::PoolManager::test {
namespace {

/// A singleton that stays in its scene.
class SceneBound : public NaSingleton<SceneBound> {};

TEST(NaSingletonTest, InstanceMakesOneRootObjectKeptAcrossSceneLoads) {
  eng::World world;
  // The registered scene builds nothing, so an instance found after the load must have been
  // carried over.
  world.RegisterScene("next", [](eng::World&) {});
  EXPECT_FALSE(NaPoolManager::CheckInstance());
  NaPoolManager* registry = NaPoolManager::Instance();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry->GetObject().Name(), "NaPoolManager (Singleton)");
  EXPECT_EQ(NaPoolManager::Instance(), registry);
  EXPECT_TRUE(NaPoolManager::CheckInstance());
  ASSERT_TRUE(world.LoadSceneNow("next"));
  EXPECT_EQ(NaPoolManager::Instance(), registry);

  SceneBound* bound = SceneBound::Instance();
  EXPECT_EQ(bound->GetObject().Name(), "SceneBound (Singleton)");
  ASSERT_TRUE(world.LoadSceneNow("next"));
  EXPECT_FALSE(SceneBound::CheckInstance());
}

TEST(NaSingletonTest, ScenePlacedInstanceIsFoundAndDetachedToTheRoot) {
  eng::World world;
  eng::Object* parent = world.CreateObject("Managers");
  auto* placed = world.CreateObject("Registry", parent)->AddComponent<NaPoolManager>();
  EXPECT_EQ(placed->GetObject().Parent(), nullptr);
  EXPECT_EQ(NaPoolManager::Instance(), placed);
}

TEST(NaSingletonTest, SecondInstanceLogsAndDestroysItsObject) {
  eng::LogCapture log;
  eng::World world;
  NaPoolManager* first = NaPoolManager::Instance();
  eng::Ref<eng::Object> second = world.CreateObject("Extra");
  second->AddComponent<NaPoolManager>();
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "Already NaPoolManager Singleton. Destroy Extra."));
  // The duplicate is logged at once, but its object is only expected to be gone after a step,
  // which the Ref then shows.
  world.Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(NaPoolManager::Instance(), first);
}

TEST(NaSingletonTest, AfterQuitALivingInstanceIsReturnedButNoneIsMade) {
  eng::World world;
  NaPoolManager* registry = NaPoolManager::Instance();
  world.Quit();
  EXPECT_EQ(NaPoolManager::Instance(), registry);
  world.Destroy(&registry->GetObject());
  world.Step();
  // Counted before the call, so an object made and left behind by Instance would show up as a
  // difference.
  const std::size_t objects = world.ObjectCount();
  EXPECT_EQ(NaPoolManager::Instance(), nullptr);
  EXPECT_EQ(world.ObjectCount(), objects);
}

TEST(NaSingletonTest, ANewWorldStartsWithAFreshState) {
  {
    eng::World world;
    NaPoolManager::Instance();
    world.Quit();
  }
  eng::World world;
  EXPECT_FALSE(NaPoolManager::CheckInstance());
  EXPECT_NE(NaPoolManager::Instance(), nullptr);
}

}  // namespace
}  // namespace Tallwick::PoolManager::test
