/*
 * Records frames of input as script text, parses the text back and checks that a replay gives the
 * same events, frame times and key states. A recorder takes Begin with a seed, then RecordFrame
 * with rising frame numbers, and End with the last frame where the replay's length matters. The
 * text goes through InputScript, whose events are compared directly or fed to a second Input that
 * is latched frame by frame like the live one. Events that a script cannot hold must cost a
 * warning, not a broken script.
 */
#include "engine/input/InputRecorder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "tests/common/TempDir.h"

namespace eng {
namespace {

// Fails the test on a parse error but still returns an empty script, so that the caller can go on
// and report its own checks. An ASSERT would not compile here, since the function returns a value.
InputScript Reparse(const InputRecorder& rec) {
  std::string error;
  std::optional<InputScript> s = InputScript::Parse(rec.Text(), &error);
  EXPECT_TRUE(s.has_value()) << error << "\n" << rec.Text();
  return s ? std::move(*s) : InputScript();
}

TEST(InputRecorderTest, SavedSessionParsesBackToTheSameEventsSeedAndFrameTimes) {
  // Values chosen to need every digit: a replay must see the recorded bits.
  const double dtA = 1.0 / 60, dtB = 0.0333333351;
  std::map<int, std::vector<InputEvent>> session = {
      {0, {InputEvent::Press({0.1f, 1333.99988f}), InputEvent::Move({1e-7f, -3.25f})}},
      {1, {InputEvent::Release({749.5f, 2.0f / 3.0f}), InputEvent::Scroll(-0.1f)}},
      {2, {InputEvent::TouchAt(0, TouchPhase::Began, {10, 10}), InputEvent::TouchAt(1, TouchPhase::Moved, {5, 5}),
           InputEvent::TouchAt(2, TouchPhase::Ended, {7, 8})}},
      {4, {InputEvent::Key("Escape", true), InputEvent::Ui("BtnTapToStart"), InputEvent::Ui("BtnCreateObstacle", "3")}},
      {6, {InputEvent::Text("inputWallHeight", "12.75"), InputEvent::Text("inputName", "two  words"),
           InputEvent::Text("inputEmpty", "")}},
  };
  // Frames 3 and 5 have a time but no events. Frame 5 also changes the time, so a change must be
  // written even where there is no event to carry it.
  const std::map<int, double> dts = {{0, dtA}, {1, dtA}, {2, dtB}, {3, dtB}, {4, dtB}, {5, dtA}, {6, dtA}};

  InputRecorder rec;
  rec.Begin(123456789u);
  for (const auto& [frame, dt] : dts) {
    auto it = session.find(frame);
    rec.RecordFrame(frame, dt, it == session.end() ? std::span<const InputEvent>() : it->second);
  }
  wftest::TempDir dir;
  const std::string path = (dir.Path() / "session.txt").string();
  std::string error;
  ASSERT_TRUE(rec.Save(path, &error)) << error;

  std::optional<InputScript> s = InputScript::Load(path, &error);
  ASSERT_TRUE(s.has_value()) << error << "\n" << rec.Text();
  EXPECT_EQ(s->Seed(), 123456789u);
  EXPECT_EQ(s->LastFrame(), 6);
  // The changes are at frames 0, 2 and 5.
  EXPECT_EQ(s->DtChanges().size(), 3u) << "dt is written only when it changes:\n" << rec.Text();
  for (const auto& [frame, dt] : dts) {
    SCOPED_TRACE(frame);
    // 0.5 is none of the recorded times, so a frame without a time of its own in the script would
    // show up here. The comparison is exact: the text must hold every digit.
    EXPECT_EQ(s->FrameTime(frame, 0.5), dt);
    auto it = session.find(frame);
    const std::vector<InputEvent> want = it == session.end() ? std::vector<InputEvent>() : it->second;
    auto got = s->EventsAt(frame);
    EXPECT_EQ(std::vector<InputEvent>(got.begin(), got.end()), want);
  }
}

TEST(InputRecorderTest, LatchedFramesOfALiveInputReplayTheSamePointer) {
  Input live;
  InputRecorder rec;
  rec.Begin(1);
  std::vector<Vec2> livePositions;
  for (int frame = 0; frame < 4; ++frame) {
    if (frame == 0) live.QueuePointerPress({1.5f, 2.5f});
    if (frame == 2) live.QueuePointerMove({3.25f, 4.125f});
    if (frame == 3) live.QueuePointerRelease({5, 6});
    // Latches the queued events. The position and the frame's events are read after it, so both
    // describe the same frame.
    live.BeginFrame();
    livePositions.push_back(live.PointerPosition());
    rec.RecordFrame(frame, 1.0 / 60, live.FrameEvents());
  }
  InputScript s = Reparse(rec);
  Input replay;
  for (int frame = 0; frame < 4; ++frame) {
    s.Feed(frame, replay);
    replay.BeginFrame();
    // Frame 1 has no event, so the replayed pointer must keep its place from frame 0, as the live
    // one did.
    EXPECT_EQ(replay.PointerPosition(), livePositions[static_cast<std::size_t>(frame)]);
    EXPECT_EQ(replay.PointerDown(), frame == 0);
    EXPECT_EQ(replay.PointerUp(), frame == 3);
  }
}

// A live frame is at least kMinFloatDt long (the first frame of a window is nearly instant): the
// recording of such a frame must parse back, and no shorter float may.
TEST(InputRecorderTest, TheShortestLiveFrameTimeReplays) {
  // Compared as doubles because a limit rounded to float can land just below itself and be refused
  // by the parser.
  EXPECT_GE(static_cast<double>(InputScript::kMinFloatDt), InputScript::kMinDt);
  EXPECT_LT(static_cast<double>(std::nextafter(InputScript::kMinFloatDt, 0.0f)), InputScript::kMinDt);
  InputRecorder rec;
  rec.Begin(1);
  rec.RecordFrame(0, InputScript::kMinFloatDt, {});
  rec.End(0);
  std::string error;
  EXPECT_TRUE(InputScript::Parse(rec.Text(), &error)) << error;
}

// The word written for a key depends on when its release comes. Down at 1 and up at 5 gives
// keydown and keyup, and the repeat at 2 writes nothing. Down and up within frame 6, or down at 8
// and up at 9, gives a single key line at the frame of the press.
TEST(InputRecorderTest, HeldKeyIsWrittenDownAndUpAndAQuickOneAsATap) {
  InputRecorder rec;
  rec.Begin(1);
  const InputEvent down = InputEvent::Key("Escape", true), up = InputEvent::Key("Escape", false);
  rec.RecordFrame(1, 0.02, std::vector<InputEvent>{down});
  rec.RecordFrame(2, 0.02, std::vector<InputEvent>{down});  // auto-repeat
  rec.RecordFrame(5, 0.02, std::vector<InputEvent>{up});
  rec.RecordFrame(6, 0.02, std::vector<InputEvent>{down, up});
  rec.RecordFrame(8, 0.02, std::vector<InputEvent>{down});
  rec.RecordFrame(9, 0.02, std::vector<InputEvent>{up});
  InputScript s = Reparse(rec);
  EXPECT_NE(rec.Text().find("1 keydown Escape\n"), std::string::npos) << rec.Text();
  EXPECT_NE(rec.Text().find("5 keyup Escape\n"), std::string::npos) << rec.Text();
  EXPECT_NE(rec.Text().find("6 key Escape\n"), std::string::npos) << rec.Text();
  EXPECT_NE(rec.Text().find("8 key Escape\n"), std::string::npos) << rec.Text();
  EXPECT_EQ(rec.Text().find("9 key"), std::string::npos) << rec.Text();
  ASSERT_EQ(s.EventsAt(1).size(), 1u);
  EXPECT_TRUE(s.EventsAt(2).empty());
  ASSERT_EQ(s.EventsAt(5).size(), 1u);
  EXPECT_EQ(s.EventsAt(5)[0], up);
  // A tap parses to its press alone, so the release is not among the frame's events.
  ASSERT_EQ(s.EventsAt(6).size(), 1u);
  EXPECT_EQ(s.EventsAt(6)[0], down);
}

// Ctrl held while Z goes down replays as Ctrl+Z, not as Z alone: the held key stays down.
TEST(InputRecorderTest, AShortcutReplaysWithItsKeysHeld) {
  Input live;
  InputRecorder rec;
  rec.Begin(1);
  const std::vector<std::vector<InputEvent>> frames = {
      {InputEvent::Key("LeftCtrl", true)},
      {InputEvent::Key("Z", true), InputEvent::Press({1, 2})},
      {InputEvent::Key("Z", false)},
      {},
      {InputEvent::Key("LeftCtrl", false)},
  };
  std::vector<bool> liveCtrlZ;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    for (const InputEvent& e : frames[f]) live.Queue(e);
    live.BeginFrame();
    liveCtrlZ.push_back(live.KeyHeld("LeftCtrl") && live.KeyDown("Z"));
    // Z goes up one frame after it went down and may be written as a tap, while Ctrl spans frames
    // 0 to 4 and must keep its separate down and up.
    rec.RecordFrame(static_cast<int>(f), 0.02, live.FrameEvents());
  }
  rec.End(static_cast<int>(frames.size()) - 1);
  InputScript s = Reparse(rec);
  Input replay;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    SCOPED_TRACE(f);
    s.Feed(static_cast<int>(f), replay);
    replay.BeginFrame();
    EXPECT_EQ(replay.KeyHeld("LeftCtrl") && replay.KeyDown("Z"), liveCtrlZ[f]) << rec.Text();
    EXPECT_EQ(replay.KeyHeld("LeftCtrl"), f < 4) << rec.Text();
  }
  // Guards the comparison above: without a live Ctrl+Z at frame 1, live and replay could agree by
  // both being false throughout.
  EXPECT_TRUE(liveCtrlZ[1]);
}

