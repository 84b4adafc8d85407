#pragma once
/// The latched per-frame input of one world: pointer, touches, scroll axis, keys, and the UI
/// actions and text entries that a headless script drives.
///
/// A source (the window's event pump, or an input script) queues events at any time; the
/// frame's `BeginFrame()` latches them in queue order, and every reader in that frame sees the
/// same state. "This frame" flags (pointer and key down/up) hold for exactly one frame.
///
/// Pointer and touches are kept apart: the mouse drives the pointer only, and a touch is a
/// touch. A touch also drives the pointer while it is the primary finger, so that code reading
/// the pointer works with a finger: the finger that begins while no finger is primary becomes
/// primary; its begin presses the pointer, its moves move it and its end releases it. Other
/// fingers leave the pointer alone. A pump must therefore not queue the mouse events that some
/// platforms synthesise from touches as well, or the pointer would see each touch twice.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace eng {

/// The phase of a touch in the current frame.
enum class TouchPhase { Began, Moved, Stationary, Ended };

/// One finger on the screen, as latched for the current frame.
struct Touch {
  int fingerId = 0;            ///< stable while the finger stays down
  Vec2 position;               ///< pixels from the bottom-left of the screen
  Vec2 deltaPosition;          ///< movement since the previous frame; zero in the frame it began
  TouchPhase phase = TouchPhase::Began;
};

/// A UI element driven by its handler name (a headless stand-in for a click on it).
struct UiAction {
  std::string handler;                ///< e.g. "BtnTapToStart"
  std::optional<std::string> arg;     ///< the handler's argument, when it takes one
  int iLine = 0;                      ///< input script line it came from; 0 when not from a script
};

/// Text set into an input field, found by the field's name.
struct TextEntry {
  std::string field;
  std::string value;
  int iLine = 0;  ///< input script line it came from; 0 when not from a script
};

/// The kinds of queued input events.
enum class InputEventKind { Press, Move, Release, Key, Scroll, Touch, Ui, Text };

/// One queued input event. Only the members of its kind are meaningful.
struct InputEvent {
  InputEventKind kind = InputEventKind::Move;
  Vec2 vPosition;                       ///< Press, Move, Release, Touch
  std::string name;                     ///< Key: key name; Ui: handler; Text: field
  std::optional<std::string> arg;       ///< Ui: argument
  std::string value;                    ///< Text: the field's new text
  bool bDown = true;                    ///< Key: pressed (true) or released
  float fScroll = 0;                    ///< Scroll: wheel delta, positive away from the user
  int iFinger = 0;                      ///< Touch: finger id
  TouchPhase phase = TouchPhase::Began; ///< Touch: Began, Moved or Ended
  int iLine = 0;                        ///< Ui, Text: input script line; 0 when not from a script

  /// Member-wise equality (what a replay compares), except the script line: the same event read
  /// from another line, or recorded live, is the same event.
  bool operator==(const InputEvent& other) const;

  /// A pointer press at `position`.
  static InputEvent Press(Vec2 position);
  /// A pointer move to `position`.
  static InputEvent Move(Vec2 position);
  /// A pointer release at `position`.
  static InputEvent Release(Vec2 position);
  /// A key going down (`down`) or up.
  static InputEvent Key(std::string_view keyName, bool down);
  /// A scroll-wheel step.
  static InputEvent Scroll(float dy);
  /// A touch of finger `fingerId` beginning, moving or ending at `position`.
  static InputEvent TouchAt(int fingerId, TouchPhase phase, Vec2 position);
  /// A UI element driven by handler name, with an optional argument.
  static InputEvent Ui(std::string_view handler, std::optional<std::string> arg = std::nullopt);
  /// Text set into the input field `field`.
  static InputEvent Text(std::string_view field, std::string_view value);
};

/// The input state that one frame reads. One per world; not thread-safe (main thread only).
class Input {
 public:
  /// Width of the reference screen the game is laid out for, the default screen width.
  static constexpr int kDefaultScreenWidth = 750;
  /// Height of the reference screen, the default screen height.
  static constexpr int kDefaultScreenHeight = 1334;

