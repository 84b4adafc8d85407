// The debug panels driven by input scripts, as a headless replay drives them: presses at screen
// pixels reach the ImGui buttons of the console, its log overlay and the pool panel, and texts
// the console's field; a console session typed in a window replays headless.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "app/DemoScene.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/gui/GuiSystem.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "framework/console/DebugLogSystem.h"
#include "framework/console/EasterEgg.h"
#include "framework/scenes/LoadingScene.h"
#include "pool/NaSpawnPool.h"
#include "app/demo/PoolDemo.h"
#include "tests/common/DrawingTest.h"

namespace {

using Tallwick::EasterEgg::DebugLogSystem;
using Tallwick::EasterEgg::EasterEgg;

/// Brings up `world` (headless, or one that draws into a window) as a run brings it up for the
/// demonstration scene `demo`.
void StartDemo(eng::World& world, const char* demo) {
  eng::EventSystem::Of(world);
  eng::GuiSystem::Of(world);
  RegisterDemoScenes(world);
  Tallwick::RegisterLoadingScene(world);  // the scene that scene changes pass through
  ASSERT_TRUE(world.LoadSceneNow(DemoSceneName(demo)));
}

/// A headless world on the 750 x 1334 reference screen running a demonstration scene, with its
/// input taken from a script as `--input` takes it.
struct DemoScript : ::testing::Test {
  eng::LogCapture log;
  std::unique_ptr<eng::World> world;
  std::optional<eng::InputScript> script;

