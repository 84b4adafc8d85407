#pragma once
/// One clip entry of the sound player: its key, clip, voice count, loop flag and the audio
/// sources made for it.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Handle.h"

/// A clip entry, laid out with the scene.
class SoundPlayerData {
 public:
  std::string soundKey = "key";                     // = "key"  // replaced by the clip's name at creation
  std::shared_ptr<const eng::AudioClip> soundClip;  // the clip this entry plays
  std::int32_t maxAudioCount = 1;                   // = 1  // most copies that can play at once
  bool loopSound = false;                           // = false  // whether the clip loops
  std::vector<eng::Ref<eng::AudioSource>> audio;    // made at creation, in creation order
};
