/*
 * Exercises managers that are looked up through a static Instance: a read finds a placed component
 * or creates a named object, later reads return the same one, and after the world quits they
 * return null. Further tests cover an object kept across scene loads and a list of back-key
 * handlers of which the newest is called. Each test gets its own world, but the creation counter
 * is static and has to be reset in SetUp.
 */
#include <gtest/gtest.h>

#include "engine/scene/World.h"
#include "framework/utility/DontDestroy.h"
#include "framework/utility/InputManager.h"
#include "framework/utility/Singleton.h"

namespace {

using Tallwick::Utility::Action;
using Tallwick::Utility::InputManager;
using Tallwick::Utility::Singleton;

}  // namespace

/// A manager outside any namespace; counts its creations and reads itself from its hook.
class TestManager : public Singleton<TestManager> {
 public:
  static inline int iCreated = 0;
  TestManager* selfSeenAtCreate = nullptr;
  void OnCreate() override {
    Singleton<TestManager>::OnCreate();
    ++iCreated;
    selfSeenAtCreate = Instance();  // re-entrant read on the same thread
  }
};

/// A manager that does nothing of its own at creation.
class PlacedManager : public Singleton<PlacedManager> {};

namespace {

struct SingletonFixture : ::testing::Test {
  eng::World world;
  void SetUp() override { TestManager::iCreated = 0; }
};

TEST_F(SingletonFixture, FirstReadCreatesOneNamedObjectAndLaterReadsReuseIt) {
  EXPECT_FALSE(TestManager::CheckInstance());
  TestManager* a = TestManager::Instance();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->GetObject().Name(), "TestManager (Singleton)");
  // The read made inside OnCreate already got this instance, so it was known before the hook ran.
  EXPECT_EQ(a->selfSeenAtCreate, a);
  EXPECT_EQ(TestManager::Instance(), a);
  EXPECT_EQ(TestManager::iCreated, 1);
  EXPECT_EQ(world.ObjectCount(), 1u);
  EXPECT_TRUE(TestManager::CheckInstance());
  EXPECT_EQ(InputManager::Instance()->GetObject().Name(), "Tallwick.Utility.InputManager (Singleton)");
}

TEST_F(SingletonFixture, PlacedInstanceIsFoundAndKeptAcrossSceneChanges) {
  world.RegisterScene("first", [](eng::World& w) { w.CreateObject("placed")->AddComponent<PlacedManager>(); });
  world.RegisterScene("second", [](eng::World& w) { w.CreateObject("other"); });
  world.LoadSceneNow("first");
  EXPECT_FALSE(PlacedManager::CheckInstance());  // never looked up yet
  PlacedManager* placed = PlacedManager::Instance();
  ASSERT_NE(placed, nullptr);
  EXPECT_EQ(placed->GetObject().Name(), "placed");
  world.LoadScene("second");
  // LoadScene takes effect during this step, unlike LoadSceneNow, and the placed object has to
  // outlive the scene that made it.
  world.Step();
  EXPECT_EQ(PlacedManager::Instance(), placed);
  EXPECT_EQ(world.FindAllActive<PlacedManager>().size(), 1u);
}

TEST_F(SingletonFixture, AfterItsQuitHookInstanceIsNone) {
  TestManager* m = TestManager::Instance();
  ASSERT_NE(m, nullptr);
  // The world object still exists after this, so the null below comes from quitting, and the count
  // of 1 shows that the later reads made no replacement.
  world.Quit();
  EXPECT_EQ(TestManager::Instance(), nullptr);
  EXPECT_FALSE(TestManager::CheckInstance());
  EXPECT_EQ(TestManager::iCreated, 1);
}

TEST_F(SingletonFixture, DontDestroyKeepsItsObject) {
  world.RegisterScene("a", [](eng::World& w) {
    w.CreateObject("kept")->AddComponent<Tallwick::Utility::DontDestroy>();
    w.CreateObject("dropped");
  });
  world.RegisterScene("b", [](eng::World&) {});
  world.LoadSceneNow("a");
  world.LoadSceneNow("b");
  EXPECT_NE(world.Find("kept"), nullptr);
  EXPECT_EQ(world.Find("dropped"), nullptr);
}

struct Popup {
  std::vector<std::string>* calls;
  std::string name;
  void Close() { calls->push_back(name); }
};

TEST_F(SingletonFixture, BackKeyCallsOnlyTheNewestHandler) {
  std::vector<std::string> calls;
  Popup a{&calls, "A"}, b{&calls, "B"};
  InputManager* input = InputManager::Instance();
  world.Step();  // first frame
  // Takes two frames: the release gets its own, so that the next call is a new press and not a
  // held key.
  auto pressBack = [&] {
    world.GetInput().QueueKey("Escape", true);
    world.Step();
    world.GetInput().QueueKey("Escape", false);
    world.Step();
  };
  pressBack();  // empty list: nothing
  input->RegistKeyBackClickedEvent(Action::Of(&a, &Popup::Close));
  input->RegistKeyBackClickedEvent(Action::Of(&b, &Popup::Close));
  input->RegistKeyBackClickedEvent(Action::Of(&a, &Popup::Close));  // moves A to the end
  EXPECT_EQ(input->Handlers().size(), 2u);
  pressBack();
  // This Action is built anew, so the match is by target and method. With A gone, B is the newest
  // handler.
  input->UnRegistKeyBackClickedEvent(Action::Of(&a, &Popup::Close));
  pressBack();
  input->RegistKeyBackClickedEvent(Action{});  // none: ignored
  input->ClearRegistKeyBackClickedEvent();
  pressBack();
  // Four presses give two calls: the first meets an empty list, the second calls A, the third
  // calls B, and the last comes after the list was cleared.
  EXPECT_EQ(calls, (std::vector<std::string>{"A", "B"}));
}

}  // namespace