  void Start(const char* demo, const std::string& text) {
    std::string error;
    script = eng::InputScript::Parse(text, &error);
    ASSERT_TRUE(script) << error;
    world = std::make_unique<eng::World>();
    const eng::InputScript* s = &*script;
    world->SetInputFeeder([s](std::int64_t frame, eng::Input& input) { s->Feed(static_cast<int>(frame - 1), input); });
    StartDemo(*world, demo);
  }
  /// Runs until script frame `frame` has been played, with the script's frame times.
  void RunThrough(int frame) {
    while (world->FrameCount() < frame + 1) {
      const int next = static_cast<int>(world->FrameCount());
      world->Step(static_cast<float>(script->FrameTime(next, world->Settings().fixedFrameTime)));
    }
  }
};

// The console's layout on the reference screen (the page is 750 units over the whole screen):
// the hidden button in the top-right corner, CLOSE at the end of the input row, and the buttons
// of the button area one under another from "Show Debug Log" on, 36 pixels apart.
TEST_F(DemoScript, EscapeEndsEveryDemonstration) {
  for (const char* demo : {"platform", "sound", "localization", "console", "pool", "net"}) {
    SCOPED_TRACE(demo);
    ASSERT_NO_FATAL_FAILURE(Start(demo, "20 key Escape\n"));
    RunThrough(19);
    EXPECT_FALSE(world->QuitRequested());
    RunThrough(20);
    EXPECT_TRUE(world->QuitRequested());
    world.reset();
  }
}

TEST_F(DemoScript, AConsoleSessionPressesItsButtonsAndHandsOverToTheLogOverlay) {
  Start("console", R"(
# the hidden corner button opens the console
5 press 670 1254
6 release 670 1254
# ButtonTest Normal 1, then ButtonTest Warning 1 with a press and release in one frame
10 press 375 850
11 release 375 850
14 press 375 814
14 release 375 814
# Show Debug Log: the console closes and the log overlay opens
20 press 375 886
21 release 375 886
# the overlay's CLOSE, top left
26 press 51 1309
27 release 51 1309
# the console again, and its own CLOSE
30 press 670 1254
31 release 670 1254
35 press 633 1309
36 release 633 1309
)");
  EasterEgg* console = world->FindFirstActive<EasterEgg>();
  DebugLogSystem* logs = DebugLogSystem::Instance();
  ASSERT_TRUE(console && logs);
  RunThrough(7);
  EXPECT_TRUE(console->IsOpen());
  RunThrough(16);
  ASSERT_EQ(console->Messages().size(), 2u);
  EXPECT_EQ(console->Messages()[0].second, "Click ButtonTest Normal 1.");
  EXPECT_EQ(console->Messages()[1].first, EasterEgg::MsgType::Warning);
  EXPECT_EQ(console->Messages()[1].second, "Click ButtonTest Warning 1.");
  RunThrough(22);
  EXPECT_FALSE(console->IsOpen());
  EXPECT_TRUE(logs->showDebugLog);
  RunThrough(28);
  EXPECT_FALSE(logs->showDebugLog);
  RunThrough(32);
  EXPECT_TRUE(console->IsOpen());
  RunThrough(38);
  EXPECT_FALSE(console->IsOpen());
  EXPECT_EQ(console->Messages().size(), 2u) << "no press landed on another button";
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

// A session recorded in a 518 x 921 window with the mouse (the game screen scaled by 0.69):
// the corner opens the console, then "ButtonTest Normal 1" and "Show Debug Log" are clicked.
// Replayed headless, on the screen's own pixels, the same buttons are pressed.
TEST_F(DemoScript, AConsoleSessionRecordedInAWindowReplaysHeadless) {
  const auto text = eng::ReadTextFile(std::string(WALLFALL_SOURCE_DIR) + "/tests/app/sessions/console-in-a-window.txt");
  ASSERT_TRUE(text);
  Start("console", *text);
  EasterEgg* console = world->FindFirstActive<EasterEgg>();
  ASSERT_NE(console, nullptr);
  RunThrough(script->LastFrame());
  ASSERT_EQ(console->Messages().size(), 1u);
  EXPECT_EQ(console->Messages()[0].second, "Click ButtonTest Normal 1.");
  EXPECT_FALSE(console->IsOpen());
  EXPECT_TRUE(DebugLogSystem::Instance()->showDebugLog);
}

// The console's text field is the script's field "inputConsoleText", reached while the console
// is open; the press on the field first gives it the keyboard focus, which must not keep the
// scripted text out. Before the console opens, the name is unknown (a failed run).
TEST_F(DemoScript, AScriptTypesIntoTheConsolesFieldAndATextFieldButtonReadsIt) {
  Start("console", R"(
2 text inputConsoleText too early
5 press 670 1254
6 release 670 1254
# into the field, then its text, then TextFieldButton Test 1
8 press 400 1309
9 release 400 1309
10 text inputConsoleText hello world
12 press 375 742
13 release 375 742
)");
  EasterEgg* console = world->FindFirstActive<EasterEgg>();
  ASSERT_NE(console, nullptr);
  RunThrough(14);
  ASSERT_EQ(console->Messages().size(), 1u);
  EXPECT_EQ(console->Messages()[0].second, "Click TextFieldButton Test 1 = hello world");
  EXPECT_EQ(console->InputText(), "");
  EXPECT_EQ(eng::EventSystem::Of(*world).UnknownScriptTargets(), 1);
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "input script line 2: unknown input field 'inputConsoleText'"));
}

// A console session in a window, typed through the window's text events as a person types:
// recorded as a run records it, the typed text is in the recording, and the headless replay
// hands the text-field button the same text. (Named Gui... as the tests that open an OpenGL
// context are: the sanitizer build runs them without leak checking.)
class GuiConsoleRecording : public wftest::DrawingTest {
 protected:
  void Push(SDL_Event event) {
    event.common.timestamp = SDL_GetTicks();
    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
  }
  // A left click's press or release at a game-screen pixel (the window is the game screen).
  void Mouse(bool down, float x, float y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(window->Handle());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = static_cast<int>(x);
    e.button.y = static_cast<int>(1334 - y);
    Push(e);
  }
  void Type(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window->Handle());
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    Push(e);
  }
};

