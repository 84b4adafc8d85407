/*
 * Checks when a World runs component hooks and when queued changes take effect. Scripts build
 * objects, call Step and compare what Recorder components wrote to a shared log, so both the set
 * of hooks and their order count. The later tests read state directly, through handles, lookups,
 * load progress and transforms. Much of it turns on one split: some calls act before they return,
 * while destruction, scene loads and posted work wait for a Step. A log must be declared before
 * its World, because components still write to it while the world is torn down.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace {

using eng::Object;
using eng::World;

/// Appends "<object>:<hook>" for every hook it receives.
class Recorder : public eng::Component {
 public:
  explicit Recorder(std::vector<std::string>* log) : log_(log) {}
  int iValue = 0;  // set by builders before the creation hook
  // Starts at -1 so a creation hook that did not run can be told from one that ran before the
  // builder set iValue, which would leave 0.
  int iValueAtCreate = -1;
  void OnCreate() override {
    iValueAtCreate = iValue;
    Add("create");
  }
  void OnEnable() override { Add("enable"); }
  void OnFirstFrame() override { Add("first"); }
  void OnStep() override { Add("step"); }
  void OnLateStep() override { Add("late"); }
  void OnDisable() override { Add("disable"); }
  void OnDestroy() override { Add("destroy"); }
  void OnMessage(std::string_view m) override { Add("msg " + std::string(m)); }

 private:
  // The prefix is the object's name, so scripts give their objects distinct names to keep the
  // entries apart. The log is borrowed, not owned.
  void Add(const std::string& hook) { log_->push_back(Name() + ":" + hook); }
  std::vector<std::string>* log_;
};

/// Runs `onStep` in its per-frame step.
class Stepper : public eng::Component {
 public:
  std::function<void()> onStep;
  void OnStep() override {
    // Calling an empty std::function throws, and the hook runs in frames where no work has been
    // set.
    if (onStep) onStep();
  }
};

/// A component without steps of its own, which a step pass leaves out.
class Idle : public eng::Component {};

// One script and the exact log it must leave. The script gets a fresh world and an empty log, and
// may clear the log to drop entries from its setup.
struct LifecycleCase {
  const char* name;
  std::function<void(World&, std::vector<std::string>&)> script;
  std::vector<std::string> expected;
};

class LifecycleOrder : public ::testing::TestWithParam<LifecycleCase> {};

// The comparison happens while the world is still alive, so hooks run by its teardown are not part
// of the expected entries. That is why most cases end without a disable or destroy line.
TEST_P(LifecycleOrder, HooksRunInEngineOrder) {
  const LifecycleCase& c = GetParam();
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  World world;
  c.script(world, log);
  EXPECT_EQ(log, c.expected);
}

std::vector<LifecycleCase> Cases() {
  return {
      {"AddToActiveObjectCreatesAndEnablesInsideTheCall",
       [](World& w, std::vector<std::string>& log) {
         Object* a = w.CreateObject("a");
         a->AddComponent<Recorder>(&log);
         // A marker splits the log: entries before it ran inside AddComponent, entries after it
         // came from Step.
         log.push_back("returned");
         w.Step();
       },
       {"a:create", "a:enable", "returned", "a:first", "a:step", "a:late"}},
      {"InactiveObjectCreatesAtFirstActivation",
       [](World& w, std::vector<std::string>& log) {
         Object* a = w.CreateObject("a");
         // Switched off before the component is added, so even creation waits. The Step below logs
         // nothing, and no first-frame entry follows the activation because no Step comes after
         // it.
         a->SetActive(false);
         a->AddComponent<Recorder>(&log);
         w.Step();
         log.push_back("activate");
         a->SetActive(true);
       },
       {"activate", "a:create", "a:enable"}},
      {"SceneCreatesEverythingBeforeAnyFirstFrame",
       [](World& w, std::vector<std::string>& log) {
         w.RegisterScene("s", [&log](World& sw) {
           sw.CreateObject("a")->AddComponent<Recorder>(&log);
           sw.CreateObject("b")->AddComponent<Recorder>(&log);
         });
         // The builder runs inside this call, so each object is created and enabled in turn. Step
         // then goes phase by phase across objects: both first frames, both steps, both late
         // steps.
         w.LoadSceneNow("s");
         w.Step();
       },
       {"a:create", "a:enable", "b:create", "b:enable", "a:first", "b:first", "a:step", "b:step",
        "a:late", "b:late"}},
      {"ReactivationEnablesAgainWithoutCreateOrFirstFrame",
       [](World& w, std::vector<std::string>& log) {
         Object* p = w.CreateObject("p");
         Object* c = w.CreateObject("c", p);
         c->AddComponent<Recorder>(&log);
         w.Step();
         // Switching off the parent reaches the child's component, which logs its disable. The
         // Step that follows adds nothing for it.
         p->SetActive(false);
         w.Step();
         p->SetActive(true);
         w.Step();
       },
       {"c:create", "c:enable", "c:first", "c:step", "c:late", "c:disable", "c:enable", "c:step",
        "c:late"}},
      {"DestroyIsDeferredToTheEndOfTheFrame",
       [](World& w, std::vector<std::string>& log) {
         Object* a = w.CreateObject("a");
         a->AddComponent<Recorder>(&log);
         // Queued before the object's first frame, yet the object still gets that whole frame;
         // disable and destroy come after its late step.
         w.Destroy(a);
         log.push_back("queued");
         w.Step();
       },
       {"a:create", "a:enable", "queued", "a:first", "a:step", "a:late", "a:disable", "a:destroy"}},
      {"DisabledComponentIsCreatedButNotEnabled",
       [](World& w, std::vector<std::string>& log) {
         Object* a = w.CreateObject("a");
         // The batch holds the hooks back until the component has been disabled. Without it,
         // AddComponent would log the enable before SetEnabled(false) could act.
         w.BeginBatch();
         a->AddComponent<Recorder>(&log)->SetEnabled(false);
         w.EndBatch();
         w.Step();
         a->GetComponent<Recorder>()->SetEnabled(true);
         w.Step();
       },
       {"a:create", "a:enable", "a:first", "a:step", "a:late"}},
      {"FirstFramesRunInCreationOrderWhateverTheOrderOfEnabling",
       [](World& w, std::vector<std::string>& log) {
         Object* a = w.CreateObject("a");
         // Delays a's enabling until after b's, while a stays earlier in creation order. The
         // expected first frames are still a, then b.
         a->SetActive(false);
         a->AddComponent<Recorder>(&log);
         w.CreateObject("b")->AddComponent<Recorder>(&log);
         a->SetActive(true);
         log.clear();
         w.Step();
       },
       {"a:first", "b:first", "a:step", "b:step", "a:late", "b:late"}},
      {"SwitchedOnDuringTheStepsStepsThisFrameOnlyWhenLaterInCreationOrder",
       [](World& w, std::vector<std::string>& log) {
         Object* a = w.CreateObject("a");
         a->AddComponent<Recorder>(&log);
         auto* switcher = w.CreateObject("s")->AddComponent<Stepper>();
         w.CreateObject("idle")->AddComponent<Idle>();
         Object* z = w.CreateObject("z");
         z->AddComponent<Recorder>(&log);
         w.Step();
         a->SetActive(false);
         z->SetActive(false);
         w.Step();  // the step passes leave the switched-off ones out now
         // Creation order is a, s, idle, z. When s steps, a's turn has passed and z's is still to
         // come, so only z steps this frame. Late steps run afterwards, so both get one. Neither
         // logs a first frame again, having had it in the first Step.
         switcher->onStep = [a, z, switcher] {
           a->SetActive(true);
           z->SetActive(true);
           switcher->onStep = nullptr;
         };
         log.clear();
         w.Step();
         log.push_back("next");
         w.Step();
       },
       {"a:enable", "z:enable", "z:step", "a:late", "z:late", "next", "a:step", "z:step", "a:late", "z:late"}},
      {"MessageGoesUpNearestFirst",
       [](World& w, std::vector<std::string>& log) {
         Object* p = w.CreateObject("p");
         Object* c = w.CreateObject("c", p);
         p->AddComponent<Recorder>(&log);
         c->AddComponent<Recorder>(&log);
         log.clear();
         c->SendMessageUpwards("Breaked");
       },
       {"c:msg Breaked", "p:msg Breaked"}},
  };
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Scene, LifecycleOrder, ::testing::ValuesIn(Cases()),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(Template, InstanceHasRunCreationWithBuilderFieldsBeforeReturn) {
  std::vector<std::string> log;  // outlives the world, whose teardown still logs
  World world;
  // The builder sets iValue after AddComponent returns, so the expected 7 shows that Instantiate
  // holds the creation hook until the builder is done. The blade has no Recorder and adds nothing
  // to the log.
  eng::Template t{.name = "saw", .position = {1, 2, 3}, .build = [&log](Object& root) {
                    root.AddComponent<Recorder>(&log)->iValue = 7;
                    root.GetWorld().CreateObject("blade", &root);
                  }};
  Object* a = world.Instantiate(t);
  Object* b = world.Instantiate(t);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetComponent<Recorder>()->iValueAtCreate, 7);
  EXPECT_EQ(a->Position().y, 2);
  ASSERT_NE(b->Find("blade"), nullptr);
  EXPECT_EQ(log, (std::vector<std::string>{"saw:create", "saw:enable", "saw:create", "saw:enable"}));
}

TEST(WeakHandle, ReadsAsNoneOnlyAfterTheFrameOfDestruction) {
  World world;
  Object* p = world.CreateObject("p");
  Object* c = world.CreateObject("c", p);
  auto* rec = c->AddComponent<eng::Component>();
  // Both handles point below the destroyed object, to its child and the child's component, so the
  // test also shows that destruction takes the whole subtree.
  eng::Ref<Object> childRef = c;
  eng::Ref<eng::Component> compRef = rec;
  world.Destroy(p);
  EXPECT_TRUE(childRef);  // still there until the frame ends
  world.Step();
  EXPECT_FALSE(childRef);
  EXPECT_EQ(compRef.Get(), nullptr);
  EXPECT_EQ(world.ObjectCount(), 0u);
  // A new object may reuse the slot; the old handle still reads as none.
  world.CreateObject("n");
  EXPECT_FALSE(childRef);
}

TEST(World, FindFirstActiveSearchesInCreationOrderSkippingInactive) {
  World world;
  Object* a = world.CreateObject("a");
  Object* b = world.CreateObject("b");
  auto* ra = a->AddComponent<eng::Component>();
  auto* rb = b->AddComponent<eng::Component>();
  EXPECT_EQ(world.FindFirstActive<eng::Component>(), ra);
  a->SetActive(false);
  EXPECT_EQ(world.FindFirstActive<eng::Component>(), rb);
}

// Scene "one" with a "keeper" kept alive across loads and a "local" that is not; scene "two"
// with an "other".
void RegisterKeeperScenes(World& world) {
  world.RegisterScene("one", [](World& w) {
    w.KeepAlive(w.CreateObject("keeper"));
    w.CreateObject("local");
  });
  world.RegisterScene("two", [](World& w) { w.CreateObject("other"); });
}

TEST(World, KeptAliveObjectSurvivesSceneLoadOthersAreDestroyed) {
  World world;
  RegisterKeeperScenes(world);
  world.LoadSceneNow("one");
  // Handles rather than raw pointers, since local is gone after the Step and must still be
  // testable.
  eng::Ref<Object> keeper = world.Find("keeper");
  eng::Ref<Object> local = world.Find("local");
  ASSERT_TRUE(world.LoadScene("two"));
  EXPECT_TRUE(local);  // the load happens at the end of the frame
  world.Step();
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(local);
  EXPECT_NE(world.Find("other"), nullptr);
  EXPECT_FALSE(world.LoadScene("missing"));
}

TEST(World, BackgroundLoadsAreMadeAtTheEndOfTheFrameOrWhenActivationIsAllowed) {
  World world;
  RegisterKeeperScenes(world);
  world.RegisterScene("extra", [](World& w) { w.CreateObject("added"); });
  world.LoadSceneNow("one");
  eng::Ref<Object> keeper = world.Find("keeper");
  eng::Ref<Object> local = world.Find("local");

  // Held back, an additive load waits at 0.9 and leaves the loaded scenes alone.
  const std::shared_ptr<eng::SceneLoad> extra = world.LoadSceneAsync("extra", eng::LoadSceneMode::Additive);
  ASSERT_NE(extra, nullptr);
  // Set before any Step, as the load would otherwise complete at the end of the first frame.
  // Progress is 0 until a frame has run, then stays at 0.9 however many follow.
  extra->allowSceneActivation = false;
  EXPECT_EQ(extra->Progress(), 0.0f);
  world.Step();
  world.Step();
  EXPECT_EQ(extra->Progress(), 0.9f);
  EXPECT_FALSE(extra->IsDone());
  EXPECT_EQ(world.Find("added"), nullptr);
  extra->allowSceneActivation = true;
  world.Step();
  EXPECT_TRUE(extra->IsDone());
  EXPECT_EQ(extra->Progress(), 1.0f);
  eng::Ref<Object> added = world.Find("added");
  EXPECT_TRUE(added && local);
  EXPECT_EQ(world.ActiveSceneName(), "one");
  // Objects carry the id of the scene load that made them, even when two scenes are loaded
  // together.
  EXPECT_NE(added->SceneId(), local->SceneId());

  // A single load replaces everything not kept alive, at the end of the frame it was asked in.
  const std::shared_ptr<eng::SceneLoad> two = world.LoadSceneAsync("two");
  EXPECT_FALSE(two->IsDone());
  EXPECT_TRUE(local);
  world.Step();
  EXPECT_TRUE(two->IsDone());
  EXPECT_TRUE(keeper);
  EXPECT_FALSE(local);
  EXPECT_FALSE(added);
  EXPECT_NE(world.Find("other"), nullptr);
  EXPECT_EQ(world.ActiveSceneName(), "two");

  eng::LogCapture log;
  EXPECT_EQ(world.LoadSceneAsync("missing"), nullptr);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "unknown scene: missing"));
}

TEST(World, PostedWorkRunsAtTheStartOfTheNextFrame) {
  World world;
  int ran = 0;
  std::thread t([&] { world.Post([&] { ++ran; }); });
  // Joined before the check, so the work is certainly queued and a count of 0 shows that Post did
  // not run it.
  t.join();
  EXPECT_EQ(ran, 0);
  world.Step();
  EXPECT_EQ(ran, 1);
}

TEST(Transform, EulerReadBackAndHierarchy) {
  World world;
  Object* hinge = world.CreateObject("hinge");
  hinge->SetLocalEulerAngles({90, 0, 0});
  hinge->Rotate({1, 0, 0}, -10);
  EXPECT_NEAR(hinge->LocalEulerAngles().x, 80, 1e-3);
  hinge->Rotate({1, 0, 0}, -90);
  // 80 - 90 is -10, which reads back as 350: negative angles wrap round.
  EXPECT_NEAR(hinge->LocalEulerAngles().x, 350, 1e-3);

  Object* parent = world.CreateObject("parent");
  parent->SetLocalPosition({10, 0, 0});
  parent->SetLocalScale({2, 3, 1});
  Object* child = world.CreateObject("child", parent);
  child->SetLocalPosition({1, 1, 0});
  child->SetLocalScale({0.5f, 2, 1});
  // The parent's scale applies to the child's offset before its position is added: x is 10 + 2 * 1
  // = 12 and y is 0 + 3 * 1 = 3. Scales multiply, so y is 3 * 2 = 6.
  EXPECT_NEAR(child->Position().x, 12, 1e-5);
  EXPECT_NEAR(child->Position().y, 3, 1e-5);
  EXPECT_NEAR(child->LossyScale().y, 6, 1e-5);
  const std::uint64_t stamp = child->TransformStamp();
  EXPECT_EQ(child->TransformStamp(), stamp);
  parent->SetLocalPosition({11, 0, 0});  // an ancestor moving changes the child's stamp
  EXPECT_GT(child->TransformStamp(), stamp);
  parent->SetLocalPosition({10, 0, 0});
  // Passing true keeps the world placement, so the local values take it over: local y scale goes
  // from 2 to 6.
  child->SetParent(nullptr, true);
  EXPECT_NEAR(child->Position().x, 12, 1e-5);
  EXPECT_NEAR(child->LocalScale().y, 6, 1e-5);
}

// Spinning by the same turn again and again, or by turns that alternate, ends where turning by
// freshly made rotations ends.
TEST(Transform, RepeatedTurnsMatchFreshRotations) {
  World world;
  Object* spun = world.CreateObject("spun");
  eng::Quat expected{};
  // Holds equal neighbours, returns to an earlier angle, and both zeros, which compare equal but
  // differ in their sign bit. A turn reused between them by == could give a zero of the wrong
  // sign.
  const float angles[] = {1.5f, 1.5f, -0.0f, 0.0f, 1.5f, 7.25f, 7.25f, 1.5f};
  for (int round = 0; round < 3; ++round) {
    for (float a : angles) {
      // Round 1 turns about y, the others about x. Rounds end and begin with 1.5, so a rotation
      // reused by angle alone would show up where the axis changes.
      const eng::Vec3 axis = round == 1 ? eng::Vec3{0, 1, 0} : eng::Vec3{1, 0, 0};
      spun->Rotate(axis, a);
      // Must multiply on the same side and normalize after each turn as Rotate does, since
      // rounding makes any other order differ in the last bits.
      expected = (expected * eng::Quat::AngleAxis(a, axis)).Normalized();
      const eng::Quat got = spun->LocalRotation();
      // Compared as bits because == would accept 0 for -0.
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got.x), std::bit_cast<std::uint32_t>(expected.x));
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got.y), std::bit_cast<std::uint32_t>(expected.y));
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got.z), std::bit_cast<std::uint32_t>(expected.z));
      ASSERT_EQ(std::bit_cast<std::uint32_t>(got.w), std::bit_cast<std::uint32_t>(expected.w));
    }
  }
}

}  // namespace
