/*
 * Builds a fixed pool of audio sources per clip entry and runs every keyed operation over those
 * pools. OnCreate has to run first, since it names the entries after their clips and fills the
 * lists that Play and ForEachSource walk. Play stops at the first idle source, while the other
 * operations reach every source of the matching entries.
 */
#include "sound/SoundPlayer.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

bool SoundPlayer::CheckSoundKey(const SoundPlayerData& sound, std::string_view soundKey) {
  return soundKey.empty() || sound.soundKey == soundKey;
}

void SoundPlayer::OnCreate() {
  eng::World& world = GetWorld();
  for (SoundPlayerData& entry : soundPlayerData) {
    eng::Object* audios = nullptr;
    // Searched again for each entry, so the first one creates the container and later ones find
    // and share it.
    for (eng::Object* child : GetObject().Children()) {
      if (child->Name() == "SoundPlayerAudios") {
        audios = child;
        break;
      }
    }
    if (!audios) audios = world.CreateObject("SoundPlayerAudios", &GetObject());
    const std::string clipName = entry.soundClip ? entry.soundClip->Name() : std::string();
    // Overwrites any key set in the scene. An entry without a clip gets an empty key, which only
    // an empty soundKey matches.
    entry.soundKey = clipName;
    eng::Object* keyObject = world.CreateObject(entry.soundKey, audios);
    eng::Log::Info("Sound/" + clipName);
    eng::Log::Info(std::to_string(entry.maxAudioCount));
    // A clip named "hit" with maxAudioCount 3 gets hit_audio_0 to hit_audio_2; a count of zero
    // makes none, and Play then passes over the entry.
    for (int i = 0; i < entry.maxAudioCount; ++i) {
      eng::Object* voice = world.CreateObject(entry.soundKey + "_audio_" + std::to_string(i), keyObject);
      auto* source = voice->AddComponent<eng::AudioSource>();
      source->SetClip(entry.soundClip);
      source->SetLoop(entry.loopSound);
      entry.audio.emplace_back(source);
    }
  }
}

eng::AudioSource* SoundPlayer::Play(std::string_view soundKey) {
  for (SoundPlayerData& entry : soundPlayerData) {
    if (!CheckSoundKey(entry, soundKey)) continue;
    for (auto& ref : entry.audio) {
      eng::AudioSource* source = ref.Get();
      if (!source || source->IsPlaying()) continue;
      // Applied again here so that a loopSound changed after creation counts from the next play.
      source->SetLoop(entry.loopSound);
      source->Stop();
      source->Play();
      return source;
    }
  }
  return nullptr;
}

template <class Fn>
void SoundPlayer::ForEachSource(std::string_view soundKey, Fn fn) {
  for (SoundPlayerData& entry : soundPlayerData) {
    if (!CheckSoundKey(entry, soundKey)) continue;
    for (auto& ref : entry.audio) {
      if (eng::AudioSource* source = ref.Get()) fn(*source);
    }
  }
}

void SoundPlayer::Pause(bool pause, std::string_view soundKey) {
  ForEachSource(soundKey, [pause](eng::AudioSource& s) {
    if (pause) {
      s.Pause();
    } else {
      s.UnPause();
    }
  });
}

void SoundPlayer::Stop(std::string_view soundKey) {
  ForEachSource(soundKey, [](eng::AudioSource& s) { s.Stop(); });
}

void SoundPlayer::Mute(bool mute, std::string_view soundKey) {
  ForEachSource(soundKey, [mute](eng::AudioSource& s) { s.SetMute(mute); });
}

void SoundPlayer::SetVolume(float volume, std::string_view soundKey) {
  ForEachSource(soundKey, [volume](eng::AudioSource& s) { s.SetVolume(volume); });
}

void SoundPlayer::PlayBgm(std::string_view soundKey) {
  // Frees the key's sources first; a single-voice entry still playing would otherwise have no idle
  // source for Play.
  Stop(soundKey);
  // Copy before Play: the key may be bgmSoundKey itself.
  std::string key(soundKey.empty() ? std::string_view(bgmSoundKey) : soundKey);
  // Stored only on success, so a failed start keeps the previous music key.
  if (Play(key)) bgmSoundKey = std::move(key);
}

void SoundPlayer::StopBgm() {
  if (!bgmSoundKey.empty()) Stop(bgmSoundKey);
}