TEST_F(GuiConsoleRecording, TextTypedIntoTheConsoleIsRecordedAndReplays) {
  Open(750, 1334);
  if (IsSkipped() || HasFatalFailure()) return;
  eng::Device::Of(*world).AttachWindow(window.get());
  StartDemo(*world, "console");
  if (HasFatalFailure()) return;
  EasterEgg* live = world->FindFirstActive<EasterEgg>();
  ASSERT_NE(live, nullptr);

  eng::InputRecorder recorder;
  recorder.Begin(1);
  const std::map<int, std::function<void()>> session = {
      {5, [&] { Mouse(true, 670, 1254); }},  {6, [&] { Mouse(false, 670, 1254); }},
      {8, [&] { Mouse(true, 400, 1309); }},  {9, [&] { Mouse(false, 400, 1309); }},
      {11, [&] { Type("hello"); }},          {12, [&] { Type(" "); }},
      {13, [&] { Type("w"); Type("orld"); }},
      {15, [&] { Type("!"); }},
      // TextFieldButton Test 1, two frames after the last key
      {17, [&] { Mouse(true, 375, 742); }},     {18, [&] { Mouse(false, 375, 742); }},
  };
  const int frames = 21;
  for (int frame = 0; frame < frames; ++frame) {
    if (auto it = session.find(frame); it != session.end()) it->second();
    ASSERT_TRUE(window->PumpEvents(world->GetInput()));
    world->Step(1.0f / 60);
    recorder.RecordFrame(frame, 1.0 / 60, world->GetInput().FrameEvents());
  }
  recorder.End(frames - 1);
  ASSERT_EQ(live->Messages().size(), 1u);
  EXPECT_EQ(live->Messages()[0].second, "Click TextFieldButton Test 1 = hello world!");
  const std::string& text = recorder.Text();
  EXPECT_NE(text.find("11 text inputConsoleText hello\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("12 text"), std::string::npos) << "a word being typed waits for its end\n" << text;
  EXPECT_NE(text.find("13 text inputConsoleText hello world\n"), std::string::npos) << text;
  EXPECT_NE(text.find("15 text inputConsoleText hello world!\n"), std::string::npos) << text;

  std::string error;
  const std::optional<eng::InputScript> script = eng::InputScript::Parse(text, &error);
  ASSERT_TRUE(script) << error;
  eng::World replay;
  replay.SetInputFeeder([&](std::int64_t frame, eng::Input& input) { script->Feed(static_cast<int>(frame - 1), input); });
  StartDemo(replay, "console");
  if (HasFatalFailure()) return;
  while (replay.FrameCount() < frames) {
    replay.Step(static_cast<float>(script->FrameTime(static_cast<int>(replay.FrameCount()), 1.0 / 60)));
  }
  EasterEgg* replayed = replay.FindFirstActive<EasterEgg>();
  ASSERT_NE(replayed, nullptr);
  EXPECT_EQ(replayed->Messages(), live->Messages());
  EXPECT_EQ(eng::EventSystem::Of(replay).UnknownScriptTargets(), 0);
}

// The pool panel's buttons are 300 x 100 pixels: "Spawn Cube" and "Spawn Sphere" side by side,
// "Despawn Cube" under the first, "Move Demo2" at the top left.
TEST_F(DemoScript, APoolPanelSessionSpawnsDespawnsAndMovesToTheSecondScene) {
  Start("pool", R"(
5 press 160 672
6 release 160 672
8 press 160 672
9 release 160 672
11 press 160 672
12 release 160 672
14 press 160 542
15 release 160 542
17 press 490 672
18 release 490 672
# to the second scene and back, each time through the loading screen
30 press 160 1274
31 release 160 1274
90 press 160 1274
91 release 160 1274
)");
  RunThrough(20);
  Tallwick::PoolManager::PoolDemo* panel = world->FindFirstActive<Tallwick::PoolManager::PoolDemo>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->CubeObjects().size(), 2u);
  EXPECT_EQ(panel->SphereObjects().size(), 1u);
  EXPECT_TRUE(panel->IsStartScene());
  const eng::Ref<Tallwick::PoolManager::PoolDemo> kept = panel;
  RunThrough(85);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->IsStartScene());
  RunThrough(150);
  EXPECT_TRUE(kept->IsStartScene());
  EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

}  // namespace
