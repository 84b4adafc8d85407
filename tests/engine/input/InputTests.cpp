/*
 * Checks how queued input becomes the state a frame reads. The Queue calls store events, and
 * BeginFrame takes them in order, sets the flags that last one frame and updates what carries
 * over: held buttons and keys, the last position and the touches. Tests therefore queue, call
 * BeginFrame and then read. Touch events take a second path as well, since one finger at a time
 * also drives the pointer.
 */
#include "engine/input/Input.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

// Filled by position as {down, held, up}: {false, true, false} is a pointer that stays pressed
// with no change in this frame.
struct PointerState {
  bool down, held, up;
};

// A failure is reported at these lines and not at the caller's, so look at the test's name and the
// values to find the frame.
void ExpectPointer(const Input& in, PointerState s) {
  EXPECT_EQ(in.PointerDown(), s.down);
  EXPECT_EQ(in.PointerHeld(), s.held);
  EXPECT_EQ(in.PointerUp(), s.up);
}

TEST(InputTest, PointerPressedAndReleasedFlagsHoldForExactlyOneFrame) {
  Input in;
  in.QueuePointerPress({10, 20});
  in.BeginFrame();
  ExpectPointer(in, {true, true, false});
  EXPECT_EQ(in.PointerPosition(), Vec2(10, 20));

  // With nothing queued, BeginFrame still has work to do: it clears down and up but leaves held
  // alone.
  in.BeginFrame();
  ExpectPointer(in, {false, true, false});

  in.QueuePointerMove({30, 40});
  in.BeginFrame();
  ExpectPointer(in, {false, true, false});
  EXPECT_EQ(in.PointerPosition(), Vec2(30, 40));

  in.QueuePointerRelease({35, 45});
  in.BeginFrame();
  ExpectPointer(in, {false, false, true});
  EXPECT_EQ(in.PointerPosition(), Vec2(35, 45));

  in.BeginFrame();
  ExpectPointer(in, {false, false, false});
  EXPECT_EQ(in.PointerPosition(), Vec2(35, 45)) << "the last position is kept";
}

TEST(InputTest, PressAndReleaseInOneFrameBothShow) {
  Input in;
  in.QueuePointerPress({1, 1});
  in.QueuePointerRelease({2, 2});
  in.BeginFrame();
  // Held is true although the pointer is already up at the end of the frame, so a tap shorter than
  // a frame is seen by code that reads only held.
  ExpectPointer(in, {true, true, true});
  in.BeginFrame();
  ExpectPointer(in, {false, false, false});
}

TEST(InputTest, EventsQueuedAfterBeginFrameWaitForTheNextFrame) {
  Input in;
  in.BeginFrame();
  in.QueuePointerPress({1, 1});
  // What is queued during a frame stays invisible until the next BeginFrame, so all code running
  // within one frame reads the same state.
  EXPECT_FALSE(in.PointerDown());
  in.BeginFrame();
  EXPECT_TRUE(in.PointerDown());
  ASSERT_EQ(in.FrameEvents().size(), 1u);
  EXPECT_EQ(in.FrameEvents()[0], InputEvent::Press({1, 1}));
}

TEST(InputTest, ReleaseWithoutPressAndSecondPressAreNoTransitions) {
  Input in;
  in.QueuePointerRelease({5, 5});
  in.BeginFrame();
  ExpectPointer(in, {false, false, false});
  // The stray release gives no up flag, yet its position is taken over.
  EXPECT_EQ(in.PointerPosition(), Vec2(5, 5));

  in.QueuePointerPress({1, 1});
  in.BeginFrame();
  in.QueuePointerPress({2, 2});
  in.BeginFrame();
  // The second press comes while the pointer is held, so there is no new down flag.
  ExpectPointer(in, {false, true, false});
}

