#pragma once
/// Checks a folder of shipped clips by analysis, since nobody can listen to them here.

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "tools/soundgen/Clips.h"

namespace soundgen {

/// Largest total size of the shipped clips, in bytes.
constexpr std::uintmax_t kMaxTotalBytes = 1'500'000;

/// What the analysis measured on one clip, in dBFS and seconds.
struct ClipStats {
  double fSeconds = 0;    ///< = 0  // length
  double fPeakDb = -200;  ///< = -200  // largest magnitude; -200 stands for silence
  double fRmsDb = -200;   ///< = -200  // average power over the whole clip
  int iFullScale = 0;     ///< = 0  // samples at the very edge of the 16-bit range
};

/// Measures `clip`.
[[nodiscard]] ClipStats Measure(const eng::AudioClip& clip);

/// Checks one loaded clip against its recipe: mono at the shipped rate, length in range, not
/// silent, not clipped, no offset, silent ends for one-shots and a continuous seam for loops.
/// Appends one readable line per fault to `problems` and returns what it measured.
ClipStats CheckClip(const ClipSpec& spec, const eng::AudioClip& clip, std::vector<std::string>& problems);

/// Loads every expected clip from `folder` with the engine's WAV reader and checks it; also
/// checks the total size. Prints one line per clip to `out`; returns true when all pass.
[[nodiscard]] bool CheckFolder(const std::filesystem::path& folder, std::ostream& out);

}  // namespace soundgen
