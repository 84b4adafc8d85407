#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using eng::Object;
using eng::Vec3;
using wftest::BodyKind;

class PhysicsContact : public wftest::PhysicsFixture {};

TEST_F(PhysicsContact, FiresOncePerTouchForBothObjectsAndAgainAfterSeparating) {
  Object* floor = Box("floor", {0, 0, 0}, {10, 1, 10});
  Object* box = Box("box", {0, 2, 0}, {1, 1, 1}, BodyKind::Dynamic);
  Steps(100);  // falls about 1.5 m, lands and rests
  EXPECT_EQ(EventsOf("box"), (std::vector<std::string>{"box contact floor"}));
  EXPECT_EQ(EventsOf("floor"), (std::vector<std::string>{"floor contact box"}));
  EXPECT_NEAR(box->Position().y, 1.0f, 0.02f);

  // Seen from the box, the normal points from the floor up towards it.
  const eng::Contact& seen = box->GetComponent<wftest::EventLog>()->lastContact;
  EXPECT_EQ(seen.object, floor);
  EXPECT_EQ(seen.thisCollider, box->GetComponent<eng::Collider>());
  EXPECT_EQ(seen.rigidbody, nullptr);
  EXPECT_NEAR(seen.normal.y, 1.0f, 1e-3f);
  EXPECT_NEAR(floor->GetComponent<wftest::EventLog>()->lastContact.normal.y, -1.0f, 1e-3f);

  log.clear();
  box->SetPosition({0, 3, 0});  // lifted clear of the floor: the pair separates
  Steps(100);
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"box contact floor", "floor contact box"}));
}

TEST_F(PhysicsContact, ManyPairsTouchingAtOnceEachFireOncePerTouch) {
  // More touching pairs than the tracker starts with room for, some of them separating and
  // touching again while the rest rest: each touch is heard once, by both sides.
  Box("floor", {0, 0, 0}, {200, 1, 10});
  const auto name = [](std::size_t i) {
    std::string n = "b";
    return n += std::to_string(i);
  };
  std::vector<Object*> boxes;
  for (std::size_t i = 0; i < 40; ++i) {
    boxes.push_back(Box(name(i), {-80.0f + 4.0f * static_cast<float>(i), 1.2f, 0}, {1, 1, 1}, BodyKind::Dynamic));
  }
  Steps(60);
  EXPECT_EQ(log.size(), 80u);
  for (int round = 0; round < 3; ++round) {
    log.clear();
    // Every third box, a different third each round, is lifted clear and falls back.
    for (std::size_t i = static_cast<std::size_t>(round); i < boxes.size(); i += 3) {
      boxes[i]->SetPosition(boxes[i]->Position() + Vec3{0, 1, 0});
    }
    Steps(60);
    std::vector<std::string> expected;
    for (std::size_t i = static_cast<std::size_t>(round); i < boxes.size(); i += 3) {
      expected.push_back(name(i) + " contact floor");
      expected.push_back("floor contact " + name(i));
    }
    std::sort(expected.begin(), expected.end());
    std::sort(log.begin(), log.end());
    EXPECT_EQ(log, expected) << "round " << round;
  }
}

TEST_F(PhysicsContact, EachPartOfABodyHearsOfItsOwnTouch) {
  // One body, two parts on child objects: the floor touches both in one manifold, whose points
  // each name their part.
  Box("floor", {0, 0, 0}, {20, 1, 20});
  Object* bar = world.CreateObject("bar");
  bar->SetPosition({0, 1.3f, 0});
  for (const char* name : {"left", "right"}) {
    Object* part = world.CreateObject(name, bar);
    part->SetLocalPosition({name[0] == 'l' ? -2.0f : 2.0f, 0, 0});
    part->AddComponent<wftest::EventLog>(&log);
    part->AddComponent<eng::BoxCollider>(Vec3{1, 1, 1});
  }
  bar->AddComponent<eng::Rigidbody>()->SetConstraints(eng::RigidbodyConstraints::FreezeRotation);
  Steps(60);
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"floor contact left", "floor contact right", "left contact floor",
                                           "right contact floor"}));
}

TEST_F(PhysicsContact, NeedsADynamicBody) {
  Box("floor", {0, 0, 0}, {10, 1, 10});
  Box("kinematic", {0, 0.5f, 0}, {1, 1, 1}, BodyKind::Kinematic);  // overlaps the floor and the next
  Box("other", {0.5f, 0.5f, 0}, {1, 1, 1}, BodyKind::Kinematic);
  Steps(5);
  EXPECT_TRUE(log.empty());
}

