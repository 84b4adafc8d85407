// Text typed into a canvas input field is recorded at the end of the edit and replays to the
// same field text and the same end-of-edit calls, frame for frame.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

namespace eng::test {
namespace {

constexpr Vec2 kField{300, 700};
constexpr Vec2 kNameless{300, 500};
constexpr Vec2 kNowhere{700, 50};
constexpr Vec2 kApply{300, 900};

// A world with a number field named "inputWallHeight", a field without a name and a button that
// reads the number field; the lists get every value change, end of edit and click, with the
// frame it came in.
struct FieldScene {
  World world;
  InputField* field = nullptr;
  InputField* nameless = nullptr;
  std::vector<std::string> ends;     // "FRAME end TEXT"
  std::vector<std::string> changes;  // "FRAME TEXT"
  std::vector<std::string> clicks;   // "FRAME TEXT"
  int frame = 0;

  FieldScene() {
    Object* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    field = MakeField(canvas, "wall height", kField);
    field->fieldName = "inputWallHeight";
    field->contentType = ContentType::DecimalNumber;
    nameless = MakeField(canvas, "note", kNameless);
    Object* b = world.CreateObject("apply", canvas);
    auto* rt = b->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->anchoredPosition = kApply;
    rt->sizeDelta = {200, 80};
    b->AddComponent<Image>();
    b->AddComponent<Button>()->onClick.AddListener(
        [this] { clicks.push_back(std::to_string(frame) + " " + field->Text()); });
  }

