#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "framework/console/DebugLogSystem.h"
#include "framework/console/EasterEggDemo.h"
#include "framework/console/NaFPSViewer.h"

namespace {

using namespace Tallwick::EasterEgg;

// Writes down the console's drawing as lines and presses the buttons it is told to.
class RecordingGui : public ConsoleGui {
 public:
  // In the order of the calls, so a test can check what is drawn above what, such as newest
  // messages first.
  std::vector<std::string> lines;
  // Titles must match exactly. Each button drawn with a listed title reports a click, so one pass
  // can press several.
  std::set<std::string> press;
  std::optional<std::string> type;  // the field's text after this pass's typing
  GuiRect area;
  GuiMatrix matrix;

  void BeginArea(const GuiRect& a, const GuiMatrix& m, const GuiSkin&) override {
    area = a;
    matrix = m;
    lines.push_back("area");
  }
  void EndArea() override { lines.push_back("end area"); }
  // Groups and spaces leave no line, so the recorded lines hold areas, labels, fields, buttons and
  // scroll views.
  void BeginHorizontal(bool) override {}
  void EndHorizontal() override {}
  void BeginVertical() override {}
  void EndVertical() override {}
  void Space(float) override {}
  void Label(std::string_view text, const GuiLabelStyle& style, float) override {
    // Red is asked for first because pure red has no blue either and would otherwise be marked as
    // a warning. White has a blue of 1 and gets no mark.
    const char* kind = style.color == eng::Color(1, 0, 0, 1) ? "error " : style.color.b < 0.1f ? "warning " : "";
    lines.push_back(std::string("label ") + kind + std::string(text));
  }
  void TextField(std::string& text, float) override {
    // The text is passed by reference, so this assignment changes the caller's string just as
    // typing would. An unset type leaves the field alone, while an empty string in it would clear
    // the field.
    if (type) text = *type;
    lines.push_back("field " + text);
  }
  bool Button(std::string_view title) override {
    lines.push_back("button " + std::string(title));
    return press.count(std::string(title)) > 0;
  }
  void BeginScrollView(eng::Vec2&, float width, float height) override {
    // Two decimals are enough to tell the sizes apart without tripping over float noise: 853.3333
    // becomes 853.33.
    lines.push_back(fmt::format("scroll {:.2f}x{:.2f}", width, height));
  }
  void EndScrollView() override { lines.push_back("end scroll"); }

  std::vector<std::string> Starting(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
      // Searching backwards from position 0 can match at the very start alone, so this is a prefix
      // test. "label" therefore also finds "label error broken".
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    }
    return out;
  }
};

// A console whose message and button helpers the tests can reach.
class ProbeEgg : public EasterEggDemo {
 public:
  using EasterEgg::AddErrorMessage;
  using EasterEgg::AddMessage;
  using EasterEgg::AddWarningMessage;
  // Set after the console is made and before it is opened, which is early enough for the button to
  // be listed.
  bool withBareTextButton = false;

 protected:
  void SetEasterEggButtons() override {
    EasterEggDemo::SetEasterEggButtons();
    // Added after the demo's own buttons, so their positions in the list stay the same with or
    // without it. The null callback is the case under test.
    if (withBareTextButton) AddTextFieldButton("Bare", nullptr);
  }
};

// A 1080 x 1920 phone with a full-screen main camera and a canvas holding the console and its
// hidden button.
struct ConsoleFixture : ::testing::Test {
  eng::World world;
  eng::Camera* camera = nullptr;
  eng::Object* canvas = nullptr;
  eng::Object* hidden = nullptr;

  void SetUp() override {
    eng::Device::Of(world).SetSimulatedScreen(1080, 1920);
    eng::Object* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<eng::Camera>();
    canvas = world.CreateObject("Canvas");
    canvas->AddComponent<eng::Canvas>();
    hidden = world.CreateObject("Hidden", canvas);
    hidden->AddComponent<eng::RectTransform>();
    // Opaque white to begin with, so that a test can see the console turn it transparent.
    hidden->AddComponent<eng::Image>()->color = eng::Color(1, 1, 1, 1);
    hidden->AddComponent<eng::Button>();
  }
  // A null parent puts the console outside the canvas. The world owns the returned component.
  ProbeEgg* MakeConsole(eng::Object* parent) {
    world.BeginBatch();
    auto* egg = world.CreateObject("Console", parent)->AddComponent<ProbeEgg>();
    // Assigned inside the batch, so the console has its hidden button by the time the batch ends
    // and the new objects come to life.
    egg->easterButton = hidden;
    world.EndBatch();
    return egg;
  }
  // Draws one pass with a fresh recorder, so the lines belong to this pass alone and the presses
  // do not carry over into the next one.
  RecordingGui Draw(EasterEgg& egg, std::set<std::string> press = {}) {
    RecordingGui gui;
    gui.press = std::move(press);
    egg.OnGUI(gui);
    return gui;
  }
};

