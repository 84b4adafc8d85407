#pragma once
/// Plays keyed sounds from a fixed set of audio sources made at creation; a key equal to a
/// clip's name addresses its entry, the empty key addresses every entry.

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "sound/SoundPlayerData.h"

class SoundPlayer : public eng::Component {
 public:
  /// The clip entries; list order is the search order of every operation.
  std::vector<SoundPlayerData> soundPlayerData;
  /// Key of the last music started successfully; never cleared.
  std::string bgmSoundKey;

  /// Starts the first idle source of the first addressed entry that has one; none when every
  /// addressed source is busy (a playing sound is never interrupted).
  eng::AudioSource* Play(std::string_view soundKey);
  /// Pauses (true) or resumes (false) every source of every addressed entry.
  void Pause(bool pause, std::string_view soundKey);
  /// Stops every source of every addressed entry.
  void Stop(std::string_view soundKey);
  /// Sets the mute flag of every source of every addressed entry.
  void Mute(bool mute, std::string_view soundKey);
  /// Sets the volume of every source of every addressed entry.
  void SetVolume(float volume, std::string_view soundKey);
  /// Stops the key's sources, then plays it (the empty key: the last music) and remembers it.
  void PlayBgm(std::string_view soundKey);
  /// Stops the last music, if any; remembers its key.
  void StopBgm();

  /// Makes "SoundPlayerAudios" with one object per entry and its audio sources.
  void OnCreate() override;

 private:
  static bool CheckSoundKey(const SoundPlayerData& sound, std::string_view soundKey);
  template <class Fn>
  void ForEachSource(std::string_view soundKey, Fn fn);
};
