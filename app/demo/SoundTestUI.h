#pragma once
/// A test panel whose buttons drive every operation of the sound facade for one key and one
/// piece of music.

#include <string>

#include "engine/scene/Component.h"

class SoundTestUI : public eng::Component {
 public:
  std::string playSoundKey;  // = ""  // the empty key addresses every sound
  std::string bgmSoundKey;   // = ""
  bool bgmPlay = false;      // true from the first press of the music button on

  void OnPlaySound();
  void OnPauseButtonClick();
  void OnStopSound();
  /// Flips the facade's mute flag and applies it to the key.
  void OnMuteButtonClick();
  /// The first press plays bgmSoundKey; every later one restarts the last music.
  void OnPlayBgm();
  void OnStopBgm();
};