TEST_F(ConsoleFixture, ThePageIs750UnitsWideOverTheCamerasViewport) {
  ProbeEgg* egg = MakeConsole(canvas);
  const GuiLayout& layout = egg->Layout();
  // The scale is the viewport's width in pixels over the page's 750 units: 1080 / 750 = 1.44. The
  // height follows from it, 1920 / 1.44 = 1333.33 units, and the scroll view takes 480 units less
  // than that.
  EXPECT_FLOAT_EQ(layout._guiMatrix.scale.x, 1.44f);
  EXPECT_FLOAT_EQ(layout._guiMatrix.translation.y, 1.44f);
  EXPECT_FLOAT_EQ(layout._guiArea.width, 750);
  EXPECT_NEAR(layout._guiArea.height, 1333.33f, 0.01f);
  EXPECT_NEAR(egg->ScrollViewHeight(), 853.33f, 0.01f);

  // Copies are updated here, so the console's own layout stays as it was. Update tells whether the
  // layout changed, and the same viewport and screen give false.
  GuiLayout same = layout;
  EXPECT_FALSE(same.Update(layout._targetCamRect, 1080, 1920));
  GuiLayout half = layout;
  // Half the width is 540 pixels, and 540 / 750 = 0.72. The viewport starts at pixel 270, which is
  // 270 / 0.72 = 375 units at that scale.
  EXPECT_TRUE(half.Update({0.25f, 0, 0.5f, 1}, 1080, 1920));
  EXPECT_FLOAT_EQ(half._guiMatrix.scale.x, 0.72f);
  EXPECT_FLOAT_EQ(half._guiArea.x, 0.25f * 1080 / 0.72f);
}

TEST_F(ConsoleFixture, TheHiddenButtonOpensAndCloseClosesWithTheTouchLock) {
  ProbeEgg* egg = MakeConsole(canvas);
  eng::Image* lock = egg->TouchLock();
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(&lock->GetObject(), canvas->GetChild(canvas->ChildCount() - 1));  // over every other control
  EXPECT_FALSE(lock->Enabled());
  // The lock is invisible even when enabled; being the last child and enabled is what puts it in
  // front of the other controls.
  EXPECT_EQ(lock->color, eng::Color(0, 0, 0, 0));
  // Making the console also hides the opening button's image, yet the button can still be pressed.
  EXPECT_EQ(hidden->GetComponent<eng::Image>()->color, eng::Color(0, 0, 0, 0));
  EXPECT_TRUE(Draw(*egg).lines.empty());  // closed: nothing drawn

  hidden->GetComponent<eng::Button>()->Press();
  EXPECT_TRUE(egg->IsOpen());
  EXPECT_FALSE(hidden->ActiveSelf());
  EXPECT_TRUE(lock->Enabled());

  // The click is handled within the pass that draws the button, so the console is already closed
  // when Draw returns.
  Draw(*egg, {"CLOSE"});
  EXPECT_FALSE(egg->IsOpen());
  EXPECT_TRUE(hidden->ActiveSelf());
  EXPECT_FALSE(lock->Enabled());
}

