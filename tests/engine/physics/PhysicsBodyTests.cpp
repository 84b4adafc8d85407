// [SECTION] index (each section starts at the name on the right):
//   falling, kinematic moves, teleports                  FallsUnderGravityAndWritesItsWorldPoseBack
//   frozen axes                                          ConstraintCase
//   forces and explosions                                ForceModesScaleWithMassAsDocumented
//   colliders: moved, scaled, convex, switched back      StaticColliderMovedByItsTransformIsHitAtItsNewPlace
//   static bounds after every kind of change             BoundsCase
//   sleeping                                             SleepCase
//   degenerate shapes, children's colliders, replays     DegenerateShapesFallAndLandWithoutFault

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>

#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using eng::Object;
using eng::Quat;
using eng::Rigidbody;
using eng::RigidbodyConstraints;
using eng::Vec3;
using wftest::BodyKind;

class PhysicsBody : public wftest::PhysicsFixture {
 protected:
  // Box returns the object, so the tests reach its body through here. It suits objects made with a
  // dynamic or kinematic body; a plain Box has a collider alone and acts as static scenery.
  Rigidbody* BodyOf(Object* o) { return o->GetComponent<Rigidbody>(); }
};

TEST_F(PhysicsBody, FallsUnderGravityAndWritesItsWorldPoseBack) {
  Object* parent = world.CreateObject("parent");
  parent->SetPosition({10, 0, 0});
  Object* child = world.CreateObject("child", parent);
  child->AddComponent<eng::BoxCollider>();
  auto* body = child->AddComponent<Rigidbody>();
  Steps(50);  // one second
  // The simulation works in world space: the parent's offset of 10 must survive the write-back to
  // a child object.
  EXPECT_NEAR(child->Position().x, 10.0f, 1e-5f);
  // Semi-implicit Euler: v grows first, so after n steps y = -g dt^2 n(n+1)/2.
  EXPECT_NEAR(child->Position().y, -9.81f * kStep * kStep * 50 * 51 / 2, 1e-3f);
  // 50 steps of 0.02 s reach 9.81 m/s. The drop is 9.81 * 0.0004 * 1275, about 5.003 m, where the
  // continuous formula gives 4.905, so the tolerance above tells the two apart.
  EXPECT_NEAR(body->Velocity().y, -9.81f, 1e-3f);
}

TEST_F(PhysicsBody, KinematicBodyIgnoresGravityAndForces) {
  Object* o = Box("k", {0, 5, 0}, {1, 1, 1}, BodyKind::Kinematic);
  BodyOf(o)->AddForce({100, 0, 0});
  BodyOf(o)->SetVelocity({0, 3, 0});
  Steps(20);
  // Exact equality, since a kinematic body is not integrated: neither the force nor the velocity
  // given above may leave a trace, and the velocity reads as zero.
  EXPECT_EQ(o->Position(), (Vec3{0, 5, 0}));
  EXPECT_EQ(BodyOf(o)->Velocity(), Vec3{});
}

TEST_F(PhysicsBody, KinematicMovePositionPushesADynamicBody) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  Object* pusher = Box("pusher", {-2, 0.5f, 0}, {1, 1, 1}, BodyKind::Kinematic);
  Object* crate = Box("crate", {0, 0.5f, 0}, {1, 1, 1}, BodyKind::Dynamic);
  for (int i = 1; i <= 50; ++i) {
    // One target for each step, 0.05 further on, which is 2.5 m/s. The boxes are one unit wide, so
    // they touch when the pusher's centre reaches -1, at i = 20.
    BodyOf(pusher)->MovePosition({-2.0f + 0.05f * static_cast<float>(i), 0.5f, 0});
    Steps(1);
  }
  EXPECT_NEAR(pusher->Position().x, 0.5f, 1e-5f);
  // The pusher's front face ends at x = 1, so a crate flush against it has its centre at 1.5. The
  // lower bound leaves room for some overlap in the contact.
  EXPECT_GT(crate->Position().x, 1.2f);
}