TEST(InputRecorderTest, UnwritableEventsAreWarnedAboutAndCannotInjectLines) {
  LogCapture log;
  InputRecorder rec;
  rec.Begin(1);
  // The key and the ui action have a space in their names and the press has no finite position:
  // these three are dropped. The two texts are kept, but altered.
  rec.RecordFrame(0, 0.02,
                  std::vector<InputEvent>{InputEvent::Key("Left Shift", true), InputEvent::Ui("Btn A"),
                                          InputEvent::Text("inputName", "5\n0 key Escape"),
                                          InputEvent::Text("inputNote", "see #3"),
                                          InputEvent::Press({NAN, 1})});
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "key 'Left Shift'"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "ui action 'Btn A'"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "text for field 'inputName'"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "text for field 'inputNote'"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "press at a position that is not finite"));

  InputScript s = Reparse(rec);
  auto f0 = s.EventsAt(0);
  // Had the line break inside the first text been written as it is, "0 key Escape" would have
  // become a line of its own and a third event here. It turns into a space instead, and the second
  // text loses everything from the "#" on.
  ASSERT_EQ(f0.size(), 2u) << rec.Text();
  EXPECT_EQ(f0[0], InputEvent::Text("inputName", "5 0 key Escape"));
  EXPECT_EQ(f0[1], InputEvent::Text("inputNote", "see"));
}