TEST_F(ConsoleFixture, OpeningAnOpenConsoleChangesNothing) {
  ProbeEgg* egg = MakeConsole(canvas);
  egg->ShowEasterEggButton();
  // The overlay flag and the camera's viewport are changed while the console is open. If the
  // second opening did its work again, it would clear the flag and lay the page out at 0.72
  // instead of 1.44.
  DebugLogSystem::Instance()->showDebugLog = true;
  camera->SetRect({0, 0, 0.5f, 1});
  egg->ShowEasterEggButton();
  EXPECT_FLOAT_EQ(egg->Layout()._guiMatrix.scale.x, 1.44f);
  EXPECT_TRUE(DebugLogSystem::Instance()->showDebugLog);

  // ShowDebugLog hands over to the log overlay.
  egg->ShowDebugLog();
  EXPECT_FALSE(egg->IsOpen());
  EXPECT_TRUE(DebugLogSystem::Instance()->showDebugLog);
  egg->ShowEasterEggButton();  // opening again hides the overlay and lays out for the new viewport
  EXPECT_FALSE(DebugLogSystem::Instance()->showDebugLog);
  EXPECT_FLOAT_EQ(egg->Layout()._guiMatrix.scale.x, 0.72f);
}

TEST_F(ConsoleFixture, MessagesKeepTheNewestFiftyDrawnNewestFirstInTheirColours) {
  ProbeEgg* egg = MakeConsole(canvas);
  // With the warning and the error, 53 messages go in. The limit of 50 drops the three oldest, so
  // message 4 is the last one drawn.
  for (int i = 1; i <= 51; ++i) egg->AddMessage("message " + std::to_string(i));
  egg->AddWarningMessage("careful");
  egg->AddErrorMessage("broken");
  EXPECT_EQ(egg->Messages().size(), 50u);
  egg->ShowEasterEggButton();
  const std::vector<std::string> labels = Draw(*egg).Starting("label");
  // An assertion, since the lines below index into the list and must not run past its end.
  ASSERT_GE(labels.size(), 4u);
  // The input field's caption is drawn before the messages, so the newest message is at index 1.
  EXPECT_EQ(labels[0], "label Input");
  EXPECT_EQ(labels[1], "label error broken");
  EXPECT_EQ(labels[2], "label warning careful");
  EXPECT_EQ(labels[3], "label message 51");
  EXPECT_EQ(labels.back(), "label message 4");
}

TEST_F(ConsoleFixture, TheDemoButtonsAddTheirMessagesAndTheTextButtonsTakeTheInput) {
  ProbeEgg* egg = MakeConsole(canvas);
  egg->withBareTextButton = true;
  egg->ShowEasterEggButton();
  RecordingGui first = Draw(*egg);
  const std::vector<std::string> buttons = first.Starting("button");
  // One button comes ahead of the demo's 40, and the bare one follows them. The demo's come in
  // rounds of four, ending with a text-field button, so round n ends at index 4n: round 1 at 4 and
  // round 10 at 40.
  ASSERT_EQ(buttons.size(), 1u + 40u + 1u);
  EXPECT_EQ(buttons[1], "button ButtonTest Normal 1");
  EXPECT_EQ(buttons[4], "button TextFieldButton Test 1");
  EXPECT_EQ(buttons[40], "button TextFieldButton Test 10");
  EXPECT_NE(std::find(first.lines.begin(), first.lines.end(), "scroll 720.00x853.33"), first.lines.end());

  // Both clicks land in one pass and are handled in drawing order, so the warning of round 3 is
  // added before the error of round 10.
  Draw(*egg, {"ButtonTest Warning 3", "ButtonTest Error 10"});
  egg->InputText() = "abc";
  Draw(*egg, {"TextFieldButton Test 2"});
  // The handler reads the input before it is emptied, which is why its message below still ends in
  // "abc".
  EXPECT_EQ(egg->InputText(), "");
  egg->InputText() = "lost";
  Draw(*egg, {"Bare"});  // no callback: the input is emptied all the same
  EXPECT_EQ(egg->InputText(), "");
  ASSERT_EQ(egg->Messages().size(), 3u);
  // Messages are stored oldest first, the opposite of the order they are drawn in. The bare button
  // adds none, which leaves three.
  EXPECT_EQ(egg->Messages()[0], std::make_pair(EasterEgg::MsgType::Warning, std::string("Click ButtonTest Warning 3.")));
  EXPECT_EQ(egg->Messages()[1], std::make_pair(EasterEgg::MsgType::Error, std::string("Click ButtonTest Error 10.")));
  EXPECT_EQ(egg->Messages()[2].second, "Click TextFieldButton Test 2 = abc");
}