TEST(InputTest, KeyDownAndUpHoldForOneFrameAndRepeatIsIgnored) {
  Input in;
  in.QueueKey("Escape", true);
  in.BeginFrame();
  EXPECT_TRUE(in.KeyDown("Escape"));
  EXPECT_TRUE(in.KeyHeld("Escape"));
  EXPECT_FALSE(in.KeyDown("Space"));

  in.QueueKey("Escape", true);  // auto-repeat
  in.BeginFrame();
  EXPECT_FALSE(in.KeyDown("Escape"));
  EXPECT_TRUE(in.KeyHeld("Escape"));

  in.QueueKey("Escape", false);
  in.BeginFrame();
  EXPECT_TRUE(in.KeyUp("Escape"));
  EXPECT_FALSE(in.KeyHeld("Escape"));

  in.QueueKey("Escape", true);
  in.QueueKey("Escape", false);
  // Both changes of a quick tap must survive in one frame; looking only at the final state of the
  // key would lose it.
  in.BeginFrame();
  EXPECT_TRUE(in.KeyDown("Escape"));
  EXPECT_TRUE(in.KeyUp("Escape"));
  in.BeginFrame();
  EXPECT_FALSE(in.KeyDown("Escape") || in.KeyHeld("Escape") || in.KeyUp("Escape"));
}

TEST(InputTest, ScrollUiActionsAndTextLastOneFrame) {
  Input in;
  in.QueueScroll(0.1f);
  in.QueueScroll(0.2f);
  in.QueueUiAction("BtnCreateObstacle", "2");
  in.QueueUiAction("BtnPlay");
  in.QueueText("inputWallHeight", "12.5");
  in.BeginFrame();
  // Scroll steps of one frame are added up, 0.1 + 0.2. The sum is compared with a float tolerance
  // because neither part is exact in binary.
  EXPECT_FLOAT_EQ(in.ScrollDelta(), 0.3f);
  ASSERT_EQ(in.UiActions().size(), 2u);
  EXPECT_EQ(in.UiActions()[0].handler, "BtnCreateObstacle");
  EXPECT_EQ(in.UiActions()[0].arg, "2");
  // An action queued without an argument has none at all, which differs from an empty string.
  EXPECT_FALSE(in.UiActions()[1].arg.has_value());
  ASSERT_EQ(in.TextEntries().size(), 1u);
  EXPECT_EQ(in.TextEntries()[0].field, "inputWallHeight");
  EXPECT_EQ(in.TextEntries()[0].value, "12.5");

  in.BeginFrame();
  EXPECT_EQ(in.ScrollDelta(), 0.0f);
  EXPECT_TRUE(in.UiActions().empty());
  EXPECT_TRUE(in.TextEntries().empty());
  EXPECT_TRUE(in.FrameEvents().empty());
}

// An event that took effect during the frame (typed into a panel's field as it was drawn) is
// among the frame's events for a recorder, after the latched ones, and is not applied again.
TEST(InputTest, AnEventAddedDuringTheFrameIsWrittenDownButNotApplied) {
  Input in;
  in.QueuePointerPress({1, 1});
  in.BeginFrame();
  in.AddFrameEvent(InputEvent::Text("inputConsoleText", "typed"));
  ASSERT_EQ(in.FrameEvents().size(), 2u);
  EXPECT_EQ(in.FrameEvents()[1], InputEvent::Text("inputConsoleText", "typed"));
  EXPECT_TRUE(in.TextEntries().empty());
  // The added event is cleared with its frame; it must not slip into the queue and be applied a
  // frame late.
  in.BeginFrame();
  EXPECT_TRUE(in.FrameEvents().empty());
  EXPECT_TRUE(in.TextEntries().empty());
}

TEST(InputTest, ScreenSizeDefaultsToTheReferenceScreen) {
  Input in;
  // This size holds until SetScreenSize is called.
  EXPECT_EQ(in.ScreenWidth(), 750);
  EXPECT_EQ(in.ScreenHeight(), 1334);
  in.SetScreenSize(1080, 1920);
  EXPECT_EQ(in.ScreenWidth(), 1080);
  EXPECT_EQ(in.ScreenHeight(), 1920);
}

