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
/// A key released in the frame after its press (or in the same frame) is written as a tap
/// (`key`), which a replay releases one frame later; a key held longer is written as `keydown`
/// in its frame and `keyup` in the frame it goes up, so that a shortcut (Ctrl held while Z goes
/// down) replays with its keys held as they were. Which of the two a press is becomes known a
/// frame later, when its line is put in its own frame's place. An event that the script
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
  struct PendingKey {
    std::string name;
    int iFrame = 0;
    std::size_t iOffset = 0;  // where in `text` its line goes
  };
  std::vector<PendingKey> ltPendingKeys;  // pressed in the last frame recorded, written once known
  /// Writes the pending keys: as taps those released in `released`, the others as keydown
  /// lines, or (`onlyReleased`) keeps the others pending.
  void FlushPendingKeys(std::span<const InputEvent> released, bool onlyReleased);
};

}  // namespace eng
