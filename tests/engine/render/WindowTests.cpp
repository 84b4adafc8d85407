/*
 * Checks the window in two ways: tables of plain numbers go through its static geometry and
 * key-name functions, and real SDL events go through a hidden window. In the event tests a helper
 * puts made-up events on SDL's own queue, the window turns them into input state, and the input
 * then begins a frame before anything is read from it. The expected positions are in game pixels
 * counted from the bottom left, whereas SDL counts from the top left.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/render/Window.h"
#include "tests/common/DrawingTest.h"

namespace {

using eng::PixelRect;
using eng::Vec2;
using eng::Window;

// The scale is set by the tighter side and the spare room is halved. At 1500x1334 the height fits
// exactly, so the rect is 750 wide and starts at (1500 - 750) / 2 = 375. At 750x2000 the bars are
// (2000 - 1334) / 2 = 333 high.
TEST(RenderWindowTest, GameViewportIsTheLargestCentredRectOfTheGameProportions) {
  struct Case {
    int w, h;
    PixelRect expected;
  };
  const Case cases[] = {
      {750, 1334, {0, 0, 750, 1334}},   // exact fit
      {1500, 1334, {375, 0, 750, 1334}}, // wide: bars left and right
      {750, 2000, {0, 333, 750, 1334}},  // tall: bars above and below
      {375, 667, {0, 0, 375, 667}},      // half size rounds to the whole drawable
      {0, 100, {0, 0, 0, 0}},            // minimised
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    EXPECT_EQ(Window::FitAspect(c.w, c.h, 750, 1334), c.expected);
  }
}

TEST(RenderWindowTest, WindowPointsBecomeGamePixelsFromTheBottomLeftOfTheViewport) {
  struct Case {
    Vec2 point;
    int ww, wh, dw, dh;
    PixelRect vp;
    Vec2 expected;
  };
  // Points are first scaled to drawable pixels, then moved into the viewport and flipped. In the
  // last row (50, 100) doubles to (100, 200), and 1400 - 200 gives 1200. The result is still in
  // viewport pixels, not scaled to the game's 750x1334.
  const Case cases[] = {
      {{0, 0}, 750, 1334, 750, 1334, {0, 0, 750, 1334}, {0, 1334}},            // top-left corner
      {{100, 1334}, 750, 1334, 750, 1334, {0, 0, 750, 1334}, {100, 0}},        // bottom edge
      {{475, 334}, 1500, 1334, 1500, 1334, {375, 0, 750, 1334}, {100, 1000}},  // pillar-boxed
      {{50, 100}, 400, 700, 800, 1400, {0, 0, 800, 1400}, {100, 1200}},        // two pixels a point
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    const Vec2 g = Window::WindowToGame(c.point, c.ww, c.wh, c.dw, c.dh, c.vp);
    EXPECT_FLOAT_EQ(g.x, c.expected.x);
    EXPECT_FLOAT_EQ(g.y, c.expected.y);
  }
}

TEST(RenderWindowTest, KeysHaveSingleWordNamesAndBackIsEscape) {
  EXPECT_EQ(Window::KeyName(SDLK_ESCAPE), "Escape");
  EXPECT_EQ(Window::KeyName(SDLK_AC_BACK), "Escape");
  EXPECT_EQ(Window::KeyName(SDLK_SPACE), "Space");
  EXPECT_EQ(Window::KeyName(SDLK_RETURN), "Return");
  EXPECT_EQ(Window::KeyName(SDLK_a), "A");
  EXPECT_EQ(Window::KeyName(SDLK_LSHIFT), "LeftShift");
  EXPECT_EQ(Window::KeyName(SDLK_UNKNOWN), "");
}

/// A hidden window twice as wide as the game, so that pointer positions cross a bar.
class RenderWindowEventTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::WindowSettings s = wftest::HiddenWindow(300, 267);
    s.iMsaaSamples = 0;
    std::string error;
    window = Window::Open(s, &error);
    if (!window) GTEST_SKIP() << "no window here: " << error;
    // SDL has one event queue per process, so events from opening the window or from an earlier
    // test would otherwise reach this test and its listener counts.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  // SDL copies the event, so a caller may change and push the same one again. The result 1 means
  // queued; 0 would mean that a filter dropped it.
  static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
  static SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // Finger positions are fractions of the whole window, bars included, unlike the mouse's window
  // points.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  // The order matters: the events are collected first, then the new frame makes them readable as
  // its presses and releases.
  void Pump() {
    EXPECT_TRUE(window->PumpEvents(input));
    input.BeginFrame();
  }

  std::unique_ptr<Window> window;
  eng::Input input;
};

TEST_F(RenderWindowEventTest, MousePressesThePointerInGamePixels) {
  // The game viewport is 150 x 267 at x 75; the game's screen is 750 x 1334 pixels.
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 100, 67));
  Pump();
  EXPECT_TRUE(input.PointerDown());
  // Point 100 lies 25 right of the bar that ends at 75, and 25 * 750 / 150 is 125. Vertically, 267
  // - 67 leaves 200 above the bottom edge.
  EXPECT_FLOAT_EQ(input.PointerPosition().x, 25.0f * 750 / 150);
  EXPECT_FLOAT_EQ(input.PointerPosition().y, 200.0f * 1334 / 267);
  EXPECT_EQ(input.ScreenWidth(), 750);
  EXPECT_EQ(input.ScreenHeight(), 1334);
  Push(Mouse(SDL_MOUSEBUTTONUP, 110, 67));
  Pump();
  EXPECT_TRUE(input.PointerUp());
}

TEST_F(RenderWindowEventTest, TouchesGetSmallFingerIdsAndSyntheticMouseEventsAreIgnored) {
  Push(Finger(SDL_FINGERDOWN, 90001, 0.5f, 0.5f));
  Push(Mouse(SDL_MOUSEBUTTONDOWN, 150, 133, SDL_TOUCH_MOUSEID));
  Push(Finger(SDL_FINGERDOWN, 90002, 0.25f + 0.25f * 0.5f, 0.0f));
  Pump();
  ASSERT_EQ(input.TouchCount(), 2);
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  EXPECT_EQ(input.GetTouch(1).fingerId, 1);
  EXPECT_NEAR(input.GetTouch(0).position.x, 375, 0.05);
  EXPECT_NEAR(input.GetTouch(1).position.y, 1334, 0.05);
  // The primary finger presses the pointer once; the mouse copy of it does not press again.
  EXPECT_TRUE(input.PointerDown());

  Push(Finger(SDL_FINGERUP, 90001, 0.5f, 0.5f));
  Pump();
  Push(Finger(SDL_FINGERDOWN, 90003, 0.5f, 0.5f));
  Pump();
  // Lifting the first finger frees id 0 while the second still holds 1, so the third must get 0.
  // The loop finds it by its phase, because its place in the list is not fixed here.
  bool sawReusedId = false;
  for (int i = 0; i < input.TouchCount(); ++i) {
    if (input.GetTouch(i).phase == eng::TouchPhase::Began) sawReusedId = input.GetTouch(i).fingerId == 0;
  }
  EXPECT_TRUE(sawReusedId);
}

TEST_F(RenderWindowEventTest, KeysWheelListenersAndQuit) {
  int seen = 0;
  const int id = window->AddEventListener([&seen](const SDL_Event&) { ++seen; });
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_ESCAPE;
  Push(key);
  key.key.repeat = 1;  // auto-repeat is not a second press
  Push(key);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  wheel.wheel.preciseY = 1.0f;
  Push(wheel);
  Pump();
  EXPECT_TRUE(input.KeyDown("Escape"));
  EXPECT_FLOAT_EQ(input.ScrollDelta(), 1.0f);
  // The listener sees raw events, so the repeated key counts too: two keys and one wheel.
  EXPECT_EQ(seen, 3);

  window->RemoveEventListener(id);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  EXPECT_FALSE(window->PumpEvents(input));
  EXPECT_TRUE(window->CloseRequested());
  EXPECT_EQ(seen, 3);
}

}  // namespace
