/*
 * Pins down the script text format and its replay. Parse turns lines into events grouped by frame,
 * an optional seed and a list of frame time changes, or fails with a message that names the line.
 * EventsAt, FrameTime and LastFrame then answer per frame, and Feed queues one frame's events into
 * an Input, which shows them after its BeginFrame. Load does the same work as Parse for a file.
 * The error wording is compared as text, so changing a message means changing the table of
 * malformed scripts.
 */
#include "engine/input/InputScript.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/common/TempDir.h"

namespace eng {
namespace {

// On a failed parse the error is reported and an empty script returned, so the checks after it run
// without touching an empty optional.
InputScript MustParse(std::string_view text) {
  std::string error;
  std::optional<InputScript> script = InputScript::Parse(text, &error);
  EXPECT_TRUE(script.has_value()) << error;
  return script ? std::move(*script) : InputScript();
}

TEST(InputScriptTest, ParsesEveryEventKind) {
  InputScript s = MustParse(
      "seed 4294967295\n"
      "0 dt 0.025\n"
      "0 press 10.5 20\n"
      "0 move 11 21\n"
      "1 release 12 22\n"
      "1 key Escape\n"
      "2 scroll -0.1\n"
      "2 touch 1 began 100 200\n"
      "3 touch 1 moved 101 201\n"
      "3 touch 1 ended 102 202\n"
      "4 ui BtnTapToStart\n"
      "4 ui BtnCreateObstacle 2\n"
      "5 text inputWallHeight 12.5\n");
  // The largest seed that fits 32 bits; one more, 4294967296, is refused in the table of malformed
  // scripts.
  EXPECT_EQ(s.Seed(), 4294967295u);
  EXPECT_EQ(s.LastFrame(), 5);
  EXPECT_EQ(s.FrameTime(0, 1.0 / 60), 0.025);

  auto f0 = s.EventsAt(0);
  // Frame 0 has three lines but two events: dt sets the frame time and is not an event. Events
  // keep the order of their lines.
  ASSERT_EQ(f0.size(), 2u);
  EXPECT_EQ(f0[0], InputEvent::Press({10.5f, 20}));
  EXPECT_EQ(f0[1], InputEvent::Move({11, 21}));
  auto f1 = s.EventsAt(1);
  ASSERT_EQ(f1.size(), 2u);
  EXPECT_EQ(f1[0], InputEvent::Release({12, 22}));
  // A key line has no up or down word; it means a press, and Feed adds the release.
  EXPECT_EQ(f1[1], InputEvent::Key("Escape", true));
  auto f2 = s.EventsAt(2);
  ASSERT_EQ(f2.size(), 2u);
  EXPECT_EQ(f2[0], InputEvent::Scroll(-0.1f));
  EXPECT_EQ(f2[1], InputEvent::TouchAt(1, TouchPhase::Began, {100, 200}));
  auto f3 = s.EventsAt(3);
  ASSERT_EQ(f3.size(), 2u);
  EXPECT_EQ(f3[0], InputEvent::TouchAt(1, TouchPhase::Moved, {101, 201}));
  EXPECT_EQ(f3[1], InputEvent::TouchAt(1, TouchPhase::Ended, {102, 202}));
  auto f4 = s.EventsAt(4);
  ASSERT_EQ(f4.size(), 2u);
  EXPECT_EQ(f4[0], InputEvent::Ui("BtnTapToStart"));
  EXPECT_EQ(f4[1], InputEvent::Ui("BtnCreateObstacle", "2"));
  ASSERT_EQ(s.EventsAt(5).size(), 1u);
  EXPECT_EQ(s.EventsAt(5)[0], InputEvent::Text("inputWallHeight", "12.5"));
  // Asking for a frame past the last one is allowed and gives an empty list.
  EXPECT_TRUE(s.EventsAt(6).empty());
}

TEST(InputScriptTest, CommentsBlankLinesAndTextValues) {
  // A # starts a comment at the beginning of a line or after white space, and nowhere else. Lines
  // may end in \r\n, and lines holding only blanks are skipped.
  InputScript s = MustParse(
      "# a recorded tap\r\n"
      "\n"
      "   \t\n"
      "    # indented comment\n"
      "3 press 1 2   # trailing comment\r\n"
      "3 text inputName  Big  Wall  \n"
      "3 text inputEmpty\n"
      "3 text inputHash a#b c # comment\n"
      "3 key Esc#ape#x\n");
  EXPECT_FALSE(s.Seed().has_value());
  auto f3 = s.EventsAt(3);
  ASSERT_EQ(f3.size(), 5u);
  EXPECT_EQ(f3[0], InputEvent::Press({1, 2}));
  // Blanks around a text value are cut off, while those inside it stay: "  Big  Wall  " gives "Big
  // Wall".
  EXPECT_EQ(f3[1], InputEvent::Text("inputName", "Big  Wall"));
  // A text line with a field and no value is valid and means an empty string, unlike a missing
  // field, which is an error.
  EXPECT_EQ(f3[2], InputEvent::Text("inputEmpty", ""));
  // The first # follows a letter and belongs to the value; the second follows a space and ends it.
  EXPECT_EQ(f3[3], InputEvent::Text("inputHash", "a#b c"));
  EXPECT_EQ(f3[4], InputEvent::Key("Esc#ape#x", true));
}

TEST(InputScriptTest, EmptyScriptHasNoFramesAndNoSeed) {
  InputScript s = MustParse("# nothing\n\n");
  // With -1 a loop from frame 0 up to and including LastFrame runs no turn.
  EXPECT_EQ(s.LastFrame(), -1);
  EXPECT_FALSE(s.Seed().has_value());
  // Without a dt line the caller's own fallback comes back unchanged.
  EXPECT_EQ(s.FrameTime(10, 0.5), 0.5);
}

TEST(InputScriptTest, FrameTimeHoldsFromItsFrameOn) {
  InputScript s = MustParse("seed 0\n2 dt 0.05\n2 press 0 0\n6 dt 1e-3\n");
  // Zero is a real seed, distinct from having none: an empty optional would not compare equal to
  // 0.
  EXPECT_EQ(s.Seed(), 0u);
  // Frames 0 and 1 lie before the first dt line and take the fallback. Frames 2 to 5 get 0.05, and
  // from 6 on it is 0.001, even at frame 600, long past the script's end.
  EXPECT_EQ(s.FrameTime(0, 1.0 / 60), 1.0 / 60);
  EXPECT_EQ(s.FrameTime(1, 1.0 / 60), 1.0 / 60);
  EXPECT_EQ(s.FrameTime(2, 1.0 / 60), 0.05);
  EXPECT_EQ(s.FrameTime(5, 1.0 / 60), 0.05);
  EXPECT_EQ(s.FrameTime(6, 1.0 / 60), 0.001);
  EXPECT_EQ(s.FrameTime(600, 1.0 / 60), 0.001);
  EXPECT_EQ(s.DtChanges().size(), 2u);
  EXPECT_EQ(s.LastFrame(), 6) << "a dt change counts as a frame of the script";
}

TEST(InputScriptTest, SeedMayStandAnywhere) {
  // The seed belongs to no frame, so its line may come after frame 5 without breaking the rising
  // order of frames or moving LastFrame.
  InputScript s = MustParse("0 press 1 1\n5 release 1 1\nseed 77   # late\n");
  EXPECT_EQ(s.Seed(), 77u);
  EXPECT_EQ(s.LastFrame(), 5);
}

struct BadScript {
  const char* text;
  // Compared as a prefix, so an entry may stop before the end of the real message.
  const char* error;
};

TEST(InputScriptTest, MalformedScriptsFailWithTheLineNumber) {
  const BadScript cases[] = {
      {"0 press 1 2\n\n# c\n7 jump", "input script line 4: unknown event 'jump'"},
      {"3 press 10", "input script line 1: missing Y for 'press'"},
      {"3 touch 0 began 1", "input script line 1: missing Y for 'touch'"},
      {"3 key", "input script line 1: missing NAME for 'key'"},
      {"3 ui", "input script line 1: missing HANDLER for 'ui'"},
      {"3 text   # no field", "input script line 1: missing FIELD for 'text'"},
      {"3 dt", "input script line 1: missing SECONDS for 'dt'"},
      {"1 press 1 2\n2 move 1 2 3", "input script line 2: extra argument '3' for 'move'"},
      {"3 key Escape Space", "input script line 1: extra argument 'Space' for 'key'"},
      {"3 ui BtnA 1 2", "input script line 1: extra argument '2' for 'ui'"},
      {"3 move ten 20", "input script line 1: X of 'move' is not a number: 'ten'"},
      {"3 release 1 2px", "input script line 1: Y of 'release' is not a number: '2px'"},
      {"3 press nan 1", "input script line 1: X of 'press' is not a number: 'nan'"},
      {"3 scroll inf", "input script line 1: DY of 'scroll' is not a number: 'inf'"},
      {"3 touch x began 1 1", "input script line 1: FINGER of 'touch' must be a non-negative integer, got 'x'"},
      {"3 touch -1 began 1 1", "input script line 1: FINGER of 'touch' must be a non-negative integer, got '-1'"},
      {"3 touch 0 lifted 1 1", "input script line 1: unknown touch phase 'lifted'"},
      {"-1 press 0 0", "input script line 1: frame number must not be negative, got '-1'"},
      {"99999999999 key A", "input script line 1: frame number 99999999999 is past the limit of 1000000"},
      {"2147483647 key A", "input script line 1: frame number 2147483647 is past the limit of 1000000"},
      {"1 key A\n1000001 key A", "input script line 2: frame number 1000001 is past the limit of 1000000"},
      {"123456789012345678901234567890 key A", "input script line 1: frame number 1234567890"},
      {"1.5 key A", "input script line 1: expected a frame number or 'seed', got '1.5'"},
      {"press 1 2", "input script line 1: expected a frame number or 'seed', got 'press'"},
      {"5", "input script line 1: missing event after frame 5"},
      {"5 press 0 0\n\n4 release 0 0", "input script line 3: frame 4 comes after frame 5"},
      {"5 key A\n2 dt 0.1", "input script line 2: frame 2 comes after frame 5"},
      {"seed -1", "input script line 1: bad seed '-1'"},
      {"seed 4294967296", "input script line 1: bad seed '4294967296'"},
      {"seed 12ab", "input script line 1: bad seed '12ab'"},
      {"seed", "input script line 1: missing S for 'seed'"},
      {"seed 1 2", "input script line 1: extra argument '2' for 'seed'"},
      {"seed 1\nseed 1", "input script line 2: seed given twice (first on line 1)"},
      {"3 seed 1", "input script line 1: 'seed' is a line of its own"},
      {"3 dt 0", "input script line 1: dt must be between 0.0001 and 1 seconds, got '0'"},
      {"3 dt -0.016", "input script line 1: dt must be between 0.0001 and 1 seconds, got '-0.016'"},
      {"0 dt 1e6", "input script line 1: dt must be between 0.0001 and 1 seconds, got '1e6'"},
      {"0 dt 1.5", "input script line 1: dt must be between 0.0001 and 1 seconds"},
      {"0 dt 0.00001", "input script line 1: dt must be between 0.0001 and 1 seconds"},
      {"3 dt fast", "input script line 1: SECONDS of 'dt' is not a number: 'fast'"},
      {"3 dt 0.1\n3 dt 0.2", "input script line 2: dt given twice for frame 3"},
  };
  for (const BadScript& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(InputScript::Parse(c.text, &error).has_value());
    // rfind with start position 0 can match only at the very beginning, which makes this a
    // starts-with test.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
  }
}

TEST(InputScriptTest, ParseWithoutErrorTextStillFails) {
  // The error pointer may be null; the empty optional alone then tells of the failure.
  EXPECT_FALSE(InputScript::Parse("0 jump", nullptr).has_value());
}

TEST(InputScriptTest, FeedQueuesTheFrameAndReleasesScriptedKeysNextFrame) {
  // Escape is tapped in frames 1 and 2. In frame 2 Feed must queue the release of the first tap
  // before the second press: the other way round the press would be ignored as a repeat, and the
  // key would end the frame up. So frame 2 shows both down and up.
  InputScript s = MustParse("1 key Escape\n1 press 5 5\n2 key Escape\n2 ui BtnPlay\n");
  Input in;
  bool downs[5] = {}, ups[5] = {}, helds[5] = {};
  // The loop runs past the script's last frame, because the second tap is released by the Feed of
  // frame 3, which has no lines of its own.
  for (int frame = 0; frame < 5; ++frame) {
    s.Feed(frame, in);
    in.BeginFrame();
    downs[frame] = in.KeyDown("Escape");
    ups[frame] = in.KeyUp("Escape");
    helds[frame] = in.KeyHeld("Escape");
    EXPECT_EQ(in.PointerDown(), frame == 1);
    EXPECT_EQ(in.UiActions().size(), frame == 2 ? 1u : 0u);
  }
  const bool wantDown[5] = {false, true, true, false, false};
  const bool wantUp[5] = {false, false, true, true, false};
  const bool wantHeld[5] = {false, true, true, false, false};
  for (int frame = 0; frame < 5; ++frame) {
    SCOPED_TRACE(frame);
    EXPECT_EQ(downs[frame], wantDown[frame]);
    EXPECT_EQ(ups[frame], wantUp[frame]);
    EXPECT_EQ(helds[frame], wantHeld[frame]);
  }
}

TEST(InputScriptTest, LoadReadsAFileAndNamesAMissingOne) {
  wftest::TempDir dir;
  const auto path = (dir.Path() / "tap.txt").string();
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // Load reads it.
  std::ofstream(path) << "seed 9\n120 ui BtnTapToStart\n";
  std::string error;
  std::optional<InputScript> s = InputScript::Load(path, &error);
  ASSERT_TRUE(s.has_value()) << error;
  EXPECT_EQ(s->Seed(), 9u);
  EXPECT_EQ(s->EventsAt(120).size(), 1u);

  EXPECT_FALSE(InputScript::Load((dir.Path() / "absent.txt").string(), &error).has_value());
  EXPECT_NE(error.find("absent.txt"), std::string::npos) << error;
  // On some systems a folder opens for reading and fails only when read, so a successful open is
  // not enough for Load.
  EXPECT_FALSE(InputScript::Load(dir.Path().string(), &error).has_value()) << "a folder is no script";
}

}  // namespace
}  // namespace eng