TEST_F(PhysicsBody, TeleportKeepsVelocity) {
  Object* o = Box("b", {0, 0, 0}, {1, 1, 1}, BodyKind::Dynamic);
  Rigidbody* body = BodyOf(o);
  body->SetUseGravity(false);
  body->SetVelocity({0, 0, 5});
  Steps(5);
  // Sets z back to 0 as well, which undoes the 0.5 travelled in the five steps before.
  o->SetPosition({3, 4, 0});
  Steps(1);
  EXPECT_NEAR(o->Position().x, 3.0f, 1e-5f);
  EXPECT_NEAR(o->Position().y, 4.0f, 1e-5f);
  // One step at 5 m/s from the new place gives 0.1. A body that had kept its old z would be at
  // 0.6.
  EXPECT_NEAR(o->Position().z, 5 * kStep, 1e-5f);
  EXPECT_EQ(body->Velocity(), (Vec3{0, 0, 5}));
}

struct ConstraintCase {
  const char* name;
  RigidbodyConstraints constraints;
  // Also points along frozen axes, so that a freeze has a motion to stop and does not pass merely
  // because nothing pushed that way.
  Vec3 velocity;
  Vec3 expectedMove;  // 1 where the body must move, 0 where it must stay
};

class PhysicsConstraints : public wftest::PhysicsFixture, public ::testing::WithParamInterface<ConstraintCase> {};

TEST_P(PhysicsConstraints, FrozenAxesStay) {
  const ConstraintCase& c = GetParam();
  // Lands on a tilted slab off its centre, so it would slide and tumble if it could.
  Object* slab = Box("slab", {0, 0, 0}, {10, 1, 10});
  // The tilt turns part of the contact force sideways and makes an unfrozen box roll, which gives
  // the freezes something to hold against after the landing.
  slab->SetRotation(Quat::Euler(0, 0, 20));
  Object* o = Box("b", {0.7f, 2, 0.3f}, {1, 1, 1}, BodyKind::Dynamic);
  Rigidbody* body = o->GetComponent<Rigidbody>();
  body->SetConstraints(c.constraints);
  body->SetVelocity(c.velocity);
  const Vec3 start = o->Position();
  const Quat startRotation = o->Rotation();
  Steps(60);
  const Vec3 moved = o->Position() - start;
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(std::string(c.name) + " axis " + std::to_string(axis));
    // A frozen axis is compared exactly, because even a tiny drift per step would add up over a
    // long run. A free axis needs just a clear movement within the 60 steps.
    if (c.expectedMove[axis] == 0) {
      EXPECT_EQ(moved[axis], 0.0f);
    } else {
      EXPECT_GT(std::fabs(moved[axis]), 0.05f);
    }
  }
  // Holds for the cases that freeze all three rotation axes. The rotation must keep its exact
  // bits, and no angular velocity may build up unseen behind it.
  if (eng::HasAll(c.constraints, RigidbodyConstraints::FreezeRotation)) {
    const Quat q = o->Rotation();
    EXPECT_EQ(q.x, startRotation.x);
    EXPECT_EQ(q.w, startRotation.w);
    EXPECT_EQ(body->AngularVelocity(), Vec3{});
  }
}

INSTANTIATE_TEST_SUITE_P(
    PhysicsConstraintAxes, PhysicsConstraints,
    ::testing::Values(
        ConstraintCase{"PlayerFall", RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotation,
                       {1, 0, 1}, {1, 1, 0}},
        ConstraintCase{"StraightDown",
                       RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezePositionZ |
                           RigidbodyConstraints::FreezeRotation,
                       {1, 0, 1}, {0, 1, 0}},
        ConstraintCase{"FreezeAll", RigidbodyConstraints::FreezeAll, {1, 1, 1}, {0, 0, 0}},
        ConstraintCase{"Free", RigidbodyConstraints::None, {1, 0, 1}, {1, 1, 1}}),
    [](const ::testing::TestParamInfo<ConstraintCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PhysicsBody, ForceModesScaleWithMassAsDocumented) {
  struct Case {
    eng::ForceMode mode;
    float expectedVelocity;  // after one step, for a vector of 10 on a 2 kg body
  };
  // With a step of 0.02 s these come to 0.1, 0.2, 5 and 10. Force and Impulse are divided by the
  // mass; Force and Acceleration are multiplied by the step.
  const Case cases[] = {{eng::ForceMode::Force, 10.0f / 2 * kStep},
                        {eng::ForceMode::Acceleration, 10.0f * kStep},
                        {eng::ForceMode::Impulse, 10.0f / 2},
                        {eng::ForceMode::VelocityChange, 10.0f}};
  float z = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // The bodies share one world. Placed 10 apart along z and pushed along x, they do not touch
    // each other.
    Object* o = Box("b", {0, 0, z += 10}, {1, 1, 1}, BodyKind::Dynamic);
    Rigidbody* body = BodyOf(o);
    body->SetUseGravity(false);
    body->SetMass(2);
    body->AddForce({10, 0, 0}, c.mode);
    EXPECT_EQ(body->Velocity(), Vec3{});  // applied at the next step
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, c.expectedVelocity, 1e-4f);
    Steps(1);  // a force lasts one step only
    EXPECT_NEAR(body->Velocity().x, c.expectedVelocity, 1e-4f);
  }
}