TEST_F(PhysicsContact, HandlersMayDeactivateAndDestroyDuringDelivery) {
  // Whichever object hears of the contact first deactivates the other and destroys one of its
  // components: the other's components are skipped and nothing dangles.
  struct Breaker : eng::Component {
    void OnContactEnter(const eng::Contact& contact) override {
      contact.object->SetActive(false);
      GetWorld().Destroy(contact.object->GetComponent<wftest::EventLog>());
    }
  };
  Object* floor = Box("floor", {0, 0, 0}, {10, 1, 10});
  Object* box = Box("box", {0, 1.2f, 0}, {1, 1, 1}, BodyKind::Dynamic);
  floor->AddComponent<Breaker>();
  box->AddComponent<Breaker>();
  Steps(30);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_NE(floor->ActiveInHierarchy(), box->ActiveInHierarchy());
  EXPECT_EQ(physics.SimulatedObjectCount(), 1);
}

// Trigger enter: a collider begins to overlap a trigger, at least one of the two on a body.
struct TriggerCase {
  const char* name;
  BodyKind moverBody;
  bool moverTrigger;
  BodyKind zoneBody;
  bool zoneTrigger;
  bool fires;
};

class PhysicsTrigger : public wftest::PhysicsFixture, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(PhysicsTrigger, EnterFiresOnceForBothWhenABodyTakesPart) {
  const TriggerCase& c = GetParam();
  Object* zone = Box("zone", {0, 0, 0}, {2, 2, 2}, c.zoneBody, c.zoneTrigger);
  if (auto* body = zone->GetComponent<eng::Rigidbody>()) body->SetUseGravity(false);
  Object* mover = Box("mover", {-5, 0, 0}, {1, 1, 1}, c.moverBody, c.moverTrigger);
  if (auto* body = mover->GetComponent<eng::Rigidbody>()) body->SetUseGravity(false);
  // Moved by its transform through the zone and out, then back again, 0.25 m a step: two
  // separate touches.
  for (int i = 0; i < 80; ++i) {
    const float x = i < 40 ? -5.0f + 0.25f * static_cast<float>(i) : 5.0f - 0.25f * static_cast<float>(i - 40);
    mover->SetPosition({x, 0, 0});
    Steps(1);
  }
  std::sort(log.begin(), log.end());
  if (c.fires) {
    EXPECT_EQ(log, (std::vector<std::string>{"mover trigger zone", "mover trigger zone", "zone trigger mover",
                                             "zone trigger mover"}))
        << c.name;
  } else {
    EXPECT_TRUE(log.empty()) << c.name;
  }
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsTriggerPairs, PhysicsTrigger,
    ::testing::Values(TriggerCase{"DynamicBodyIntoStaticTrigger", BodyKind::Dynamic, false, BodyKind::None, true, true},
                      TriggerCase{"KinematicBodyIntoStaticTrigger", BodyKind::Kinematic, false, BodyKind::None, true, true},
                      TriggerCase{"KinematicTriggerOverStaticSolid", BodyKind::Kinematic, true, BodyKind::None, false, true},
                      TriggerCase{"DynamicTriggerOverStaticTrigger", BodyKind::Dynamic, true, BodyKind::None, true, true},
                      TriggerCase{"KinematicBodyIntoKinematicTrigger", BodyKind::Kinematic, false, BodyKind::Kinematic, true, true},
                      TriggerCase{"StaticIntoStaticTrigger", BodyKind::None, false, BodyKind::None, true, false}),
    [](const ::testing::TestParamInfo<TriggerCase>& testInfo) { return std::string(testInfo.param.name); });

class PhysicsTriggerFlow : public wftest::PhysicsFixture {};

TEST_F(PhysicsTriggerFlow, ResizingAStaticTriggerOverABodyFiresOnce) {
  Object* body = Box("body", {0, 3, 0}, {1, 1, 1}, BodyKind::Kinematic);
  Object* hand = Box("hand", {0, 0, 0}, {1, 1, 1}, BodyKind::None, true);
  auto* box = hand->GetComponent<eng::BoxCollider>();
  Steps(3);
  EXPECT_TRUE(log.empty());
  EXPECT_NEAR(box->Bounds().second.y, 0.5f, 1e-4f);
  // The game sets the hand's size every frame; only the first change matters.
  for (int i = 0; i < 10; ++i) {
    box->SetSize({1, 6, 1});
    Steps(1);
  }
  EXPECT_NEAR(box->Bounds().second.y, 3.0f, 1e-4f);
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"body trigger hand", "hand trigger body"}));
  (void)body;
}

