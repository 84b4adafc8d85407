// Input scripts: what parses must replay, and a recording of that replay must parse and replay
// to the same input in the same frames (a recorded session is a bug report).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "engine/input/Input.h"
#include "engine/input/InputRecorder.h"
#include "engine/input/InputScript.h"
#include "fuzz/FuzzCommon.h"

namespace {

// Frames replayed per script; a script may name frames far beyond, which are only parsed.
constexpr int kFramesReplayed = 2000;

// What a frame of play reads from its input, as text: the pointer, the touches, the scroll,
// the keys the script names, the UI actions and the texts. Two replays that read the same in
// every frame drive the game the same way.
std::string FrameState(const eng::Input& input, const std::vector<std::string>& keys) {
  std::string out = fmt::format("pointer {} {} {} {} {}|", input.PointerDown(), input.PointerHeld(), input.PointerUp(),
                                input.PointerPosition().x, input.PointerPosition().y);
  for (int i = 0; i < input.TouchCount(); ++i) {
    const eng::Touch& t = input.GetTouch(i);
    out += fmt::format("touch {} {} {} {}|", t.fingerId, static_cast<int>(t.phase), t.position.x, t.position.y);
  }
  out += fmt::format("scroll {}|", input.ScrollDelta());
  for (const std::string& key : keys) {
    out += fmt::format("key {} {} {} {}|", key, input.KeyDown(key), input.KeyHeld(key), input.KeyUp(key));
  }
  for (const eng::UiAction& a : input.UiActions()) out += fmt::format("ui {} {}|", a.handler, a.arg.value_or("-"));
  for (const eng::TextEntry& t : input.TextEntries()) out += fmt::format("text {} [{}]|", t.field, t.value);
  return out;
}

// Replays `frames` frames of `script`: the events each latches, and what the game reads.
void Replay(const eng::InputScript& script, int frames, const std::vector<std::string>& keys,
            std::vector<std::vector<eng::InputEvent>>* latched, std::vector<std::string>& states) {
  eng::Input input;
  for (int frame = 0; frame < frames; ++frame) {
    script.Feed(frame, input);
    input.BeginFrame();
    if (latched) latched->emplace_back(input.FrameEvents().begin(), input.FrameEvents().end());
    states.push_back(FrameState(input, keys));
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  wffuzz::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  const std::optional<eng::InputScript> script =
      eng::InputScript::Parse(std::string_view(reinterpret_cast<const char*>(data), size), &error);
  if (!script) {
    wffuzz::Check(error.rfind("input script line ", 0) == 0, "a refused script names its line");
    return 0;
  }
  const int frames = std::min(script->LastFrame() + 2, kFramesReplayed);
  std::vector<std::string> keys;
  for (int frame = 0; frame < frames; ++frame) {
    for (const eng::InputEvent& e : script->EventsAt(frame)) {
      if (e.kind == eng::InputEventKind::Key) keys.push_back(e.name);
    }
  }
  std::vector<std::vector<eng::InputEvent>> latched;
  std::vector<std::string> states;
  Replay(*script, frames, keys, &latched, states);

  eng::LogCapture log;  // the recorder warns about what it cannot write exactly
  eng::InputRecorder recorder;
  recorder.Begin(script->Seed().value_or(1));
  for (int frame = 0; frame < frames; ++frame) {
    recorder.RecordFrame(frame, script->FrameTime(frame, 1.0 / 60), latched[static_cast<std::size_t>(frame)]);
  }
  if (frames > 0) recorder.End(frames - 1);
  const std::optional<eng::InputScript> again = eng::InputScript::Parse(recorder.Text(), &error);
  wffuzz::Check(again.has_value(), "a recording parses");
  if (log.Count(eng::LogLevel::Warning) > 0) return 0;
  wffuzz::Check(again->Seed().value_or(1) == script->Seed().value_or(1), "a recording keeps the seed");
  std::vector<std::string> replayed;
  Replay(*again, frames, keys, nullptr, replayed);
  wffuzz::Check(replayed == states, "a recording replays to the same input in every frame");
  for (int frame = 0; frame < frames; ++frame) {
    wffuzz::Check(again->FrameTime(frame, 1.0 / 60) == script->FrameTime(frame, 1.0 / 60),
                  "a recording keeps the frame times");
  }
  return 0;
}