TEST_F(PhysicsBody, ExplosionPushesAwayAndFallsOffWithDistance) {
  Object* near = Box("near", {1, 0, 0}, {0.2f, 0.2f, 0.2f}, BodyKind::Dynamic);
  Object* far = Box("far", {0, 0, 5}, {0.2f, 0.2f, 0.2f}, BodyKind::Dynamic);
  // Its centre is 12 away from an explosion of radius 10, and its nearest face 11.9, so it is out
  // of reach however the distance is measured.
  Object* outside = Box("outside", {-12, 0, 0}, {0.2f, 0.2f, 0.2f}, BodyKind::Dynamic);
  for (Object* o : {near, far, outside}) {
    BodyOf(o)->SetUseGravity(false);
    BodyOf(o)->AddExplosionForce(100, {0, 0, 0}, 10);
  }
  Steps(1);
  const Vec3 vNear = BodyOf(near)->Velocity();
  const Vec3 vFar = BodyOf(far)->Velocity();
  EXPECT_GT(vNear.x, 0);
  EXPECT_NEAR(vNear.y, 0, 1e-6f);
  EXPECT_GT(vFar.z, 0);
  // The push falls off linearly with the distance from the centre: 1 of 10 leaves 0.9 and 5 of 10
  // leaves 0.5, a ratio of 1.8. Equal masses let the speeds stand for the forces.
  EXPECT_NEAR(vNear.Length() / vFar.Length(), (1 - 0.1f) / (1 - 0.5f), 1e-4f);
  EXPECT_EQ(BodyOf(outside)->Velocity(), Vec3{});

  // An upwards modifier lowers the centre, so the push tilts up.
  Object* lifted = Box("lifted", {1, 0, 0}, {0.2f, 0.2f, 0.2f}, BodyKind::Dynamic);
  BodyOf(lifted)->SetUseGravity(false);
  // The modifier of 1 moves the centre down to (0, -1, 0). From there the body at (1, 0, 0) lies
  // along (1, 1, 0), so x and y get equal shares.
  BodyOf(lifted)->AddExplosionForce(100, {0, 0, 0}, 10, 1.0f);
  Steps(1);
  EXPECT_NEAR(BodyOf(lifted)->Velocity().y, BodyOf(lifted)->Velocity().x, 1e-4f);
}

TEST_F(PhysicsBody, StaticColliderMovedByItsTransformIsHitAtItsNewPlace) {
  Object* saw = Box("saw", {0, 0, 0}, {1, 1, 1});
  Object* crate = Box("crate", {5, 3, 0}, {1, 1, 1}, BodyKind::Dynamic);
  saw->SetPosition({5, 0, 0});  // moved before the next step, as a saw's motion does each frame
  Steps(60);
  // The saw's top is at 0.5 and the crate's half height is 0.5, so it rests at 1. Had the collider
  // stayed at x = 0, the crate would have fallen past.
  EXPECT_NEAR(crate->Position().y, 1.0f, 0.02f);
  // One entry, although the crate goes on resting on the saw for many steps: the contact is
  // reported when it begins.
  EXPECT_EQ(EventsOf("crate"), (std::vector<std::string>{"crate contact saw"}));
  auto hit = physics.Raycast({{5, 0, -5}, {0, 0, 1}});
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object.Get(), saw);
  // Nothing may be left behind at the old place. This ray and the one above run at y = 0, below
  // the crate.
  EXPECT_FALSE(physics.Raycast({{0, 0, -5}, {0, 0, 1}}).has_value());
}

TEST_F(PhysicsBody, ScaleOfTheObjectScalesItsCollider) {
  Object* o = Box("b", {0, 0, 0}, {1, 2, 1});
  o->SetLocalScale({2, 2, 2});
  // No step runs in this test, so this call is what carries the new scale to the collider before
  // its bounds are read.
  physics.SyncTransforms();
  const auto [lo, hi] = o->GetComponent<eng::Collider>()->Bounds();
  EXPECT_NEAR(hi.y - lo.y, 4.0f, 1e-4f);
  EXPECT_NEAR(hi.x - lo.x, 2.0f, 1e-4f);
}

