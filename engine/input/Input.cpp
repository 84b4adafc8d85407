/*
 * Collects input events in a queue and turns them, once a frame, into the state that the frame's
 * readers see. The queueing methods only append to ltQueued; BeginFrame clears the one-frame flags
 * and lists, ages the touches, takes over the queue and applies its events in order. Held keys,
 * the held pointer, live touches and the primary finger carry over between frames, and presses and
 * releases are judged against them. An event queued after BeginFrame waits for the next one.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace eng {
namespace {

bool Contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// A press, move or release of the pointer at `position`.
InputEvent PointerEvent(InputEventKind kind, Vec2 position) {
  InputEvent e;
  e.kind = kind;
  e.vPosition = position;
  return e;
}

}  // namespace

InputEvent InputEvent::Press(Vec2 position) { return PointerEvent(InputEventKind::Press, position); }

InputEvent InputEvent::Move(Vec2 position) { return PointerEvent(InputEventKind::Move, position); }

InputEvent InputEvent::Release(Vec2 position) { return PointerEvent(InputEventKind::Release, position); }

InputEvent InputEvent::Key(std::string_view keyName, bool down) {
  InputEvent e;
  e.kind = InputEventKind::Key;
  e.name = keyName;
  e.bDown = down;
  return e;
}

InputEvent InputEvent::Scroll(float dy) {
  InputEvent e;
  e.kind = InputEventKind::Scroll;
  e.fScroll = dy;
  return e;
}

InputEvent InputEvent::TouchAt(int fingerId, TouchPhase phase, Vec2 position) {
  InputEvent e;
  e.kind = InputEventKind::Touch;
  e.iFinger = fingerId;
  e.phase = phase;
  e.vPosition = position;
  return e;
}

InputEvent InputEvent::Ui(std::string_view handler, std::optional<std::string> arg) {
  InputEvent e;
  e.kind = InputEventKind::Ui;
  e.name = handler;
  e.arg = std::move(arg);
  return e;
}

InputEvent InputEvent::Text(std::string_view field, std::string_view value) {
  InputEvent e;
  e.kind = InputEventKind::Text;
  e.name = field;
  e.value = value;
  return e;
}

bool InputEvent::operator==(const InputEvent& o) const {
  // Every member but iLine; a member added to InputEvent belongs here too.
  return kind == o.kind && vPosition == o.vPosition && name == o.name && arg == o.arg && value == o.value &&
         bDown == o.bDown && fScroll == o.fScroll && iFinger == o.iFinger && phase == o.phase;
}

void Input::Queue(const InputEvent& event) { ltQueued.push_back(event); }
void Input::QueuePointerPress(Vec2 position) { Queue(InputEvent::Press(position)); }
void Input::QueuePointerMove(Vec2 position) { Queue(InputEvent::Move(position)); }
void Input::QueuePointerRelease(Vec2 position) { Queue(InputEvent::Release(position)); }
void Input::QueueTouch(int fingerId, TouchPhase phase, Vec2 position) {
  // The id must not be negative because kNoFinger is -1 and would be mistaken for a finger.
  // Stationary is a phase that BeginFrame assigns by itself to touches without events.
  assert(fingerId >= 0 && phase != TouchPhase::Stationary);
  Queue(InputEvent::TouchAt(fingerId, phase, position));
}
void Input::QueueKey(std::string_view keyName, bool down) { Queue(InputEvent::Key(keyName, down)); }
void Input::QueueScroll(float dy) { Queue(InputEvent::Scroll(dy)); }
void Input::QueueUiAction(std::string_view handler, std::optional<std::string> arg) {
  Queue(InputEvent::Ui(handler, std::move(arg)));
}
void Input::QueueText(std::string_view field, std::string_view value) { Queue(InputEvent::Text(field, value)); }

void Input::AddFrameEvent(const InputEvent& event) { ltFrameEvents.push_back(event); }

void Input::BeginFrame() {
  bPointerDown = false;
  bPointerUp = false;
  fScrollDelta = 0;
  ltKeysDown.clear();
  ltKeysUp.clear();
  ltUiActions.clear();
  ltTextEntries.clear();

  // A touch that ended last frame is gone; the others stay still unless an event moves them.
  std::erase_if(ltTouches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
  for (Touch& t : ltTouches) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  // Runs after the reset above, so that a deferred end shows as Ended with no movement. Finger 3
  // tapped within frame 10 reads Began in frame 10 and Ended in frame 11, and is erased at the
  // start of frame 12.
  for (int finger : ltEndPending) {
    for (Touch& t : ltTouches) {
      if (t.fingerId == finger && t.phase == TouchPhase::Stationary) {
        t.phase = TouchPhase::Ended;
        break;
      }
    }
  }
  // Emptied before the new events are applied: FindLiveTouch passes over the fingers listed here,
  // so a stale id would hide a live touch.
  ltEndPending.clear();

  // Swapped, not moved: both vectors keep their capacity, so a frame with input allocates
  // nothing once the queue has seen as many events.
  ltFrameEvents.swap(ltQueued);
  // After the swap this holds the previous frame's events, which would otherwise be latched a
  // second time.
  ltQueued.clear();
  // Taken before AddFrameEvent can append to the list, so it marks where the queued events end.
  iLatchedEvents = ltFrameEvents.size();
  for (const InputEvent& e : ltFrameEvents) Apply(e);
}

void Input::Apply(const InputEvent& event) {
  switch (event.kind) {
    case InputEventKind::Press: PressPointer(event.vPosition); break;
    case InputEventKind::Move: vPointerPosition = event.vPosition; break;
    case InputEventKind::Release: ReleasePointer(event.vPosition); break;
    case InputEventKind::Touch: ApplyTouch(event); break;
    case InputEventKind::Scroll: fScrollDelta += event.fScroll; break;
    case InputEventKind::Key:
      if (event.bDown) {
        // The held list decides what counts as a press: a repeated down changes nothing, and an up
        // for a key that isn't held gives no KeyUp.
        if (!Contains(ltKeysHeld, event.name)) {
          ltKeysHeld.push_back(event.name);
          // Down, up, down within one frame gets past the held check twice, but the name is listed
          // once.
          if (!Contains(ltKeysDown, event.name)) ltKeysDown.push_back(event.name);
        }
      } else {
        auto it = std::find(ltKeysHeld.begin(), ltKeysHeld.end(), event.name);
        if (it != ltKeysHeld.end()) {
          ltKeysHeld.erase(it);
          if (!Contains(ltKeysUp, event.name)) ltKeysUp.push_back(event.name);
        }
      }
      break;
    case InputEventKind::Ui: ltUiActions.push_back({event.name, event.arg, event.iLine}); break;
    case InputEventKind::Text: ltTextEntries.push_back({event.name, event.value, event.iLine}); break;
  }
}

void Input::PressPointer(Vec2 position) {
  vPointerPosition = position;
  // A second press while down (a second source) is not a new press.
  if (bPointerHeld) return;
  bPointerHeld = true;
  bPointerDown = true;
}

void Input::ReleasePointer(Vec2 position) {
  vPointerPosition = position;
  // Up marks the end of a press; a release without one (pressed outside the window) is none.
  if (!bPointerHeld) return;
  bPointerHeld = false;
  // bPointerDown is left alone, so a press and release in one frame report both, and PointerHeld()
  // still answers true for that frame through bPointerDown.
  bPointerUp = true;
}

// Finds the finger's touch that can still move or end, or null. The pointer refers into ltTouches,
// so adding a touch may invalidate it; ApplyTouch adds one only when this returned null.
Touch* Input::FindLiveTouch(int fingerId) {
  for (Touch& t : ltTouches) {
    if (t.fingerId != fingerId || t.phase == TouchPhase::Ended) continue;
    // Such a finger has already lifted although its phase still reads Began, so later moves must
    // not touch it.
    if (std::find(ltEndPending.begin(), ltEndPending.end(), fingerId) != ltEndPending.end()) continue;
    return &t;
  }
  return nullptr;
}

void Input::ApplyTouch(const InputEvent& event) {
  const int finger = event.iFinger;
  const Vec2 position = event.vPosition;
  Touch* t = FindLiveTouch(finger);
  switch (event.phase) {
    case TouchPhase::Began:
      if (t) {
        // A begin for a finger that is already down (a lost end): it starts over where it is.
        t->position = position;
        t->deltaPosition = {};
        t->phase = TouchPhase::Began;
        if (iPrimaryFinger == finger) vPointerPosition = position;
        return;
      }
      ltTouches.push_back({finger, position, {}, TouchPhase::Began});
      // Only a begin can make a finger primary. When the primary finger lifts, others still down
      // don't take over the pointer; the next finger to begin does.
      if (iPrimaryFinger == kNoFinger) {
        iPrimaryFinger = finger;
        PressPointer(position);
      }
      return;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      if (!t) return;  // a finger that went down before this input saw it
      // A touch that began this frame keeps Began and a zero delta however far it moves; only its
      // position follows.
      if (t->phase != TouchPhase::Began) {
        // Moves within a frame add up, each measured from the position before it, which is why
        // position is assigned afterwards. From x = 10, moves to 14 and 20 give 4 + 6 = 10.
        t->deltaPosition = t->deltaPosition + (position - t->position);
        t->phase = TouchPhase::Moved;
      }
      t->position = position;
      if (iPrimaryFinger == finger) vPointerPosition = position;
      return;
    case TouchPhase::Ended:
      if (!t) return;
      // Writing Ended here would hide the begin from this frame's readers, so the end is put off
      // to the next BeginFrame. The pointer release below is not put off: PointerUp() is true one
      // frame before such a touch reads Ended.
      if (t->phase == TouchPhase::Began) {
        ltEndPending.push_back(finger);
      } else {
        t->deltaPosition = t->deltaPosition + (position - t->position);
        t->phase = TouchPhase::Ended;
      }
      t->position = position;
      if (iPrimaryFinger == finger) {
        iPrimaryFinger = kNoFinger;
        ReleasePointer(position);
      }
      return;
  }
}

const Touch& Input::GetTouch(int index) const {
  assert(index >= 0 && index < TouchCount());
  // Returned by reference for a bad index when asserts are compiled out, hence static. It looks
  // like finger 0 in phase Began, so callers need to stay below TouchCount().
  static const Touch kNone{};
  if (index < 0 || index >= TouchCount()) return kNone;
  return ltTouches[static_cast<std::size_t>(index)];
}

bool Input::KeyDown(std::string_view keyName) const { return Contains(ltKeysDown, keyName); }
bool Input::KeyHeld(std::string_view keyName) const {
  // A key tapped within one frame has already left ltKeysHeld, but is still found in ltKeysDown.
  return Contains(ltKeysHeld, keyName) || Contains(ltKeysDown, keyName);
}
bool Input::KeyUp(std::string_view keyName) const { return Contains(ltKeysUp, keyName); }

void Input::SetScreenSize(int width, int height) {
  assert(width > 0 && height > 0);
  // With asserts compiled out, a zero or negative size is ignored and the previous size stays, so
  // both dimensions remain positive.
  if (width <= 0 || height <= 0) return;
  iScreenWidth = width;
  iScreenHeight = height;
}

}  // namespace eng