// Typing into the field (the GUI changing the text as it draws it) adds the whole text to the
// frame's input events, where a recorder finds it: once per change, nothing while the text
// stays. A text that an input script cannot hold exactly, a word being typed, waits for the next
// change or for the click of a text-field button, whose handler reads it.
TEST_F(ConsoleFixture, TypedTextJoinsTheInputEventsOfTheFrameItChangesIn) {
  ProbeEgg* egg = MakeConsole(canvas);
  egg->ShowEasterEggButton();
  eng::Input& input = world.GetInput();
  // Runs one frame's pass with the given typing and presses, and returns the frame's events as
  // "name=value". With no typing given, the field keeps what the last pass left in it, so the
  // calls below build on one another.
  auto pass = [&](std::optional<std::string> typed, std::set<std::string> press = {}) {
    input.BeginFrame();  // a new frame, whose events are the console's only
    RecordingGui gui;
    gui.type = std::move(typed);
    gui.press = std::move(press);
    egg->OnGUI(gui);
    std::vector<std::string> texts;
    for (const eng::InputEvent& e : input.FrameEvents()) {
      EXPECT_EQ(e.kind, eng::InputEventKind::Text);
      texts.push_back(e.name + "=" + e.value);
    }
    return texts;
  };
  using Texts = std::vector<std::string>;
  EXPECT_EQ(pass("h"), Texts{"inputConsoleText=h"});
  EXPECT_EQ(pass(std::nullopt), Texts{});
  // The space at the end holds this text back. The next pass then sends the whole text, not just
  // the letter that was added.
  EXPECT_EQ(pass("hello "), Texts{});
  EXPECT_EQ(pass("hello w"), Texts{"inputConsoleText=hello w"});
  EXPECT_EQ(pass("hello w #1"), Texts{});
  // Nothing is typed in this pass, yet the text held back above goes out, because the click is
  // about to use it.
  EXPECT_EQ(pass(std::nullopt, {"TextFieldButton Test 1"}), Texts{"inputConsoleText=hello w #1"});
  EXPECT_EQ(egg->Messages().back().second, "Click TextFieldButton Test 1 = hello w #1");
  // The click's emptying of the field is no typing: a replay's click empties it too.
  EXPECT_EQ(pass(std::nullopt, {"TextFieldButton Test 1"}), Texts{});
  EXPECT_EQ(egg->Messages().back().second, "Click TextFieldButton Test 1 = ");
}

// A script's `text` for the console's field sets it while the console is open; closed (the field
// is not on screen) or gone, the name is an unknown field, which fails a scripted run.
TEST_F(ConsoleFixture, AScriptTextEntrySetsTheFieldWhileTheConsoleIsOpen) {
  eng::LogCapture log;
  ProbeEgg* egg = MakeConsole(canvas);
  eng::EventSystem& events = eng::EventSystem::Of(world);
  // The last argument is the script's line number, which comes back in the error message.
  EXPECT_FALSE(events.RunTextEntry(EasterEgg::kTextFieldName, "too early", 3));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error,
                           "input script line 3: unknown input field 'inputConsoleText' (its panel is not shown)"));
  EXPECT_EQ(egg->InputText(), "");

  egg->ShowEasterEggButton();
  EXPECT_TRUE(events.RunTextEntry(EasterEgg::kTextFieldName, "hello world", 4));
  // The recorder types nothing here, so the line shows what the script's entry put into the
  // console's own text.
  EXPECT_EQ(Draw(*egg).Starting("field"), std::vector<std::string>{"field hello world"});
  Draw(*egg, {"TextFieldButton Test 3"});
  EXPECT_EQ(egg->Messages().back().second, "Click TextFieldButton Test 3 = hello world");

  // Disabling the component is enough to make the field unknown, even though its object is still
  // in the world.
  egg->SetEnabled(false);
  EXPECT_FALSE(events.RunTextEntry(EasterEgg::kTextFieldName, "gone", 5));
  EXPECT_TRUE(log.Contains(eng::LogLevel::Error, "input script line 5: unknown input field 'inputConsoleText'"));
  EXPECT_EQ(events.UnknownScriptTargets(), 2);
}