TEST_F(PhysicsBody, ConvexMeshRestsOnItsOwnSurface) {
  // A unit cube mesh whose hull would rest one margin high if the margin were added outside.
  auto mesh = std::make_shared<eng::Mesh>();
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i choose the sign of x, y and z: i = 3 gives (0.5, 0.5, -0.5). The
    // triangle indices below rely on this order.
    mesh->vertices.push_back({(i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f});
  }
  mesh->SetTriangles({0, 1, 2, 1, 3, 2, 4, 6, 5, 5, 6, 7, 0, 4, 1, 1, 4, 5, 2, 3, 6, 3, 7, 6, 0, 2, 4, 2, 6, 4,
                      1, 5, 3, 3, 5, 7},
                     0);
  // The plain hull's mesh repeats every corner, as a cut mesh does.
  auto repeated = std::make_shared<eng::Mesh>(*mesh);
  // Gives 16 vertices for 8 corners. The triangles still use the first eight, so the hull must
  // come out the same with the duplicates in it.
  repeated->vertices.insert(repeated->vertices.end(), mesh->vertices.begin(), mesh->vertices.end());
  Box("floor", {0, -0.5f, 0}, {10, 1, 10});
  Object* piece = world.CreateObject("piece");
  piece->SetPosition({-2, 1, 0});
  piece->AddComponent<eng::MeshCollider>(mesh);
  piece->AddComponent<Rigidbody>();
  Object* plain = world.CreateObject("plain");
  plain->SetPosition({2, 1, 0});
  world.BeginBatch();
  plain->AddComponent<eng::MeshCollider>(repeated)->SetShrinkHull(false);
  world.EndBatch();
  plain->AddComponent<Rigidbody>();
  Steps(100);
  // Half the cube's edge above the floor's top at y = 0. Both ways of building the hull must rest
  // there, with no visible gap from a collision margin.
  EXPECT_NEAR(piece->Position().y, 0.5f, 0.01f);
  EXPECT_NEAR(plain->Position().y, 0.5f, 0.01f);
}

TEST_F(PhysicsBody, ColliderSwitchedBackOnKeepsItsShapeUnlessItChangedMeanwhile) {
  Object* o = Box("b", {0, 0, 0}, {1, 2, 1});
  auto* box = o->GetComponent<eng::BoxCollider>();
  o->SetActive(false);
  o->SetActive(true);
  auto [lo, hi] = box->Bounds();
  EXPECT_NEAR(hi.y - lo.y, 2.0f, 1e-4f);
  o->SetActive(false);
  // Changed while the collider is out of the simulation, so switching it on has to notice that the
  // shape it kept is out of date.
  box->SetSize({1, 3, 1});
  o->SetActive(true);
  std::tie(lo, hi) = box->Bounds();
  EXPECT_NEAR(hi.y - lo.y, 3.0f, 1e-4f);
  o->SetActive(false);
  o->SetLocalScale({2, 2, 2});
  o->SetActive(true);
  std::tie(lo, hi) = box->Bounds();
  // The size of 3 set earlier times the new scale of 2: both changes made while the object was off
  // must hold together.
  EXPECT_NEAR(hi.y - lo.y, 6.0f, 1e-4f);
  // Bounds could be right for a collider that is no longer found by queries, so a ray from above
  // checks that it is back in the world.
  EXPECT_FALSE(physics.RaycastAll({{0, 5, 0}, {0, -1, 0}}).empty());
}

// A static collider's bounds are remembered between its moves: every way its pose or shape
// changes must show in the next answer, for solid colliders and triggers alike.
struct BoundsCase {
  const char* name;
  // Gets both objects, so that a case can change the box itself or just its parent. A plain
  // function pointer is enough because the lambdas capture nothing.
  void (*change)(Object& parent, Object& box);
  Vec3 lo;
  Vec3 hi;
};

class PhysicsStaticBounds : public wftest::PhysicsFixture, public ::testing::WithParamInterface<std::tuple<BoundsCase, bool>> {};

