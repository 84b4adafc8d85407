#pragma once
/// The shipped sound clips: one recipe per sound key, with what the checker expects of it.

#include <string_view>
#include <vector>

#include "tools/soundgen/Dsp.h"

namespace soundgen {

/// One shipped clip: its key (the file is key + ".wav"), how it is made and what it must be.
struct ClipSpec {
  std::string_view key;           ///< the sound key the game plays it by
  double fMinSeconds;             ///< shortest length the checker accepts
  double fMaxSeconds;             ///< longest length the checker accepts
  bool bLoop;                     ///< the sound player should loop it; its seam must be continuous
  int iMaxAudioCount;             ///< suggested simultaneous copies for its sound player entry
  std::string_view description;   ///< what it sounds like, for the folder's README
  Signal (*render)();             ///< the raw mix, before the shared offset, fade and level steps
};

/// Every clip the game's scene names, in the order they are written and listed.
[[nodiscard]] const std::vector<ClipSpec>& AllClips();

/// The finished clip: the raw mix without offset, click-free at both ends unless it loops,
/// peaks at `kPeakDb`.
[[nodiscard]] Signal RenderFinished(const ClipSpec& spec);

/// Target peak level of every clip, in dBFS.
constexpr double kPeakDb = -3.0;

/// The background music loop (in Music.cpp).
[[nodiscard]] Signal RenderBgm();

}  // namespace soundgen
