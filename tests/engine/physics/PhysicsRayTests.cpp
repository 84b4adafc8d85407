/*
 * Casts rays through a small row of colliders and checks what comes back: which object is nearest,
 * where it was hit, and how layer masks and ray length change the answer. The fixture's SetUp
 * rebuilds the row before each test, and most tests reuse the one forward ray, so expected
 * distances follow from the positions and sizes set there. Later tests change the scene between
 * casts, by moving, resizing, stepping or destroying objects, to check that a query reflects the
 * current state.
 */
#include <gtest/gtest.h>

#include "engine/physics/SphereCollider.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace {

using eng::Object;
using eng::PhysicsWorld;
using eng::Ray;
using eng::Vec3;
using wftest::BodyKind;

class PhysicsRay : public wftest::PhysicsFixture {
 protected:
  void SetUp() override {
    // Along +z from the origin: a trigger at z 5, a solid at z 10, a body at z 15.
    Box("trigger", {0, 0, 5}, {2, 2, 1}, BodyKind::None, true)->SetLayer(9);
    Box("wall", {0, 0, 10}, {2, 2, 1})->SetLayer(10);
    // Keeps the default layer, so the mask 1u << 0 selects it alone; being kinematic, it stays at
    // z 15 when a test steps the world.
    Object* ball = world.CreateObject("ball");
    ball->SetPosition({0, 0, 15});
    ball->AddComponent<eng::SphereCollider>(1.0f);
    ball->AddComponent<eng::Rigidbody>()->SetKinematic(true);
  }
  static constexpr Ray kForward{{0, 0, 0}, {0, 0, 1}};
};

TEST_F(PhysicsRay, NearestHitGivesColliderObjectPointNormalAndDistance) {
  auto hit = physics.Raycast(kForward);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object->Name(), "trigger");  // triggers are hit
  EXPECT_EQ(hit->collider.Get(), world.Find("trigger")->GetComponent<eng::Collider>());
  // The box is centred at z 5 and 1 deep, so its near face lies at 5 - 0.5 = 4.5.
  EXPECT_NEAR(hit->distance, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->point.z, 4.5f, 1e-3f);
  EXPECT_NEAR(hit->normal.z, -1.0f, 1e-4f);
  EXPECT_FALSE(hit->rigidbody);
}

TEST_F(PhysicsRay, MaskAndLengthSelectWhatIsHit) {
  struct Case {
    const char* name;
    float maxDistance;
    std::uint32_t mask;
    const char* expected;  // null: no hit
  };
  const std::uint32_t all = ~0u;
  // The two lengths bracket the trigger's near face at 4.5: 4.0 stops short of it and 4.6 just
  // reaches it.
  const Case cases[] = {
      {"MaskSkipsTheTrigger", PhysicsWorld::kInfinity, all & ~(1u << 9), "wall"},
      {"OnlyTheDefaultLayer", PhysicsWorld::kInfinity, 1u << 0, "ball"},
      {"NoLayer", PhysicsWorld::kInfinity, 0, nullptr},
      {"TooShort", 4.0f, all, nullptr},
      {"LongEnoughForTheTrigger", 4.6f, all, "trigger"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto hit = physics.Raycast(kForward, c.maxDistance, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit.has_value());
    } else {
      ASSERT_TRUE(hit.has_value());
      EXPECT_EQ(hit->object->Name(), c.expected);
    }
  }
  auto body = physics.Raycast(kForward, PhysicsWorld::kInfinity, 1u << 0);
  ASSERT_TRUE(body.has_value());
  EXPECT_EQ(body->rigidbody.Get(), world.Find("ball")->GetComponent<eng::Rigidbody>());
  // Centre at 15 less the radius of 1.
  EXPECT_NEAR(body->distance, 14.0f, 1e-3f);
}

TEST_F(PhysicsRay, DefaultMaskIgnoresLayerTwo) {
  world.Find("trigger")->SetLayer(2);
  auto hit = physics.Raycast(kForward);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object->Name(), "wall");
  EXPECT_EQ(physics.Raycast(kForward, PhysicsWorld::kInfinity, 1u << 2)->object->Name(), "trigger");
}

TEST_F(PhysicsRay, AllHitsComeNearestFirst) {
  auto hits = physics.RaycastAll(kForward);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].object->Name(), "trigger");
  EXPECT_EQ(hits[1].object->Name(), "wall");
  EXPECT_EQ(hits[2].object->Name(), "ball");
}

TEST_F(PhysicsRay, SeesTransformsAndSizesChangedSinceTheLastStep) {
  // The editor moves an obstacle and casts again in the same frame.
  world.Find("trigger")->SetPosition({0, 0, 2});
  // No step runs between the move and the cast; the near face is now at 2 - 0.5 = 1.5.
  EXPECT_NEAR(physics.Raycast(kForward)->distance, 1.5f, 1e-3f);
  world.Find("trigger")->GetComponent<eng::BoxCollider>()->SetSize({2, 2, 3});
  // A depth of 3 around z 2 brings the near face to 2 - 1.5 = 0.5.
  EXPECT_NEAR(physics.Raycast(kForward)->distance, 0.5f, 1e-3f);
}

TEST_F(PhysicsRay, HitsAMovingBodyWhereTheLastStepLeftIt) {
  Object* runner = Box("runner", {0, 20, 0}, {1, 1, 1}, BodyKind::Dynamic);
  auto* body = runner->GetComponent<eng::Rigidbody>();
  body->SetUseGravity(false);
  // 20 m/s over a 0.02 s step is 0.4 m. A box left one step behind would end 0.1 m past the
  // current centre, and the ray at 0.45 m would miss it.
  body->SetVelocity({20, 0, 0});
  Steps(5);
  // Just inside its leading face, 0.4 m beyond where it was one step earlier.
  const Ray down{{runner->Position().x + 0.45f, 30, 0}, {0, -1, 0}};
  auto hit = physics.Raycast(down);
  ASSERT_TRUE(hit.has_value());
  EXPECT_EQ(hit->object.Get(), runner);
  EXPECT_NEAR(hit->point.y, 20.5f, 1e-3f);
}

TEST_F(PhysicsRay, AHitKeptAcrossFramesReadsAsNoneOnceDestroyed) {
  auto hit = physics.Raycast(kForward);
  ASSERT_TRUE(hit.has_value());
  world.Destroy(world.Find("trigger"));
  Steps(1);
  // The hit outlives its target, so its references must turn empty instead of dangling.
  EXPECT_FALSE(hit->object);
  EXPECT_FALSE(hit->collider);
  EXPECT_EQ(physics.Raycast(kForward)->object->Name(), "wall");
}

TEST_F(PhysicsRay, HitPointIsPreciseFarFromTheOrigin) {
  // The editor places obstacles where the pointer ray meets a large surface.
  Box("surface", {0, 0, 0}, {400, 400, 0.2f})->SetLayer(11);
  const Ray ray{{3, 40, -30}, Vec3{0.37f, -0.21f, 1}.Normalized()};
  auto hit = physics.Raycast(ray, PhysicsWorld::kInfinity, 1u << 11);
  ASSERT_TRUE(hit.has_value());
  EXPECT_NEAR(hit->point.z, -0.1f, 1e-4f);
  // Works out the expected point from the plane z = -0.1, the face towards the ray, without using
  // the hit's own distance.
  const float t = (-0.1f - ray.origin.z) / ray.direction.z;
  EXPECT_NEAR(hit->point.x, ray.origin.x + ray.direction.x * t, 1e-3f);
  EXPECT_NEAR(hit->point.y, ray.origin.y + ray.direction.y * t, 1e-3f);
}

}  // namespace
