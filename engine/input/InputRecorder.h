#pragma once
/// Records a live session as an input script (see InputScript.h), so that it can be replayed
/// headless with the same seed, frame times and events.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/input/Input.h"

namespace eng {

/// Writes the input script of a live session. Main thread only.
///
/// The script's `key` is a tap, so a key is written once, in the frame it goes down; its
/// release is not written, and a replay releases it one frame later. An event that the script
/// cannot hold exactly (a name with spaces, a text with a line break or a '#' word, a position
/// that is not finite) is logged as a warning: names and positions are left out, texts written
/// as the script will read them back.
class InputRecorder {
 public:
  /// Starts a new recording of a run seeded with `seed`, dropping anything recorded before.
  void Begin(std::uint32_t seed);
  /// Records frame `frame` (not below the previous one) with its frame time and the events
  /// latched in it; the frame time is written only when it differs from the last one written.
  /// Frames past InputScript::kMaxFrame are not recorded (with one warning): the script ends there.
  void RecordFrame(int frame, double dt, std::span<const InputEvent> events);
  /// Closes the recording after frame `lastFrame`, so that a replay runs exactly that many
  /// frames: when nothing was written for that frame, its frame time is written again. A
  /// `lastFrame` past InputScript::kMaxFrame closes it at that frame.
  void End(int lastFrame);
  /// The script text recorded so far.
  const std::string& Text() const { return text; }
  /// Writes the script to `path`, replacing the file at once or not at all.
  [[nodiscard]] bool Save(const std::string& path, std::string* error) const;

 private:
  void RecordEvent(int frame, const InputEvent& event);

  std::string text;
  bool bBegun = false;
  int iLastFrame = -1;
  int iLastWrittenFrame = -1;  // the frame of the last line written
  bool bPastLastFrame = false;  // frames past the last one a script holds have come (and gone)
  bool bHasDt = false;
  double fLastDt = 0;
  std::vector<std::string> ltKeysHeld;  // so that auto-repeat downs are not written as taps
};

}  // namespace eng
