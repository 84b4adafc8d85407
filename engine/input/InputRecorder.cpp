#include "engine/input/InputRecorder.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"

namespace eng {
namespace {

// Shortest text that reads back as the same value: replays must see the recorded bits.
template <class T>
std::string Number(T value) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  assert(ec == std::errc());
  return std::string(buffer, end);
}

// A name, handler, field or argument must read back as one word.
bool IsWord(std::string_view s) {
  // An empty word would vanish between its neighbours and shift the next argument into its place,
  // and a leading '#' would turn the rest of the line into a comment. A '#' further in, as in
  // "a#b", reads back unchanged.
  if (s.empty() || s.front() == '#') return false;
  return s.find_first_of(" \t\r\n\v\f") == std::string_view::npos;
}

const char* PhaseWord(TouchPhase phase) {
  switch (phase) {
    case TouchPhase::Began: return "began";
    case TouchPhase::Moved: return "moved";
    case TouchPhase::Ended: return "ended";
    case TouchPhase::Stationary: break;
  }
  return nullptr;
}

void Skip(int frame, std::string_view what) {
  Log::Warning("input recorder: frame " + std::to_string(frame) + ": " + std::string(what) +
               " cannot be written to an input script; left out of the recording");
}

}  // namespace

void InputRecorder::Begin(std::uint32_t seed) {
  text = "# Wallfall input recording\nseed " + std::to_string(seed) + "\n";
  bBegun = true;
  iLastFrame = -1;
  iLastWrittenFrame = -1;
  bPastLastFrame = false;
  bHasDt = false;
  fLastDt = 0;
  ltKeysHeld.clear();
  ltPendingKeys.clear();
}

void InputRecorder::FlushPendingKeys(std::span<const InputEvent> released, bool onlyReleased) {
  std::size_t shift = 0;  // the lines put in before a later one move it along
  std::vector<PendingKey> kept;
  for (PendingKey& key : ltPendingKeys) {
    bool tap = false;
    for (const InputEvent& e : released) {
      if (e.kind == InputEventKind::Key && !e.bDown && e.name == key.name) tap = true;
    }
    if (onlyReleased && !tap) {
      key.iOffset += shift;
      kept.push_back(std::move(key));
      continue;
    }
    const std::string line = std::to_string(key.iFrame) + (tap ? " key " : " keydown ") + key.name + "\n";
    text.insert(key.iOffset + shift, line);
    shift += line.size();
    iLastWrittenFrame = std::max(iLastWrittenFrame, key.iFrame);
    if (tap) {
      // Its release is the replay's own: no keyup line.
      auto held = std::find(ltKeysHeld.begin(), ltKeysHeld.end(), key.name);
      if (held != ltKeysHeld.end()) ltKeysHeld.erase(held);
    }
  }
  ltPendingKeys = std::move(kept);
}

void InputRecorder::RecordFrame(int frame, double dt, std::span<const InputEvent> events) {
  assert(bBegun && frame >= iLastFrame && frame >= 0);
  if (!bBegun || frame < iLastFrame || frame < 0) {
    Log::Error("input recorder: frame " + std::to_string(frame) + " not recorded (recording not begun, or frame " +
               "before " + std::to_string(iLastFrame) + ")");
    return;
  }
  if (frame > InputScript::kMaxFrame) {
    // A script holds frames up to kMaxFrame only; a longer session keeps what fits, so that
    // the recording still replays.
    if (!bPastLastFrame) {
      Log::Warning("input recorder: the recording stops at frame " + std::to_string(InputScript::kMaxFrame) +
                   ", the last frame an input script holds; later frames are not recorded");
      bPastLastFrame = true;
    }
    return;
  }
  // The keys pressed in the frame before are taps when they go up now.
  FlushPendingKeys(frame == iLastFrame + 1 ? events : std::span<const InputEvent>(), false);
  iLastFrame = frame;
  // Many events write no line (key releases, auto-repeats, skipped events): only a line in the
  // text marks the frame as written, or End would leave a replay one frame short.
  const std::size_t sizeBefore = text.size();
  if (!(std::isfinite(dt) && dt > 0)) {
    Skip(frame, "frame time " + Number(dt));
  } else if (!bHasDt || dt != fLastDt) {
    text += std::to_string(frame) + " dt " + Number(dt) + "\n";
    bHasDt = true;
    fLastDt = dt;
  }
  for (const InputEvent& e : events) RecordEvent(frame, e);
  if (text.size() != sizeBefore) iLastWrittenFrame = frame;
  // A key pressed and released in this same frame is a tap.
  std::vector<InputEvent> ups;
  for (const InputEvent& e : events) {
    if (e.kind == InputEventKind::Key && !e.bDown) ups.push_back(e);
  }
  if (!ups.empty() && !ltPendingKeys.empty()) FlushPendingKeys(ups, true);
}

