/*
 * Sets a simulated phone's screen and safe area, adds a fitting component to a camera, canvas or
 * panel, and compares the result with figures worked out from a 750 x 1334 reference screen.
 * CameraResolution is fitted by an explicit call, while the banner variant, the canvas and the
 * safe-area panel act as they are created, so the screen must be set before the component is
 * added. Viewports are fractions of the screen, with y counted from the bottom.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "platform/screen/CameraResolution.h"
#include "platform/screen/CameraResolutionBanner.h"
#include "platform/screen/CanvasCameraResolution.h"
#include "platform/screen/SafeArea.h"

namespace {

// On the tallest screen fitted to a camera here, 2436 pixels, this is about a quarter of a pixel,
// so an error of one whole pixel still fails.
constexpr float kTolerance = 1e-4f;

void ExpectRect(const eng::ViewRect& actual, const eng::ViewRect& expected) {
  EXPECT_NEAR(actual.x, expected.x, kTolerance);
  EXPECT_NEAR(actual.y, expected.y, kTolerance);
  EXPECT_NEAR(actual.width, expected.width, kTolerance);
  EXPECT_NEAR(actual.height, expected.height, kTolerance);
}

/// A headless world whose simulated phone each test sets, with an orthographic camera of size
/// 10 at (0, 5, -10).
struct ScreenFixture : ::testing::Test {
  eng::World world;
  // Must stay below world: members are initialised in the order they are declared, and this one is
  // looked up from the world.
  eng::Device& device = eng::Device::Of(world);

  void Phone(int width, int height) { device.SetSimulatedScreen(width, height); }

  eng::Camera* MakeCamera() {
    eng::Object* object = world.CreateObject("Camera");
    object->SetPosition({0, 5, -10});
    auto* camera = object->AddComponent<eng::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(10);
    return camera;
  }
  /// A CameraResolutionBanner made before its creation hook, so that its fields are set first.
  CameraResolutionBanner* MakeBanner(eng::Camera* camera, float bannerHeight = 0, bool maintainWidth = false,
                                     int adaptPosition = 0) {
    world.BeginBatch();
    auto* banner = camera->GetObject().AddComponent<CameraResolutionBanner>();
    banner->BannerHeight = bannerHeight;
    banner->maintainWidth = maintainWidth;
    banner->adaptPosition = adaptPosition;
    world.EndBatch();
    return banner;
  }
};

// The size keeps the visible world width of the reference: 10 * picture height * 750 / 1334 /
// picture width. At 900 x 2000 the picture is 1800 pixels high, which gives 11.2444. The tablet is
// limited by its height instead: 2048 * 750 / 1334 is 1151.4 pixels of 1536, or 0.74963, with the
// rest split between both sides.
TEST_F(ScreenFixture, CameraResolutionFitsReferenceTallAndTabletScreens) {
  const struct {
    const char* name;
    int width, height, banner;
    eng::ViewRect viewport;
    float size;
  } cases[] = {
      {"reference screen", 750, 1334, 0, {0, 0, 1, 1}, 10.0f},
      {"9:20 phone", 900, 2000, 0, {0, 0.05f, 1, 0.9f}, 11.2444f},
      {"9:20 phone, 150 px band", 1080, 2400, 150, {0, 0.0675f, 1, 0.9275f}, 10.0f * 0.9275f * 2400 * 750 / 1334 / 1080},
      {"3:4 tablet", 1536, 2048, 0, {0.12519f, 0, 0.74963f, 1}, 10.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Phone(c.width, c.height);
    // Each case needs a new camera, because a fit scales the size the camera has at that moment
    // and would build on the previous case.
    eng::Camera* camera = MakeCamera();
    auto* fit = camera->GetObject().AddComponent<CameraResolution>();
    fit->BannerHeight = c.banner;
    eng::LogCapture capture;
    fit->Resolution();
    ExpectRect(camera->Rect(), c.viewport);
    EXPECT_NEAR(camera->OrthographicSize(), c.size, 1e-3f);
    EXPECT_TRUE(capture.Contains(eng::LogLevel::Info, "Resolution bannerHeight = " + std::to_string(c.banner)));
  }
}

TEST_F(ScreenFixture, CameraResolutionIgnoresTheBandWhenNotUsedAndRescalesAgainOnASecondCall) {
  Phone(900, 2000);
  eng::Camera* camera = MakeCamera();
  auto* fit = camera->GetObject().AddComponent<CameraResolution>();
  fit->BannerHeight = 200;
  fit->UseBannerHeight = false;
  fit->Resolution();
  ExpectRect(camera->Rect(), {0, 0.05f, 1, 0.9f});
  fit->Resolution();
  // The factor of 1.12444 is applied twice, so the size goes from 10 to 11.2444 and then to
  // 12.6437. A caller that fits again without restoring the size gets this growth.
  EXPECT_NEAR(camera->OrthographicSize(), 10.0f * 1.12444f * 1.12444f, 1e-3f);  // works from the current size
}

// The camera moves so that the top edge of its view stays at the same world height, its y plus its
// size: 5 + 10 = 15 on the reference screen, 3.7556 + 11.2444 on the 9:20 phone and 5.7496 +
// 9.2504 with the 100 px band.
TEST_F(ScreenFixture, CameraResolutionBannerFitsReferenceTallAndTabletScreens) {
  const struct {
    const char* name;
    int width, height;
    float banner;
    eng::ViewRect viewport;
    float size, cameraY;
  } cases[] = {
      {"reference screen", 750, 1334, 0, {0, 0, 1, 1}, 10.0f, 5.0f},
      {"9:20 phone", 900, 2000, 0, {0, 0.05f, 1, 0.9f}, 11.2444f, 5.0f - 1.2444f},
      // Letter-boxed pictures are centred on the whole screen, band or not.
      {"9:20 phone, 150 px band", 1080, 2400, 150, {0, 0.05f, 1, 0.9f}, 11.2444f, 5.0f - 1.2444f},
      {"3:4 tablet", 1536, 2048, 0, {0.12519f, 0, 0.74963f, 1}, 10.0f, 5.0f},
      // The band is taken off below the picture, which keeps the full width: the orthographic size
      // shrinks so that the visible world width stays the reference's, and the camera rises.
      {"reference screen, 100 px band", 750, 1334, 100, {0, 100.0f / 1334, 1, 1234.0f / 1334}, 10.0f * 1234 / 1334,
       5.0f + 10.0f * 100 / 1334},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Phone(c.width, c.height);
    eng::Camera* camera = MakeCamera();
    // Resolution is not called here: the creation hook has already fitted the camera by the time
    // MakeBanner returns.
    MakeBanner(camera, c.banner, true, 1);
    ExpectRect(camera->Rect(), c.viewport);
    EXPECT_NEAR(camera->OrthographicSize(), c.size, 1e-3f);
    EXPECT_NEAR(camera->GetObject().Position().y, c.cameraY, 1e-3f);
  }
}

// Unlike CameraResolution, a repeated fit must not build on the last one, because the banner's
// height can arrive later and cause another call.
TEST_F(ScreenFixture, CameraResolutionBannerStartsFromTheSafeAreaAndRepeatsTheSameResult) {
  Phone(1125, 2436);
  device.SetSafeArea(0, 102, 1125, 2202);  // a notch above, a home bar below
  eng::Camera* camera = MakeCamera();
  CameraResolutionBanner* banner = MakeBanner(camera, 0, true, 1);
  const eng::ViewRect fitted{0, 102.0f / 2436, 1, 2202.0f / 2436};
  ExpectRect(camera->Rect(), fitted);
  const float size = camera->OrthographicSize();
  banner->Resolution();
  ExpectRect(camera->Rect(), fitted);
  EXPECT_FLOAT_EQ(camera->OrthographicSize(), size);
  banner->Resolution(50);  // a banner's height became known
  EXPECT_EQ(banner->BannerHeight, 50.0f);
  // The band is added to the bottom inset and taken from the height: 102 + 50 = 152 and 2202 - 50
  // = 2152, so the top edge stays at pixel 2304.
  ExpectRect(camera->Rect(), {0, 152.0f / 2436, 1, 2152.0f / 2436});
}

TEST_F(ScreenFixture, CameraResolutionBannerLeavesAPerspectiveCameraOrAFixedWidthAlone) {
  Phone(900, 2000);
  eng::Camera* perspective = MakeCamera();
  perspective->SetOrthographic(false);
  MakeBanner(perspective, 0, true, 1);
  // The viewport is still fitted for a perspective camera; only the orthographic size is left as
  // it was.
  ExpectRect(perspective->Rect(), {0, 0.05f, 1, 0.9f});
  EXPECT_EQ(perspective->OrthographicSize(), 10.0f);
  eng::Camera* plain = MakeCamera();
  // With maintainWidth off, the request to adapt the position has no effect either, so size and
  // height both keep their start values.
  MakeBanner(plain, 0, false, 1);
  EXPECT_EQ(plain->OrthographicSize(), 10.0f);
  EXPECT_EQ(plain->GetObject().Position().y, 5.0f);
}

TEST_F(ScreenFixture, AnEmptySafeAreaOrABandOverTheWholeScreenLeavesTheCameraAsItIs) {
  Phone(900, 2000);
  // An off-centre rectangle that differs from the full screen, so a component that resets the
  // viewport is caught as well as one that fits it.
  const eng::ViewRect before{0.1f, 0.2f, 0.5f, 0.6f};
  {
    device.SetSafeArea(0, 0, 0, 0);
    eng::Camera* camera = MakeCamera();
    camera->SetRect(before);
    eng::LogCapture capture;
    camera->GetObject().AddComponent<CameraResolution>()->Resolution();
    MakeBanner(camera);
    EXPECT_EQ(camera->Rect(), before);
    EXPECT_EQ(camera->OrthographicSize(), 10.0f);
    // Two components met the empty area, the explicit fit and the banner's creation hook, and the
    // total is two warnings.
    EXPECT_EQ(capture.Count(eng::LogLevel::Warning), 2);
  }
  {
    // The device is shared by both blocks, so the empty area has to be lifted; otherwise it would
    // hide what the band does.
    device.ClearSafeArea();
    eng::Camera* camera = MakeCamera();
    camera->SetRect(before);
    auto* fit = camera->GetObject().AddComponent<CameraResolution>();
    // As high as the screen itself, so no picture is left to fit.
    fit->BannerHeight = 2000;
    fit->Resolution();
    MakeBanner(camera, 2000);
    EXPECT_EQ(camera->Rect(), before);
    EXPECT_EQ(camera->OrthographicSize(), 10.0f);
  }
}

// The width-to-height ratio decides against 750 / 1334 = 0.562: 1536 x 2048 gives 0.75 and follows
// the height, 900 x 2000 gives 0.45 and follows the width. 1500 x 2668 has exactly the reference
// ratio, and a tie follows the width.
TEST_F(ScreenFixture, CanvasFollowsTheHeightOnlyOnScreensWiderThanTheReference) {
  const struct {
    int width, height;
    float match;
  } cases[] = {{1536, 2048, 1}, {900, 2000, 0}, {750, 1334, 0}, {1500, 2668, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    Phone(c.width, c.height);
    eng::Object* canvas = world.CreateObject("Canvas");
    auto* scaler = canvas->AddComponent<eng::CanvasScaler>();
    // Neither 0 nor 1, so a component that leaves the scaler untouched fails in every case.
    scaler->matchWidthOrHeight = 0.5f;
    canvas->AddComponent<CanvasCameraResolution>();
    EXPECT_EQ(scaler->matchWidthOrHeight, c.match);
    EXPECT_TRUE(scaler->IsActiveAndEnabled());
  }
}

TEST_F(ScreenFixture, SafeAreaAnchorsTheRectangleToTheSafeArea) {
  Phone(1125, 2436);
  device.SetSafeArea(0, 102, 1125, 2202);
  eng::Object* panel = world.CreateObject("Panel");
  auto* rect = panel->AddComponent<eng::RectTransform>();
  panel->AddComponent<SafeArea>();
  EXPECT_NEAR(rect->anchorMin.x, 0, kTolerance);
  EXPECT_NEAR(rect->anchorMin.y, 102.0f / 2436, kTolerance);
  EXPECT_NEAR(rect->anchorMax.x, 1, kTolerance);
  // The upper anchor is the area's bottom plus its height, 102 + 2202 = 2304, which leaves 132
  // pixels free at the top.
  EXPECT_NEAR(rect->anchorMax.y, 2304.0f / 2436, kTolerance);
}

}  // namespace