  InputField* MakeField(Object* canvas, const std::string& name, Vec2 at) {
    Object* o = world.CreateObject(name, canvas);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->anchoredPosition = at;
    rt->sizeDelta = {300, 60};
    o->AddComponent<Image>();
    auto* f = o->AddComponent<InputField>();
    f->onEndEdit.AddListener([this, name](std::string t) { ends.push_back(std::to_string(frame) + " " + name + " " + t); });
    f->onValueChanged.AddListener([this, name](std::string t) { changes.push_back(std::to_string(frame) + " " + name + " " + t); });
    return f;
  }
};

// One live frame: the pointer events are queued, the typing goes to the event system as the
// window's text events do, and the frame is recorded.
struct LiveFrame {
  std::vector<InputEvent> pointer;
  std::function<void(EventSystem&)> typing;
};

std::string RecordLive(FieldScene& live, const std::vector<LiveFrame>& frames) {
  InputRecorder recorder;
  recorder.Begin(7);
  for (const LiveFrame& f : frames) {
    for (const InputEvent& e : f.pointer) live.world.GetInput().Queue(e);
    if (f.typing) f.typing(EventSystem::Of(live.world));
    live.world.Step();
    recorder.RecordFrame(live.frame, live.world.Settings().fixedFrameTime, live.world.GetInput().FrameEvents());
    ++live.frame;
  }
  recorder.End(live.frame - 1);
  return recorder.Text();
}

void Replay(FieldScene& replay, const std::string& text) {
  std::string error;
  auto script = InputScript::Parse(text, &error);
  ASSERT_TRUE(script) << error;
  const std::int64_t first = replay.world.FrameCount() + 1;
  replay.world.SetInputFeeder([&](std::int64_t frame, Input& input) {
    replay.frame = static_cast<int>(frame - first);
    script->Feed(replay.frame, input);
  });
  replay.world.Run(script->LastFrame() + 1);
  replay.world.SetInputFeeder(nullptr);
}

std::vector<InputEvent> Tap(Vec2 at) { return {InputEvent::Press(at), InputEvent::Release(at)}; }
InputEvent Key(const char* name) { return InputEvent::Key(name, true); }
InputEvent Up(const char* name) { return InputEvent::Key(name, false); }

TEST(UiTypedRecording, EditsEndedByTheKeysReplayToTheSameTextAndEndsInTheSameFrames) {
  FieldScene live;
  const std::string text = RecordLive(
      live, {
                {Tap(kField), nullptr},
                {{}, [](EventSystem& e) { e.QueueTypedText("25"); }},
                {{}, [](EventSystem& e) {
                   e.QueueEditKey(EditKey::Backspace);
                   e.QueueTypedText(".5x");  // the x is dropped as it is typed
                 }},
                {{Key("Return")}, [](EventSystem& e) { e.QueueEditKey(EditKey::Submit); }},
                // Typed, then cancelled: the old text comes back and the edit ends.
                {{InputEvent::Press(kField), InputEvent::Release(kField), Up("Return")}, nullptr},
                {{Key("Escape")}, [](EventSystem& e) {
                   e.QueueTypedText("9");
                   e.QueueEditKey(EditKey::Cancel);
                 }},
                // Nothing typed: Return still ends the edit.
                {{InputEvent::Press(kField), InputEvent::Release(kField), Up("Escape")}, nullptr},
                {{Key("Return")}, [](EventSystem& e) { e.QueueEditKey(EditKey::Submit); }},
                {},
            });
  ASSERT_EQ(live.field->Text(), "2.5");
  // One end per edit: the event the edit added is not applied again in its frame.
  ASSERT_EQ(live.ends, (std::vector<std::string>{"3 wall height 2.5", "5 wall height 2.5", "7 wall height 2.5"}));
  // The keys stay as they were recorded; each edit's end adds one text line in its frame.
  EXPECT_NE(text.find("3 key Return\n3 text inputWallHeight 2.5\n"), std::string::npos) << text;
  EXPECT_NE(text.find("5 key Escape\n5 text inputWallHeight 2.5\n"), std::string::npos) << text;
  // The last Return is still held when the recording ends: it goes down and stays down.
  EXPECT_NE(text.find("7 keydown Return\n7 text inputWallHeight 2.5\n"), std::string::npos) << text;

  FieldScene replay;
  Replay(replay, text);
  EXPECT_EQ(replay.field->Text(), "2.5");
  EXPECT_FALSE(replay.field->IsFocused());
  // A replayed key does not edit the field (the text entry does), so nothing comes twice.
  EXPECT_EQ(replay.ends, live.ends);
  EXPECT_EQ(replay.changes.back(), "3 wall height 2.5");

  // Replayed and recorded again, the script comes out the same.
  FieldScene again;
  InputRecorder recorder;
  recorder.Begin(7);
  std::string error;
  auto script = InputScript::Parse(text, &error);
  ASSERT_TRUE(script) << error;
  const std::int64_t first = again.world.FrameCount() + 1;
  again.world.SetInputFeeder([&](std::int64_t frame, Input& input) { script->Feed(static_cast<int>(frame - first), input); });
  for (int f = 0; f <= script->LastFrame(); ++f) {
    again.world.Step();
    recorder.RecordFrame(f, again.world.Settings().fixedFrameTime, again.world.GetInput().FrameEvents());
  }
  recorder.End(script->LastFrame());
  EXPECT_EQ(recorder.Text(), text);
}

// The press that ends the edit comes with the typed text in its frame: the replay sets the text
// before the pointer, so the press ends the edit with it and a click in the same frame reads it.
TEST(UiTypedRecording, AnEditEndedByAPressElsewhereReplaysToTheTypedText) {
  FieldScene live;
  const std::string text = RecordLive(live, {
                                                {Tap(kField), nullptr},
                                                {{}, [](EventSystem& e) { e.QueueTypedText("1.25"); }},
                                                {Tap(kApply), nullptr},
                                                {Tap(kField), nullptr},  // selects the text
                                                {{}, [](EventSystem& e) {
                                                   e.QueueEditKey(EditKey::End);
                                                   e.QueueTypedText("7");
                                                 }},
                                                {{InputEvent::Press(kNowhere)}, nullptr},
                                                {{InputEvent::Release(kNowhere)}, nullptr},
                                            });
  ASSERT_EQ(live.ends, (std::vector<std::string>{"2 wall height 1.25", "5 wall height 1.257"}));
  ASSERT_EQ(live.clicks, std::vector<std::string>{"2 1.25"});
  EXPECT_NE(text.find("2 text inputWallHeight 1.25\n"), std::string::npos) << text;
  EXPECT_NE(text.find("5 text inputWallHeight 1.257\n"), std::string::npos) << text;

  FieldScene replay;
  Replay(replay, text);
  EXPECT_EQ(replay.field->Text(), "1.257");
  EXPECT_FALSE(replay.field->IsFocused());
  EXPECT_EQ(replay.ends, live.ends);
  EXPECT_EQ(replay.clicks, live.clicks);
  EXPECT_EQ(EventSystem::Of(replay.world).Selected(), nullptr);
}

TEST(UiTypedRecording, AFieldWithoutANameIsLoggedAndLeftOut) {
  LogCapture log;
  FieldScene live;
  const std::string text = RecordLive(live, {
                                                {Tap(kNameless), nullptr},
                                                {{}, [](EventSystem& e) {
                                                   e.QueueTypedText("hello");
                                                   e.QueueEditKey(EditKey::Submit);
                                                 }},
                                            });
  EXPECT_EQ(live.nameless->Text(), "hello");
  EXPECT_EQ(text.find(" text "), std::string::npos) << text;
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "frame 1: text for field '' cannot be written to an input script"));
}

// A text entry of the input itself (a script's, or one queued by code) is already among the
// frame's events: ending an edit with it adds nothing, even when the user had typed.
TEST(UiTypedRecording, ATextEntryEndingATypedEditIsNotAddedAgain) {
  FieldScene live;
  const std::string text = RecordLive(live, {
                                                {Tap(kField), nullptr},
                                                {{InputEvent::Text("inputWallHeight", "4")},
                                                 [](EventSystem& e) { e.QueueTypedText("3"); }},
                                            });
  EXPECT_EQ(live.field->Text(), "4");
  EXPECT_EQ(live.ends, std::vector<std::string>{"1 wall height 4"});
  EXPECT_EQ(text.find("text inputWallHeight 3"), std::string::npos) << text;
  const std::size_t at = text.find("1 text inputWallHeight 4\n");
  ASSERT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.find("text inputWallHeight", at + std::string("1 text").size()), std::string::npos) << text;
}

}  // namespace
}  // namespace eng::test