TEST_F(PhysicsTriggerFlow, TurningASolidIntoATriggerIsANewTouch) {
  // Power mode: a branch the player rests on becomes a trigger and is entered at once.
  Box("branch", {0, 0, 0}, {4, 1, 4});
  Box("player", {0, 1.2f, 0}, {1, 1, 1}, BodyKind::Dynamic);
  Steps(20);
  ASSERT_EQ(EventsOf("player"), (std::vector<std::string>{"player contact branch"}));
  log.clear();
  world.Find("branch")->GetComponent<eng::BoxCollider>()->SetTrigger(true);
  Steps(2);
  EXPECT_EQ(EventsOf("player"), (std::vector<std::string>{"player trigger branch"}));
}

TEST_F(PhysicsTriggerFlow, BecomingKinematicInsideATriggerDoesNotFireAgain) {
  Box("hands", {0, 0, 0}, {4, 4, 4}, BodyKind::None, true);
  Object* player = Box("player", {0, 0, 0}, {1, 1, 1}, BodyKind::Dynamic);
  player->GetComponent<eng::Rigidbody>()->SetUseGravity(false);
  Steps(2);
  ASSERT_EQ(EventsOf("player"), (std::vector<std::string>{"player trigger hands"}));
  player->GetComponent<eng::Rigidbody>()->SetKinematic(true);
  player->SetPosition({0, 0, 0.5f});
  Steps(5);
  EXPECT_EQ(EventsOf("player"), (std::vector<std::string>{"player trigger hands"}));
}

class PhysicsActivation : public wftest::PhysicsFixture {};

TEST_F(PhysicsActivation, InactiveObjectsLeaveTheWorldAndComeBack) {
  Object* star = Box("star", {0, 0, 0}, {1, 1, 1}, BodyKind::None, true);
  Object* player = Box("player", {0, 0, 0}, {1, 1, 1}, BodyKind::Kinematic);
  Steps(1);
  EXPECT_EQ(physics.SimulatedObjectCount(), 2);
  ASSERT_EQ(log.size(), 2u);

  log.clear();
  star->SetActive(false);
  EXPECT_EQ(physics.SimulatedObjectCount(), 1);
  EXPECT_FALSE(physics.Raycast({{0, 5, 0}, {0, -1, 0}}).has_value() &&
               physics.Raycast({{0, 5, 0}, {0, -1, 0}})->object.Get() == star);
  Steps(5);
  EXPECT_TRUE(log.empty());

  star->SetActive(true);  // still overlapping: a new touch
  EXPECT_EQ(physics.SimulatedObjectCount(), 2);
  Steps(1);
  std::sort(log.begin(), log.end());
  EXPECT_EQ(log, (std::vector<std::string>{"player trigger star", "star trigger player"}));

  // Off and on again between two steps is a new touch as well.
  log.clear();
  star->SetActive(false);
  star->SetActive(true);
  Steps(1);
  EXPECT_EQ(log.size(), 2u);

  log.clear();
  player->GetComponent<eng::Rigidbody>()->SetEnabled(false);  // the player's box is static now
  Steps(2);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(player->GetComponent<eng::Collider>()->AttachedRigidbody(), nullptr);

  world.Destroy(player);
  world.Destroy(star);
  Steps(1);
  EXPECT_EQ(physics.SimulatedObjectCount(), 0);
}

TEST_F(PhysicsActivation, ColliderJoinsABodyAddedLaterAndLeavesWhenItGoes) {
  Object* o = Box("crate", {0, 5, 0}, {1, 1, 1});
  auto* collider = o->GetComponent<eng::Collider>();
  EXPECT_EQ(collider->AttachedRigidbody(), nullptr);
  auto* body = o->AddComponent<eng::Rigidbody>();
  EXPECT_EQ(collider->AttachedRigidbody(), body);
  EXPECT_EQ(physics.SimulatedObjectCount(), 1);
  Steps(10);
  EXPECT_LT(o->Position().y, 5.0f);
  world.Destroy(body);
  Steps(1);
  EXPECT_EQ(collider->AttachedRigidbody(), nullptr);
  EXPECT_EQ(physics.SimulatedObjectCount(), 1);
  const float y = o->Position().y;
  Steps(10);
  EXPECT_EQ(o->Position().y, y);
}

}  // namespace