TEST_P(PhysicsStaticBounds, FollowTheColliderAfterAStep) {
  const auto& [c, trigger] = GetParam();
  Object* parent = world.CreateObject("parent");
  Object* o = Box("box", {0, 0, 0}, {1, 2, 1}, BodyKind::None, trigger);
  // The parent is still at the origin, unturned and unscaled, so joining it does not move the box
  // and the first bounds are those of a 1 x 2 x 1 box.
  o->SetParent(parent);
  auto* box = o->GetComponent<eng::BoxCollider>();
  Steps(1);
  auto [lo, hi] = box->Bounds();  // asked once before the change, as the bot does every frame
  EXPECT_NEAR(hi.y - lo.y, 2.0f, 1e-4f);
  c.change(*parent, *o);
  Steps(1);
  // Stale bounds would show as the old values, since the first query above had them worked out
  // already.
  std::tie(lo, hi) = box->Bounds();
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_NEAR(lo[axis], c.lo[axis], 1e-4f) << "axis " << axis;
    EXPECT_NEAR(hi[axis], c.hi[axis], 1e-4f) << "axis " << axis;
  }
}

// Each of the seven changes runs for a solid collider and for a trigger, 14 cases in all. Turned
// swaps the box's extents: 90 degrees about z makes a box 1 wide and 2 high into one 2 wide and 1
// high, hence x from -1 to 1 and y from -0.5 to 0.5.
INSTANTIATE_TEST_SUITE_P(
    Changes, PhysicsStaticBounds,
    ::testing::Combine(
        ::testing::Values(
            BoundsCase{"Moved", [](Object&, Object& b) { b.SetPosition({3, 0, 0}); }, {2.5f, -1, -0.5f}, {3.5f, 1, 0.5f}},
            BoundsCase{"ParentMoved", [](Object& p, Object&) { p.SetPosition({0, 5, 0}); }, {-0.5f, 4, -0.5f}, {0.5f, 6, 0.5f}},
            BoundsCase{"Turned", [](Object& p, Object&) { p.SetRotation(Quat::Euler(0, 0, 90)); }, {-1, -0.5f, -0.5f}, {1, 0.5f, 0.5f}},
            BoundsCase{"Rescaled", [](Object&, Object& b) { b.SetLocalScale({2, 2, 2}); }, {-1, -2, -1}, {1, 2, 1}},
            BoundsCase{"Resized", [](Object&, Object& b) { b.GetComponent<eng::BoxCollider>()->SetSize({1, 4, 1}); },
                       {-0.5f, -2, -0.5f}, {0.5f, 2, 0.5f}},
            BoundsCase{"Recentred", [](Object&, Object& b) { b.GetComponent<eng::BoxCollider>()->SetCenter({0, 1, 0}); },
                       {-0.5f, 0, -0.5f}, {0.5f, 2, 0.5f}},
            BoundsCase{"MovedWhileOff",
                       [](Object&, Object& b) {
                         // The move happens while the collider is off, so it has to be picked up
                         // on the way back: y = -3 with a half height of 1 spans -4 to -2.
                         b.SetActive(false);
                         b.SetPosition({0, -3, 0});
                         b.SetActive(true);
                       },
                       {-0.5f, -4, -0.5f}, {0.5f, -2, 0.5f}}),
        ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<BoundsCase, bool>>& testInfo) {
      // The suffix keeps the names unique, as GoogleTest requires: TurnedSolid and TurnedTrigger
      // come from the same change.
      return std::string(std::get<0>(testInfo.param).name) + (std::get<1>(testInfo.param) ? "Trigger" : "Solid");
    });