void InputRecorder::End(int lastFrame) {
  FlushPendingKeys({}, false);  // still held at the end
  lastFrame = std::min(lastFrame, InputScript::kMaxFrame);
  if (!bBegun || !bHasDt || lastFrame < 0 || lastFrame <= iLastWrittenFrame || lastFrame < iLastFrame) return;
  text += std::to_string(lastFrame) + " dt " + Number(fLastDt) + "\n";
  iLastWrittenFrame = lastFrame;
}

void InputRecorder::RecordEvent(int frame, const InputEvent& e) {
  const std::string prefix = std::to_string(frame) + " ";
  auto position = [&](const char* word) {
    if (!std::isfinite(e.vPosition.x) || !std::isfinite(e.vPosition.y)) {
      Skip(frame, std::string(word) + " at a position that is not finite");
      return;
    }
    text += prefix + word + " " + Number(e.vPosition.x) + " " + Number(e.vPosition.y) + "\n";
  };
  switch (e.kind) {
    case InputEventKind::Press: position("press"); return;
    case InputEventKind::Move: position("move"); return;
    case InputEventKind::Release: position("release"); return;
    case InputEventKind::Key: {
      auto held = std::find(ltKeysHeld.begin(), ltKeysHeld.end(), e.name);
      if (!e.bDown) {
        if (held == ltKeysHeld.end()) return;  // a tap's release, or a key never seen going down
        ltKeysHeld.erase(held);
        if (std::find_if(ltPendingKeys.begin(), ltPendingKeys.end(),
                         [&](const PendingKey& k) { return k.name == e.name; }) != ltPendingKeys.end()) {
          return;  // pressed in this frame: a tap, written once the frame is recorded
        }
        if (IsWord(e.name)) text += prefix + "keyup " + e.name + "\n";
        return;
      }
      if (held != ltKeysHeld.end()) return;  // auto-repeat of a key that is already down
      if (!IsWord(e.name)) return Skip(frame, "key '" + e.name + "'");
      ltKeysHeld.push_back(e.name);
      ltPendingKeys.push_back({e.name, frame, text.size()});
      return;
    }
    case InputEventKind::Scroll:
      if (!std::isfinite(e.fScroll)) return Skip(frame, "a scroll step that is not finite");
      text += prefix + "scroll " + Number(e.fScroll) + "\n";
      return;
    case InputEventKind::Touch: {
      const char* phase = PhaseWord(e.phase);
      if (!phase) return;  // a stationary finger is no event
      if (e.iFinger < 0) return Skip(frame, "touch of finger " + std::to_string(e.iFinger));
      position(("touch " + std::to_string(e.iFinger) + " " + phase).c_str());
      return;
    }
    case InputEventKind::Ui:
      if (!IsWord(e.name) || (e.arg && !IsWord(*e.arg)))
        return Skip(frame, "ui action '" + e.name + (e.arg ? " " + *e.arg : std::string()) + "'");
      text += prefix + "ui " + e.name + (e.arg ? " " + *e.arg : std::string()) + "\n";
      return;
    case InputEventKind::Text: {
      if (!IsWord(e.name)) return Skip(frame, "text for field '" + e.name + "'");
      std::string value = InputScript::TextAsRead(e.value);
      if (value != e.value) {
        Log::Warning("input recorder: frame " + std::to_string(frame) + ": text for field '" + e.name +
                     "' has a line break, a '#' word or spaces at its ends; recorded as '" + value + "'");
      }
      text += prefix + "text " + e.name + (value.empty() ? std::string() : " " + value) + "\n";
      return;
    }
  }
}

// Doesn't close the recording: call End first if a replay must run up to the last frame.
bool InputRecorder::Save(const std::string& path, std::string* error) const {
  return WriteFileAtomic(path, text, error);
}

}  // namespace eng
