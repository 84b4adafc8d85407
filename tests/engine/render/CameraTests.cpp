/*
 * Checks how a camera converts between screen pixels, viewport fractions and world points, and
 * which camera counts as the main one. The fixture gives every test a fresh world with one camera
 * at a known place, so a test can turn, retag or disable it freely. Expected positions are worked
 * out from the screen size the device reports, and the first test pins that size. Results are
 * compared with tolerances because they pass through float trigonometry and matrices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace {

using eng::Camera;
using eng::Quat;
using eng::Vec2;
using eng::Vec3;

// Compares axis by axis, so a failure shows which component is off; the tolerance is absolute, not
// relative to the size of the values.
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

/// A headless world with one camera at (0, 0, -10) looking along +z at the wall.
class CameraTest : public ::testing::Test {
 protected:
  CameraTest() {
    eng::Object* o = world.CreateObject("Camera");
    o->SetPosition({0, 0, -10});
    camera = o->AddComponent<Camera>();
    camera->SetFieldOfView(60);
    // With the camera at z = -10, a near plane at 0.5 puts the ray origins expected below at z =
    // -9.5.
    camera->SetNearClipPlane(0.5f);
  }
  // Asks the device at each call, so the value follows a change of the simulated screen.
  float Width() { return static_cast<float>(eng::Device::Of(world).ScreenWidth()); }
  float Height() { return static_cast<float>(eng::Device::Of(world).ScreenHeight()); }

  eng::World world;
  Camera* camera = nullptr;
};

TEST_F(CameraTest, HeadlessScreenIsTheReferencePhone) {
  EXPECT_EQ(camera->ScreenSize().x, 750);
  EXPECT_EQ(camera->ScreenSize().y, 1334);
  EXPECT_NEAR(camera->Aspect(), 750.0f / 1334.0f, 1e-6f);
}

TEST_F(CameraTest, RayThroughScreenCentreStartsOnTheNearPlaneAndLooksForward) {
  const eng::Ray ray = camera->ScreenPointToRay({Width() / 2, Height() / 2});
  ExpectNear(ray.origin, {0, 0, -9.5f});
  ExpectNear(ray.direction, {0, 0, 1});
}

TEST_F(CameraTest, RaysThroughTheCornersSpanTheFieldOfView) {
  // The field of view is vertical: half of 60 degrees gives a slope of tan 30 = 0.577 at the top
  // edge, and the aspect of 0.562 narrows that to about 0.325 at the sides.
  const float tanHalf = std::tan(30.0f * eng::kDeg2Rad);
  const float aspect = Width() / Height();
  struct Corner {
    Vec2 screen;
    float sx, sy;
  };
  // Screen y grows upwards, so (0, 0) is the bottom left corner and has both slopes negative.
  for (const Corner& c : {Corner{{0, 0}, -1, -1}, Corner{{Width(), 0}, 1, -1}, Corner{{0, Height()}, -1, 1},
                          Corner{{Width(), Height()}, 1, 1}}) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "," << c.screen.y);
    const eng::Ray ray = camera->ScreenPointToRay(c.screen);
    // Slopes of the ray: x/z and y/z reach the frustum's edges.
    EXPECT_NEAR(ray.direction.x / ray.direction.z, c.sx * tanHalf * aspect, 1e-4f);
    EXPECT_NEAR(ray.direction.y / ray.direction.z, c.sy * tanHalf, 1e-4f);
    EXPECT_NEAR(ray.direction.Length(), 1.0f, 1e-5f);
  }
}

TEST_F(CameraTest, WorldToScreenPointRoundTripsAndMatchesTheDrawingMatrices) {
  // Tilting and moving the camera keeps rotation and translation from dropping out of the
  // conversions.
  camera->GetObject().SetEulerAngles({20, 35, 0});
  camera->GetObject().SetPosition({3, 40, -25});
  for (bool ortho : {false, true}) {
    camera->SetOrthographic(ortho);
    camera->SetOrthographicSize(12);
    for (Vec3 p : {Vec3{0, 30, 0}, Vec3{4, 35, -1}, Vec3{-8, 50, 10}, Vec3{10, 20, -5}}) {
      SCOPED_TRACE(testing::Message() << (ortho ? "ortho " : "persp ") << p.x << "," << p.y << "," << p.z);
      // The z of a screen point is the distance along the camera's forward axis, which
      // ScreenToWorldPoint needs to find the same depth again.
      const Vec3 s = camera->WorldToScreenPoint(p);
      ExpectNear(camera->ScreenToWorldPoint(s), p, 2e-3f);
      // The projection and view matrices the renderer uses put the point at the same place.
      const Vec3 ndc = (camera->ProjectionMatrix() * camera->WorldToCameraMatrix()).MultiplyPoint(p);
      // Normalized coordinates run from -1 to 1, so 0 maps to half the width, pixel 375 of 750.
      EXPECT_NEAR((ndc.x + 1) * 0.5f * Width(), s.x, 0.05f);
      EXPECT_NEAR((ndc.y + 1) * 0.5f * Height(), s.y, 0.05f);
      EXPECT_NEAR(s.z, Dot(p - camera->GetObject().Position(), camera->GetObject().Forward()), 1e-3f);
    }
  }
}

TEST_F(CameraTest, ViewportRectLimitsTheConversionsToItsPart) {
  camera->SetRect({0.5f, 0.25f, 0.5f, 0.5f});
  EXPECT_NEAR(camera->Aspect(), (0.5f * Width()) / (0.5f * Height()), 1e-5f);
  // The rectangle starts at 0.5 of the width and spans 0.5, so 0.75 becomes (0.75 - 0.5) / 0.5 =
  // 0.5; z passes through unchanged.
  const Vec3 vp = camera->ScreenToViewportPoint({Width() * 0.75f, Height() * 0.5f, 3});
  ExpectNear(vp, {0.5f, 0.5f, 3});
  ExpectNear(camera->ViewportToScreenPoint({0, 0, 0}), {Width() * 0.5f, Height() * 0.25f, 0});
  // The middle of the rectangle, not of the screen, looks straight ahead.
  ExpectNear(camera->ScreenPointToRay({Width() * 0.75f, Height() * 0.5f}).direction, {0, 0, 1});
  // A rectangle reaching past the screen is clipped to it.
  camera->SetRect({0.5f, 0, 1, 1});
  EXPECT_NEAR(camera->PixelViewport().width, Width() * 0.5f, 1e-3f);
}

TEST_F(CameraTest, OrthographicRaysAreParallelAndSpanTheSize) {
  camera->SetOrthographic(true);
  camera->SetOrthographicSize(10);
  const eng::Ray top = camera->ScreenPointToRay({Width() / 2, Height()});
  const eng::Ray corner = camera->ScreenPointToRay({0, 0});
  ExpectNear(top.direction, {0, 0, 1});
  ExpectNear(corner.direction, {0, 0, 1});
  // The orthographic size is half the view's height: the top edge lies 10 units above the centre,
  // and the side edges 10 * 0.562 = 5.62 units out.
  ExpectNear(top.origin, {0, 10, -9.5f});
  ExpectNear(corner.origin, {-10 * Width() / Height(), -10, -9.5f});
}

TEST_F(CameraTest, RotatedCameraLooksAlongItsOwnForward) {
  camera->GetObject().SetRotation(Quat::Euler(0, 90, 0));
  ExpectNear(camera->ScreenPointToRay({Width() / 2, Height() / 2}).direction, {1, 0, 0});
  // A point to the camera's right lands on the right half of the screen.
  EXPECT_GT(camera->WorldToScreenPoint({0, 0, -20}).x, Width() / 2);
}

TEST_F(CameraTest, SimulatedScreenChangesTheAspect) {
  eng::Device::Of(world).SetSimulatedScreen(1080, 2400);
  EXPECT_NEAR(camera->Aspect(), 1080.0f / 2400.0f, 1e-6f);
  EXPECT_EQ(world.GetInput().ScreenWidth(), 1080);
  ExpectNear(camera->ScreenPointToRay({540, 1200}).direction, {0, 0, 1});
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
  // The fixture's camera is enabled but has no tag yet, so nothing qualifies.
  EXPECT_EQ(Camera::Main(world), nullptr);
  eng::Object* second = world.CreateObject("Second");
  second->SetTag("MainCamera");
  Camera* secondCam = second->AddComponent<Camera>();
  // Tagged after the second camera but created before it, and still the one returned: the order of
  // tagging does not decide.
  camera->GetObject().SetTag("MainCamera");
  EXPECT_EQ(Camera::Main(world), camera);
  camera->SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), secondCam);
  // An inactive object rules its camera out just as a disabled component does, and the first
  // camera is still disabled.
  second->SetActive(false);
  EXPECT_EQ(Camera::Main(world), nullptr);
}

}  // namespace