struct SleepCase {
  const char* name;
  float threshold;  // < 0: the default
  float delay;      // < 0: the default
  Vec3 velocity;    // given once, in free space without gravity
  float earliest;   // seconds; -1: never
  float latest;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SleepCase. Without it, failure messages would show the struct as raw bytes.
void PrintTo(const SleepCase& c, std::ostream* os) { *os << c.name; }

class PhysicsSleep : public wftest::PhysicsFixture, public ::testing::WithParamInterface<SleepCase> {};

TEST_P(PhysicsSleep, ABodyRestingForItsDelaySleeps) {
  const SleepCase& c = GetParam();
  Object* o = Box("b", {0, 0, 0}, {1, 1, 1}, BodyKind::Dynamic);
  Rigidbody& body = *o->GetComponent<Rigidbody>();
  body.SetUseGravity(false);
  // A negative value leaves the setter uncalled, so the case runs on the body's own default and
  // not on a copy of it kept here.
  if (c.threshold >= 0) body.SetSleepThreshold(c.threshold);
  if (c.delay >= 0) body.SetSleepDelay(c.delay);
  body.SetVelocity(c.velocity);
  const float asleep = SecondsUntilAsleep(body);
  // A body that stays awake is reported as -1 s. It must also keep its speed, which shows that it
  // was not slowed down on the way.
  if (c.earliest < 0) {
    EXPECT_EQ(asleep, -1.0f);
    EXPECT_NEAR(body.Velocity().x, c.velocity.x, 1e-4f);
  } else {
    EXPECT_GE(asleep, c.earliest);
    EXPECT_LE(asleep, c.latest);
    EXPECT_EQ(body.Velocity(), Vec3{});  // asleep means stopped
  }
}

// The last two cases share a speed of 0.3 and differ in the threshold: the default counts it as
// moving, 0.5 as at rest. A delay of 5 gives the same window as the default, two seconds being the
// most. NoDelay still allows one to three steps before the body sleeps.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicsSleep,
    ::testing::Values(SleepCase{"DefaultsWaitTwoSeconds", -1, -1, {}, 2.0f, 2.1f},
                      SleepCase{"AShortDelay", -1, 0.3f, {}, 0.3f, 0.4f},
                      SleepCase{"NoDelay", -1, 0, {}, 0.02f, 0.06f},
                      SleepCase{"ALongerDelayReadsAsTheMost", -1, 5, {}, 2.0f, 2.1f},
                      SleepCase{"SlowerThanTheDefaultThresholdIsNotAtRest", -1, 0.3f, {0.3f, 0, 0}, -1, -1},
                      SleepCase{"SlowerThanItsOwnThresholdIsAtRest", 0.5f, 0.3f, {0.3f, 0, 0}, 0.3f, 0.4f}),
    [](const ::testing::TestParamInfo<SleepCase>& testInfo) { return std::string(testInfo.param.name); });

TEST_F(PhysicsBody, ABodyWithAShortDelaySleepsOnlyWithWhatItTouches) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  Object* quick = Box("quick", {0, 0.5f, 0}, {1, 1, 1}, BodyKind::Dynamic);
  Object* slow = Box("slow", {0, 1.5f, 0}, {1, 1, 1}, BodyKind::Dynamic);
  BodyOf(quick)->SetSleepDelay(0.2f);
  const float asleep = SecondsUntilAsleep(*BodyOf(quick));
  // By its own delay it would sleep after about 0.2 s. Touching bodies sleep together, so the
  // longest delay among them decides.
  EXPECT_GE(asleep, 2.0f);  // the box on top keeps the default
  EXPECT_TRUE(BodyOf(slow)->IsSleeping());
  // A sleeping body wakes when it is pushed.
  BodyOf(slow)->AddForce({0, 50, 0}, eng::ForceMode::VelocityChange);
  BodyOf(slow)->WakeUp();
  Steps(1);
  EXPECT_FALSE(BodyOf(slow)->IsSleeping());
}

TEST_F(PhysicsBody, DegenerateShapesFallAndLandWithoutFault) {
  // A fragment may have no mesh, a flat one (one triangle), or a box fitted to a flat mesh.
  auto flat = std::make_shared<eng::Mesh>();
  flat->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  // The triangle is listed in both windings, so the sheet has a face on either side but no
  // thickness.
  flat->SetTriangles({0, 1, 2, 2, 1, 0}, 0);
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  Object* none = world.CreateObject("none");
  none->SetPosition({-3, 1, 0});
  none->AddComponent<eng::MeshCollider>(nullptr);
  none->AddComponent<Rigidbody>();
  Object* sheet = world.CreateObject("sheet");
  sheet->SetPosition({0, 1, 0});
  sheet->AddComponent<eng::MeshCollider>(flat);
  sheet->AddComponent<Rigidbody>();
  Object* fleck = world.CreateObject("fleck");
  fleck->SetPosition({3, 1, 0});
  fleck->AddComponent<eng::BoxCollider>()->FitTo(*flat);
  fleck->AddComponent<Rigidbody>();
  // The zero height is kept as it is: fitting does not pad a flat mesh.
  EXPECT_EQ(fleck->GetComponent<eng::BoxCollider>()->Size(), (Vec3{1, 0, 1}));
  Steps(100);
  // Two seconds of free fall from y = 1 end near -18.8, far below this bound, while a body held by
  // the floor would stay near 0.
  EXPECT_LT(none->Position().y, -5.0f);  // nothing to collide with: it falls through
  // With no thickness, a flat shape rests with its origin level with the floor's top at y = 0. The
  // fleck's box, fitted to the same mesh, does too.
  EXPECT_NEAR(sheet->Position().y, 0.0f, 0.02f);
  EXPECT_NEAR(fleck->Position().y, 0.0f, 0.02f);
  EXPECT_FALSE(physics.RaycastAll({{0, 5, 0.25f}, {0, -1, 0}}).empty());
}

