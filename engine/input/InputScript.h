#pragma once
/// The headless input script: a text file of input events by frame, that drives a headless run
/// and replays a recorded session.
///
/// One entry a line; FRAME is the 0-based frame in which the event is latched, X and Y are
/// pixels from the bottom-left of the 750 x 1334 reference screen:
///
///     seed S                            the run's random seed (unsigned 32-bit, at most once)
///     FRAME press X Y                   pointer press
///     FRAME move X Y                    pointer move
///     FRAME release X Y                 pointer release
///     FRAME key NAME                    key down in FRAME, up in the next frame (a tap)
///     FRAME keydown NAME                key down in FRAME, held until its keyup
///     FRAME keyup NAME                  key up in FRAME
///     FRAME scroll DY                   scroll-wheel step
///     FRAME touch FINGER began|moved|ended X Y
///     FRAME ui HANDLER [ARG]            drive a UI element by its handler name
///     FRAME text FIELD VALUE...         set an input field's text (rest of the line, may be empty)
///     FRAME dt SECONDS                  frame time of FRAME and the frames after it
///
/// Frames never decrease from one event line to the next and go up to `kMaxFrame`; a frame
/// time lies between `kMinDt` and `kMaxDt` seconds. Blank lines are ignored; a `#` at the
/// start of a word begins a comment to the end of the line, on every line: a text value
/// therefore ends before such a word, and the spaces at its two ends are not part of it.
/// Ui and text events keep their line (`InputEvent::iLine`), so that the UI can name the line
/// of an action it cannot carry out.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/Input.h"

namespace eng {

/// A parsed input script.
class InputScript {
 public:
  /// The last frame a script may name: 1,000,000 frames are over four and a half hours at 60
  /// frames a second, far beyond any session, and keep a whole run bounded.
  static constexpr int kMaxFrame = 1'000'000;
  static constexpr double kMinDt = 0.0001;  ///< the shortest frame time a script may give
  static constexpr double kMaxDt = 1.0;     ///< the longest frame time a script may give
  /// The shortest float frame time a script takes (the float nearest kMinDt lies below it): a
  /// live run's frames are no shorter, so that its recording replays.
  static constexpr float kMinFloatDt = 1.00000005e-4f;

  /// Parses script text. On failure returns nothing and sets `*error` (when given) to a message
  /// that names the line, e.g. "input script line 7: unknown event 'jump'".
  [[nodiscard]] static std::optional<InputScript> Parse(std::string_view text, std::string* error);
  /// Reads and parses the script file at `path`; errors as for `Parse`, or naming the file when
  /// it cannot be read.
  [[nodiscard]] static std::optional<InputScript> Load(const std::string& path, std::string* error);

  /// The events of `frame`, in file order; empty for a frame without events. A `key` event
  /// reads here as a key going down; its release is added by `Feed` in the next frame. A
  /// `keydown` reads as a key going down too, and a `keyup` as the key going up.
  std::span<const InputEvent> EventsAt(int frame) const;
  /// The seed line's value, if the script has one.
  std::optional<std::uint32_t> Seed() const;
  /// The frame-time changes: frame -> seconds, in frame order.
  const std::map<int, double>& DtChanges() const { return ltDtChanges; }
  /// The frame time in force at `frame`: the latest change at or before it, else `defaultDt`.
  double FrameTime(int frame, double defaultDt) const;
  /// The largest frame that holds an event or a dt change; -1 when there is none. The release
  /// of a key pressed in this frame comes one frame later.
  int LastFrame() const { return iLastFrame; }

  /// The value that a text line written as "FRAME text FIELD `value`" reads back as (what a
  /// recorder checks before it writes a text); line breaks become spaces.
  static std::string TextAsRead(std::string_view value);

  /// Queues into `input` the events of `frame`, and the releases of keys tapped (`key`) in the
  /// frame before; call once per frame, before `input.BeginFrame()`.
  void Feed(int frame, Input& input) const;

 private:
  std::map<int, std::vector<InputEvent>> ltEventsByFrame;
  std::map<int, std::vector<std::string>> ltTapsByFrame;  // keys of `key` lines, released a frame later
  std::map<int, double> ltDtChanges;
  bool bHasSeed = false;
  std::uint32_t iSeed = 0;
  int iLastFrame = -1;
};

}  // namespace eng