TEST(InputTest, TouchPhasesAndDeltasFollowTheFinger) {
  Input in;
  in.QueueTouch(3, TouchPhase::Began, {100, 100});
  in.BeginFrame();
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).fingerId, 3);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  // A new finger has no earlier position, so its first delta is zero.
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2());

  in.QueueTouch(3, TouchPhase::Moved, {110, 100});
  in.QueueTouch(3, TouchPhase::Moved, {120, 90});
  in.BeginFrame();
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(in.GetTouch(0).position, Vec2(120, 90));
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(20, -10)) << "the moves of one frame add up";

  in.BeginFrame();
  // The finger sent no event in this frame but is still down, so it stays listed.
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2());

  in.QueueTouch(3, TouchPhase::Ended, {125, 90});
  in.BeginFrame();
  // An ended touch stays readable for one frame. Its delta still counts, from (120, 90) to (125,
  // 90), and the next BeginFrame removes it.
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.GetTouch(0).deltaPosition, Vec2(5, 0));

  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 0);
}

TEST(InputTest, TouchThatBeginsAndEndsInOneFrameReadsBeganThenEnded) {
  Input in;
  in.QueueTouch(0, TouchPhase::Began, {50, 60});
  in.QueueTouch(0, TouchPhase::Ended, {52, 60});
  in.BeginFrame();
  ASSERT_EQ(in.TouchCount(), 1);
  // A touch has room for one phase per frame, so Began is shown first and Ended is put off to the
  // next frame.
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
  ExpectPointer(in, {true, true, true});  // the pointer tap is not delayed

  in.BeginFrame();
  ASSERT_EQ(in.TouchCount(), 1);
  EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(in.GetTouch(0).position, Vec2(52, 60));
  // The delayed Ended must not reach the pointer again, which had its up flag in the frame before.
  ExpectPointer(in, {false, false, false});

  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 0);
}

TEST(InputTest, PrimaryFingerDrivesThePointerAndOtherFingersDoNot) {
  Input in;
  in.QueueTouch(0, TouchPhase::Began, {10, 10});
  in.BeginFrame();
  ExpectPointer(in, {true, true, false});
  EXPECT_EQ(in.PointerPosition(), Vec2(10, 10));

  in.QueueTouch(1, TouchPhase::Began, {200, 200});
  in.QueueTouch(0, TouchPhase::Moved, {15, 10});
  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 2);
  // Finger 1 began in this frame, but finger 0 already drives the pointer: no second down flag,
  // and the position follows finger 0.
  ExpectPointer(in, {false, true, false});
  EXPECT_EQ(in.PointerPosition(), Vec2(15, 10));

  in.QueueTouch(0, TouchPhase::Ended, {16, 10});
  in.QueueTouch(1, TouchPhase::Moved, {210, 200});
  in.BeginFrame();
  ExpectPointer(in, {false, false, true});
  EXPECT_EQ(in.PointerPosition(), Vec2(16, 10)) << "finger 1 is not primary";

  // While finger 1 stays down, the next finger to begin takes over the pointer.
  in.QueueTouch(2, TouchPhase::Began, {300, 300});
  in.BeginFrame();
  ExpectPointer(in, {true, true, false});
  EXPECT_EQ(in.PointerPosition(), Vec2(300, 300));
  // Fingers 1 and 2; finger 0 ended in the frame before and is gone.
  EXPECT_EQ(in.TouchCount(), 2);
}

TEST(InputTest, MovesAndEndsOfUnknownFingersAreIgnored) {
  Input in;
  // Finger 4 never began, so there is no touch to update and none may be created.
  in.QueueTouch(4, TouchPhase::Moved, {1, 1});
  in.QueueTouch(4, TouchPhase::Ended, {1, 1});
  in.BeginFrame();
  EXPECT_EQ(in.TouchCount(), 0);
  ExpectPointer(in, {false, false, false});
}

}  // namespace
}  // namespace eng