// A last frame whose events write no line still needs its closing frame time, or the replay
// stops early.
TEST(InputRecorderTest, EndMakesTheReplayRunEveryRecordedFrame) {
  struct Case {
    const char* what;
    std::vector<InputEvent> lastFrame;
  };
  const std::vector<Case> cases = {
      {"nothing", {}},
      {"a key release", {InputEvent::Key("Escape", false)}},
      {"an auto-repeat of a held key", {InputEvent::Key("Space", true)}},
      {"a press at a position that is not finite", {InputEvent::Press({NAN, 1})}},
      {"a ui action that is not one word", {InputEvent::Ui("Btn A")}},
      {"a stationary finger", {InputEvent::TouchAt(0, TouchPhase::Stationary, {1, 1})}},
  };
  LogCapture log;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InputRecorder rec;
    rec.Begin(1);
    // Space stays down from here, which makes the press of Space in frame 2 an auto-repeat in the
    // case that needs one.
    rec.RecordFrame(0, 0.02, std::vector<InputEvent>{InputEvent::Key("Space", true)});
    rec.RecordFrame(1, 0.02, {});
    rec.RecordFrame(2, 0.02, c.lastFrame);
    rec.End(2);
    EXPECT_EQ(Reparse(rec).LastFrame(), 2) << rec.Text();
  }
}

TEST(InputRecorderTest, ASessionLongerThanAScriptHoldsStillReplaysUpToItsLastFrame) {
  LogCapture log;
  InputRecorder rec;
  rec.Begin(3);
  // The last two of the four frames lie past the limit. They are left out, and End with a number
  // past the limit must not lengthen the script either.
  const int last = InputScript::kMaxFrame;
  rec.RecordFrame(last - 1, 0.02, {});
  rec.RecordFrame(last, 0.02, std::vector<InputEvent>{InputEvent::Press({1, 2})});
  rec.RecordFrame(last + 1, 0.02, std::vector<InputEvent>{InputEvent::Press({3, 4})});
  rec.RecordFrame(last + 2, 0.02, std::vector<InputEvent>{InputEvent::Press({5, 6})});
  rec.End(last + 2);
  EXPECT_EQ(Reparse(rec).LastFrame(), last) << rec.Text();
  EXPECT_EQ(rec.Text().find("press 3 4"), std::string::npos);
  // One warning for the whole session, although two frames were left out.
  EXPECT_EQ(log.Count(LogLevel::Warning), 1);
}

TEST(InputRecorderTest, SaveReportsAFailure) {
  wftest::TempDir dir;
  InputRecorder rec;
  rec.Begin(1);
  std::string error;
  // A folder cannot be opened as a file for writing, so the save fails whatever the recorder
  // holds.
  EXPECT_FALSE(rec.Save(dir.Path().string(), &error)) << "the path is a folder";
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace eng
