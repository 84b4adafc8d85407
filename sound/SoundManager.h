#pragma once
/// The facade every sound of the game goes through: keyed play, pause, resume, stop, mute and
/// volume, and background music, over the SoundPlayer on the same object.

#include <string_view>

#include "framework/utility/Singleton.h"
#include "sound/SoundPlayer.h"

class SoundManager : public Tallwick::Utility::Singleton<SoundManager> {
 public:
  /// The player on the same object, found at creation (none: every operation does nothing).
  eng::Ref<SoundPlayer> soundPlayer;
  /// One mute flag for the whole manager.
  bool mute = false;

  eng::AudioSource* PlaySound(std::string_view soundkey);
  void PauseSound(std::string_view soundkey);
  void ResumeSound(std::string_view soundkey);
  void StopSound(std::string_view soundkey);
  /// Flips the shared mute flag and applies it to the key.
  void MuteSound(std::string_view soundkey);
  /// Sets the shared mute flag and applies it to the key.
  void MuteSound(bool value, std::string_view soundkey);
  void SetVolume(float volume, std::string_view soundkey);
  /// Stops the current music, then plays the key as music.
  void PlayBgm(std::string_view soundKey);
  void StopBgm();
  /// Stops every sound, then restarts the last music.
  void BeforePlayBgm();

  void OnCreate() override;
};