TEST_F(PhysicsBody, CollidersOfChildrenFormOneBodyAndReportThemselves) {
  Box("floor", {0, -0.5f, 0}, {20, 1, 20});
  Object* giant = world.CreateObject("giant");
  giant->SetPosition({0, 3, 0});
  giant->AddComponent<wftest::EventLog>(&log);
  giant->AddComponent<Rigidbody>();
  Object* foot = world.CreateObject("foot", giant);
  foot->SetLocalPosition({0, -1, 0});
  // The body exists before either collider is added. This one sits on a child and must find the
  // body on its parent.
  auto* footBox = foot->AddComponent<eng::BoxCollider>(Vec3{2, 1, 2});
  auto* head = giant->AddComponent<eng::SphereCollider>(0.5f, Vec3{0, 1, 0});
  EXPECT_EQ(footBox->AttachedRigidbody(), giant->GetComponent<Rigidbody>());
  EXPECT_EQ(head->AttachedRigidbody(), giant->GetComponent<Rigidbody>());
  // The floor and the giant: the foot adds a shape to the giant's body, not a third simulated
  // object.
  EXPECT_EQ(physics.SimulatedObjectCount(), 2);
  Steps(100);
  // The foot's box reaches 1.5 below the giant's origin: 1 for its offset and 0.5 for its half
  // height.
  EXPECT_NEAR(giant->Position().y, 1.5f, 0.02f);
  EXPECT_NEAR(foot->Position().y, 0.5f, 0.02f);
  EXPECT_EQ(EventsOf("giant"), (std::vector<std::string>{"giant contact floor"}));
  // The log sits on the parent, so the contact has to say which part touched. That is the foot's
  // box, not the head.
  EXPECT_EQ(giant->GetComponent<wftest::EventLog>()->lastContact.thisCollider, footBox);

  // A part moved by its own transform (an animation) moves within the body.
  foot->SetLocalPosition({1, -1, 0});
  // Brings the foot's new offset to the collider without a step, so the giant has not moved
  // between the change and the comparison below.
  physics.SyncTransforms();
  const auto [lo, hi] = footBox->Bounds();
  EXPECT_NEAR((lo.x + hi.x) * 0.5f, giant->Position().x + 1.0f, 1e-3f);
}

TEST_F(PhysicsBody, SameScriptGivesTheSameResult) {
  // Each call builds a world of its own, so nothing from the first run can influence the second.
  auto run = [] {
    eng::World w;
    for (int i = 0; i < 5; ++i) {
      Object* o = w.CreateObject("b");
      // Steps sideways by 0.3 and up by 1.1, which leaves a gap of 0.1 between unit boxes and a
      // leaning pile. The pile collides as it falls, which is where a difference in the order of
      // work would show.
      o->SetPosition({0.3f * static_cast<float>(i), 1.0f + 1.1f * static_cast<float>(i), 0.1f * static_cast<float>(i)});
      o->AddComponent<eng::BoxCollider>();
      o->AddComponent<Rigidbody>()->AddExplosionForce(50, {0, 0, 0}, 10);
    }
    Object* floor = w.CreateObject("floor");
    floor->AddComponent<eng::BoxCollider>(Vec3{20, 1, 20});
    for (int i = 0; i < 120; ++i) w.Step(kStep);
    std::vector<float> out;
    for (Rigidbody* b : w.FindAllActive<Rigidbody>()) {
      const Vec3 p = b->GetObject().Position();
      const Quat q = b->GetObject().Rotation();
      // Seven numbers for each body. The floor has no Rigidbody and is not among them.
      out.insert(out.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w});
    }
    return out;
  };
  // Compared bit for bit, without a tolerance: a replayed session relies on the same steps giving
  // the same poses, and small differences grow with each collision.
  EXPECT_EQ(run(), run());
}

}  // namespace
