/*
 * Checks how a rectangle's anchors, pivot, position and size become canvas and screen coordinates,
 * and how the canvas scale factor follows the screen size. The layout tests build elements under
 * the fixture's canvas, change the screen size or a parent's scale, and read the rectangles back
 * with no frame stepped in between. The scaler test needs no world and asks a bare CanvasScaler
 * for its factor.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

void ExpectRect(UiRect got, UiRect want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

struct LayoutCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
  UiRect onReference;  // 750 x 1334 screen: canvas 750 x 1334, factor 1
  UiRect onTall;       // 1080 x 1920 screen: factor 1.44 (width), canvas 750 x 1333.33
};

using UiLayoutTest = UiFixture;

TEST_F(UiLayoutTest, AnchorsPivotAndSizeFollowTheScaledCanvas) {
  constexpr float kTallH = 1920.0f / 1.44f;
  // In the last row the anchor lies at (750, 667) on the reference canvas. The offset moves the
  // pivot to x 740, and the pivot fractions put the left edge at 740 - 80 = 660 and the bottom at
  // 667 - 0.25 * 40 = 657.
  const LayoutCase cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 100},
       {325, 617, 100, 100}, {325, kTallH / 2 - 50, 100, 100}},
      {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40},
       {10, 20, 730, 1294}, {10, 20, 730, kTallH - 40}},
      {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 50},
       {20, 1254, 200, 50}, {20, kTallH - 80, 200, 50}},
      {"bottom bar above the home bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 60}, {0, 120},
       {0, 60, 750, 120}, {0, 60, 750, 120}},
      {"right edge, pivot off centre", {1, 0.5f}, {1, 0.5f}, {1, 0.25f}, {-10, 0}, {80, 40},
       {660, 657, 80, 40}, {660, kTallH / 2 - 10, 80, 40}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Object* o = world.CreateObject(c.name, canvasObject);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->pivot = c.pivot;
    rt->anchoredPosition = c.position;
    rt->sizeDelta = c.sizeDelta;

    // The same element is measured at both sizes, so its rectangles must follow the current screen
    // and not one remembered from the first reading.
    world.GetInput().SetScreenSize(750, 1334);
    ExpectRect(rt->CanvasRect(), c.onReference);
    ExpectRect(rt->ScreenRect(), c.onReference);

    world.GetInput().SetScreenSize(1080, 1920);
    ExpectRect(rt->CanvasRect(), c.onTall);
    const UiRect r = c.onTall;
    ExpectRect(rt->ScreenRect(), {r.x * 1.44f, r.y * 1.44f, r.width * 1.44f, r.height * 1.44f});
  }
}

TEST_F(UiLayoutTest, ParentScaleScalesChildrenAboutThePivot) {
  Object* parent = Element("parent", nullptr, {0, 0}, {200, 200}, {0.5f, 0.5f});
  parent->SetLocalScale({2, 2, 1});
  Object* child = Element("child", parent, {0, 0}, {50, 50}, {1, 1});
  child->GetComponent<RectTransform>()->pivot = {1, 1};
  Object* filler = world.CreateObject("no rect transform", parent);

  // Doubling about the centre (375, 667) turns 200 into 400 and puts the left edge at 375 - 200 =
  // 175. The child's pivot sits on the parent's top-right corner (575, 867), and its doubled 100
  // units reach back to (475, 767).
  ExpectRect(parent->GetComponent<RectTransform>()->CanvasRect(), {175, 467, 400, 400});
  ExpectRect(child->GetComponent<RectTransform>()->Rect(), {-50, -50, 50, 50});
  ExpectRect(child->GetComponent<RectTransform>()->CanvasRect(), {475, 767, 100, 100});
  // An object without a rectangle of its own fills its parent.
  ASSERT_TRUE(UiLayout::FrameOf(*filler));
  ExpectRect(UiLayout::FrameOf(*filler)->CanvasRect(), {175, 467, 400, 400});
}

TEST_F(UiLayoutTest, ElementOutsideAnyCanvasHasNoCanvasRect) {
  Object* loose = world.CreateObject("loose");
  auto* rt = loose->AddComponent<RectTransform>();
  rt->sizeDelta = {40, 20};
  EXPECT_EQ(rt->GetCanvas(), nullptr);
  ExpectRect(rt->Rect(), {-20, -10, 40, 20});
  ExpectRect(rt->CanvasRect(), {});
}

TEST(UiCanvasScalerTest, ScaleFactorBlendsWidthAndHeightInLogSpace) {
  struct Case {
    Vec2 screen;
    float match;
    float factor;
  };
  // A 1500 x 1334 screen is 2 times the reference in width and 1 times in height, so match 0.5
  // gives the square root of 2; 1500 x 667 gives 2 and 0.5, which cancel to 1. A match of 7 acts
  // as 1, and a zero width yields 1 rather than 0.
  const Case cases[] = {
      {{750, 1334}, 0, 1},         {{1500, 2668}, 0.3f, 2},     {{1080, 1920}, 0, 1.44f},
      {{1500, 1334}, 0, 2},        {{1500, 1334}, 1, 1},        {{1500, 1334}, 0.5f, std::sqrt(2.0f)},
      {{1500, 667}, 0.5f, 1},      {{375, 1334}, 7, 1},         {{0, 1334}, 0, 1},
  };
  CanvasScaler scaler;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
    scaler.matchWidthOrHeight = c.match;
    EXPECT_NEAR(scaler.ScaleFactorFor(c.screen), c.factor, 1e-5f);
  }
  scaler.uiScaleMode = ScaleMode::ConstantPixelSize;
  scaler.scaleFactor = 3;
  EXPECT_EQ(scaler.ScaleFactorFor({100, 100}), 3);
}

}  // namespace
}  // namespace eng::test