  /// Queues an event for the next `BeginFrame()`.
  void Queue(const InputEvent& event);
  /// Queues a pointer press at `position` (pixels from the bottom-left).
  void QueuePointerPress(Vec2 position);
  /// Queues a pointer move to `position`.
  void QueuePointerMove(Vec2 position);
  /// Queues a pointer release at `position`.
  void QueuePointerRelease(Vec2 position);
  /// Queues a touch event of finger `fingerId` (non-negative); `phase` is Began, Moved or Ended.
  void QueueTouch(int fingerId, TouchPhase phase, Vec2 position);
  /// Queues a key going down or up; a down while the key is held (auto-repeat) is ignored.
  void QueueKey(std::string_view keyName, bool down);
  /// Queues a scroll-wheel step; the steps of a frame add up.
  void QueueScroll(float dy);
  /// Queues a UI action (an element driven by its handler name).
  void QueueUiAction(std::string_view handler, std::optional<std::string> arg = std::nullopt);
  /// Queues text to be set into the input field `field`.
  void QueueText(std::string_view field, std::string_view value);

  /// Latches the queued events, in order, into the state this frame reads, and clears the queue.
  void BeginFrame();

  /// True in the frame in which the pointer went down.
  bool PointerDown() const { return bPointerDown; }
  /// True while the pointer is down, including the frame of its press (even when it was also
  /// released in that frame).
  bool PointerHeld() const { return bPointerHeld || bPointerDown; }
  /// True in the frame in which the pointer went up.
  bool PointerUp() const { return bPointerUp; }
  /// The pointer position in pixels from the bottom-left of the screen (its last known one).
  Vec2 PointerPosition() const { return vPointerPosition; }

  /// Number of touches this frame, including those that ended in it.
  int TouchCount() const { return static_cast<int>(ltTouches.size()); }
  /// Touch `index` (0 to `TouchCount()` - 1), in the order the fingers began.
  const Touch& GetTouch(int index) const;

  /// The scroll-wheel steps of this frame, summed ("Mouse ScrollWheel").
  float ScrollDelta() const { return fScrollDelta; }

  /// True in the frame in which the key named `keyName` (e.g. "Escape") went down.
  bool KeyDown(std::string_view keyName) const;
  /// True while the key is down, including the frame of its press.
  bool KeyHeld(std::string_view keyName) const;
  /// True in the frame in which the key went up.
  bool KeyUp(std::string_view keyName) const;

  /// The UI actions latched this frame, in queue order.
  std::span<const UiAction> UiActions() const { return ltUiActions; }
  /// The text entries latched this frame, in queue order.
  std::span<const TextEntry> TextEntries() const { return ltTextEntries; }
  /// Every event latched this frame, as queued, then those added by `AddFrameEvent` (what a
  /// recorder writes).
  std::span<const InputEvent> FrameEvents() const { return ltFrameEvents; }
  /// The events latched this frame from the queue, without those added by `AddFrameEvent`
  /// (what the frame applies).
  std::span<const InputEvent> LatchedEvents() const {
    return std::span<const InputEvent>(ltFrameEvents).first(iLatchedEvents);
  }
  /// Adds to this frame's events one that took effect during the frame without passing through
  /// the queue (text typed into an immediate-mode panel's field as it was drawn), so that a
  /// recorder writes it with this frame. It is not applied: the state this frame reads stays as
  /// latched, and the next `BeginFrame()` drops it with the rest.
  void AddFrameEvent(const InputEvent& event);

  /// Screen width in pixels.
  int ScreenWidth() const { return iScreenWidth; }
  /// Screen height in pixels.
  int ScreenHeight() const { return iScreenHeight; }
  /// Sets the screen size in pixels (the window's, or a simulated phone's).
  void SetScreenSize(int width, int height);

 private:
  void Apply(const InputEvent& event);
  void ApplyTouch(const InputEvent& event);
  void PressPointer(Vec2 position);
  void ReleasePointer(Vec2 position);
  Touch* FindLiveTouch(int fingerId);

  std::vector<InputEvent> ltQueued;
  std::vector<InputEvent> ltFrameEvents;
  std::size_t iLatchedEvents = 0;  // the queued ones at the front of ltFrameEvents

  bool bPointerDown = false;
  bool bPointerHeld = false;  // down at the end of the latched events
  bool bPointerUp = false;
  Vec2 vPointerPosition;

  std::vector<Touch> ltTouches;
  // Fingers that began and ended in the same frame: they read Began now and Ended next frame,
  // so that a consumer of touches sees both phases.
  std::vector<int> ltEndPending;
  static constexpr int kNoFinger = -1;
  int iPrimaryFinger = kNoFinger;

  float fScrollDelta = 0;

  std::vector<std::string> ltKeysHeld;
  std::vector<std::string> ltKeysDown;
  std::vector<std::string> ltKeysUp;

  std::vector<UiAction> ltUiActions;
  std::vector<TextEntry> ltTextEntries;

  int iScreenWidth = kDefaultScreenWidth;
  int iScreenHeight = kDefaultScreenHeight;
};

}  // namespace eng
