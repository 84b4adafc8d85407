/*
 * Runs input actions that name a widget's handler or field instead of a pointer position, and
 * checks what reaches the widgets. The constructor builds buttons, a slider, a toggle and text
 * fields, with listeners that append to one shared log, so comparing the log shows both which
 * callbacks ran and in what order. Actions that cannot be carried out are checked through captured
 * error messages.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "tests/engine/ui/UiFixture.h"

namespace eng::test {
namespace {

class UiScriptActionTest : public UiFixture {
 public:
  UiScriptActionTest() {
    // These three share a handler name and differ in their arg, which is what makes a line without
    // an arg ambiguous while a line with arg 2 reaches the third button.
    for (int i = 0; i < 3; ++i) {
      Button* b = MakeButton("BtnCreateObstacle", {100.0f + 120 * i, 100}, nullptr);
      b->arg = std::to_string(i);
      b->onClick.AddListener([this, i] { log.push_back("create " + std::to_string(i)); });
    }
    MakeButton("BtnPlay", {100, 300}, nullptr)->onClick.AddListener([this] { log.push_back("play"); });

    Object* s = Box("slider", nullptr, {300, 500}, {400, 40});
    slider = s->AddComponent<Slider>();
    slider->handler = "SliderSwipe";
    slider->maxValue = 100;
    slider->onValueChanged.AddListener([this](float v) { log.push_back("swipe " + std::to_string(static_cast<int>(v))); });

    Object* t = Box("toggle", nullptr, {500, 300}, {60, 60});
    toggle = t->AddComponent<Toggle>();
    toggle->handler = "ToggleSound";
    toggle->onValueChanged.AddListener([this](bool on) { log.push_back(on ? "sound on" : "sound off"); });

    Object* f = Box("wall height", nullptr, {300, 700}, {300, 60});
    field = f->AddComponent<InputField>();
    field->fieldName = "inputWallHeight";
    field->contentType = ContentType::DecimalNumber;
    field->onValueChanged.AddListener([this](std::string v) { log.push_back("changed " + v); });
    field->onEndEdit.AddListener([this](std::string v) { log.push_back("end " + v); });
    Button* apply = MakeButton("BtnWallHeight", {300, 900}, nullptr);
    // Reads the field at click time, so the logged value shows whether the text was set before the
    // click.
    apply->onClick.AddListener([this] { log.push_back("wall " + field->Text()); });

    panel = Element("panel", nullptr, {0, 0}, {0, 0});
    panel->SetActive(false);  // never active: its elements have had no creation hooks
    MakeButton("BtnRetry", {100, 1100}, nullptr, panel);
    Object* hidden = Box("hidden field", panel, {300, 1100}, {300, 60});
    hidden->AddComponent<InputField>()->fieldName = "inputHidden";
  }

  std::vector<std::string> log;
  Slider* slider = nullptr;
  Toggle* toggle = nullptr;
  InputField* field = nullptr;
  Object* panel = nullptr;
};

TEST_F(UiScriptActionTest, UiLinesClickButtonsByHandlerAndArgAndSetSliders) {
  LogCapture capture;
  RunScript(
      "0 ui BtnCreateObstacle 2\n"
      "0 ui BtnPlay\n"
      "1 ui SliderSwipe 40\n"
      "1 ui SliderSwipe 40\n"     // the same value again: no change, no call (as a drag)
      "2 ui SliderSwipe 250\n"    // clamped to the range
      "2 ui ToggleSound\n"
      "3 ui ToggleSound\n");
  // The slider's maximum is 100, so 250 arrives as 100, and the repeated 40 leaves a single entry.
  // The toggle starts on, hence off comes first.
  EXPECT_EQ(log, (std::vector<std::string>{"create 2", "play", "swipe 40", "swipe 100", "sound off", "sound on"}));
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(UiScriptActionTest, TextLineSetsTheFieldAsTypedAndConfirmedBeforeALaterClick) {
  LogCapture capture;
  RunScript(
      "0 text inputWallHeight 12.5\n"
      "0 ui BtnWallHeight\n"
      "1 text inputWallHeight 12.5\n");  // unchanged text: the edit still ends
  // The click in frame 0 comes after the edit has ended. In frame 1 the text is equal, so there is
  // an end entry but no change entry.
  EXPECT_EQ(log, (std::vector<std::string>{"changed 12.5", "end 12.5", "wall 12.5", "end 12.5"}));
  EXPECT_EQ(field->Text(), "12.5");
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(capture.Count(LogLevel::Error), 0);
}

TEST_F(UiScriptActionTest, ActionsThatCannotBeCarriedOutAreErrorsNamingTheLine) {
  struct Case {
    const char* line;  // one script line, placed on line 3
    const char* error;
    // A plain function pointer cannot hold captures, so the test object is passed in as an
    // argument.
    void (*prepare)(UiScriptActionTest&);
  };
  const Case cases[] = {
      {"0 ui BtnNope", "input script line 3: unknown UI handler 'BtnNope'", nullptr},
      {"0 ui BtnCreateObstacle 9", "input script line 3: unknown UI handler 'BtnCreateObstacle' with arg '9'", nullptr},
      {"0 ui BtnCreateObstacle", "input script line 3: UI handler 'BtnCreateObstacle' is ambiguous", nullptr},
      {"0 ui BtnRetry", "input script line 3: UI handler 'BtnRetry' is not clickable (inactive or not interactable)",
       nullptr},
      {"0 ui BtnPlay", "input script line 3: UI handler 'BtnPlay' is not clickable",
       [](UiScriptActionTest& t) { t.world.Find("BtnPlay")->GetComponent<Button>()->interactable = false; }},
      {"0 ui SliderSwipe", "input script line 3: slider 'SliderSwipe' needs a value", nullptr},
      {"0 ui SliderSwipe abc", "input script line 3: slider 'SliderSwipe' needs a number, got 'abc'", nullptr},
      {"0 ui SliderSwipe nan", "input script line 3: slider 'SliderSwipe' needs a number, got 'nan'", nullptr},
      {"0 text inputNope 1", "input script line 3: unknown input field 'inputNope'", nullptr},
      {"0 text inputHidden 1", "input script line 3: input field 'inputHidden' is not editable", nullptr},
      {"0 text inputWallHeight 12,5",
       "input script line 3: input field 'inputWallHeight' takes a decimal number, got '12,5' (left unchanged)", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    // The cases share one fixture, so each starts from a known text, set without a callback, and
    // from an empty log. The 7 must survive the refused input.
    field->SetTextWithoutNotify("7");
    if (c.prepare) c.prepare(*this);
    log.clear();
    LogCapture capture;
    RunScript(std::string("# a comment\n\n") + c.line + "\n");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, c.error));
    EXPECT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(field->Text(), "7");
    // Undoes the change made by the BtnPlay case, so that later cases meet an interactable button
    // again.
    world.Find("BtnPlay")->GetComponent<Button>()->interactable = true;
  }
}

TEST_F(UiScriptActionTest, ActionFromCodeHasNoLinePrefixAndPanelShownLaterIsClickable) {
  LogCapture capture;
  EXPECT_FALSE(EventSystem::Of(world).RunUiAction("BtnNope", std::nullopt));
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "unknown UI handler 'BtnNope'"));
  EXPECT_FALSE(capture.Contains("input script line"));

  int retries = 0;
  // The listener is added while the panel is still inactive and must survive its activation. The
  // queued action is then handled within a single step.
  panel->Find("BtnRetry")->GetComponent<Button>()->onClick.AddListener([&retries] { ++retries; });
  panel->SetActive(true);
  world.GetInput().QueueUiAction("BtnRetry");
  world.Step();
  EXPECT_EQ(retries, 1);
}

}  // namespace
}  // namespace eng::test