TEST_F(ConsoleFixture, WithoutACanvasTheConsoleWorksWithoutATouchLock) {
  ProbeEgg* egg = MakeConsole(nullptr);
  EXPECT_EQ(egg->TouchLock(), nullptr);
  // Opening and closing must both cope with a null lock here.
  egg->ShowEasterEggButton();
  EXPECT_TRUE(egg->IsOpen());
  egg->HideEasterEggButton();
  EXPECT_FALSE(egg->IsOpen());
}

TEST_F(ConsoleFixture, AHiddenButtonWithItsOwnListenerGetsNoSecond) {
  int clicks = 0;
  // Added before the console is made, because that is when the console looks for a listener on the
  // button. Finding one, it leaves the button alone, so the press counts once and the console
  // stays closed.
  hidden->GetComponent<eng::Button>()->onClick.AddListener([&clicks] { ++clicks; });
  ProbeEgg* egg = MakeConsole(canvas);
  EXPECT_EQ(hidden->GetComponent<eng::Button>()->onClick.ListenerCount(), 1);
  hidden->GetComponent<eng::Button>()->Press();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(egg->IsOpen());
}

TEST_F(ConsoleFixture, TheLogOverlayListsNewestFirstAndItsCloseFlipsIt) {
  MakeConsole(canvas);
  DebugLogSystem* logs = DebugLogSystem::Instance();
  logs->AddLog("first");
  logs->AddLog("second");
  // With the overlay switched off, its pass leaves no line, not even that of an area.
  RecordingGui hiddenPass;
  logs->OnGUI(hiddenPass);
  EXPECT_TRUE(hiddenPass.lines.empty());
  logs->showDebugLog = true;
  RecordingGui gui;
  // The close button is pressed in the same pass that lists the logs, so the labels are still
  // recorded and the flag is down afterwards.
  gui.press = {"CLOSE"};
  logs->OnGUI(gui);
  EXPECT_EQ(gui.Starting("label"), (std::vector<std::string>{"label second", "label first"}));
  // The height is 1920 here, larger than the page's 1333.33 units and unlike the console's shorter
  // scroll view.
  EXPECT_NE(std::find(gui.lines.begin(), gui.lines.end(), "scroll 720.00x1920.00"), gui.lines.end());
  EXPECT_FALSE(logs->showDebugLog);
  EXPECT_FLOAT_EQ(logs->Layout()._guiMatrix.scale.x, 1.44f);
}

TEST(NaFPSViewer, ASteadySixtyFramesASecondSettlesAt16Point7Milliseconds) {
  eng::World world;
  eng::Object* o = world.CreateObject("fps");
  auto* label = o->AddComponent<eng::Label>();
  o->AddComponent<NaFPSViewer>()->text = label;
  // Five seconds of equal steps give the shown value time to settle. One step is 1000 / 60 = 16.67
  // ms, shown as 16.7.
  for (int i = 0; i < 300; ++i) world.Step(1.0f / 60.0f);
  EXPECT_EQ(label->text, "16.7 ms (60 fps)");
}

// The shown frame time eases a tenth of the way towards each frame's time: from 0, after n
// frames of a steady time t it is t * (1 - 0.9^n); a change of pace is followed the same way.
TEST(NaFPSViewer, TheFrameTimeEasesATenthOfTheWayEachFrame) {
  eng::World world;
  eng::Object* o = world.CreateObject("fps");
  auto* label = o->AddComponent<eng::Label>();
  auto* viewer = o->AddComponent<NaFPSViewer>();
  viewer->text = label;
  const struct {
    int frames;
    float frameTime;
    float shown;  // seconds
    const char* text;
  } steps[] = {
      {1, 1.0f / 60, 0.1f / 60, "1.7 ms (600 fps)"},
      {1, 1.0f / 60, 0.19f / 60, "3.2 ms (316 fps)"},
      {8, 1.0f / 60, (1 - 0.3486784401f) / 60, "10.9 ms (92 fps)"},
      {290, 1.0f / 60, 1.0f / 60, "16.7 ms (60 fps)"},
      {1, 1.0f / 30, (1.0f + 0.1f) / 60, "18.3 ms (55 fps)"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.text);
    for (int i = 0; i < step.frames; ++i) world.Step(step.frameTime);
    EXPECT_NEAR(viewer->deltaTime, step.shown, 1e-6f);
    EXPECT_EQ(label->text, step.text);
  }
}

}  // namespace
