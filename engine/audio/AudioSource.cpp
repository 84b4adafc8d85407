/*
 * Passes a scene component's sound calls on to one AudioVoice, made on the world's audio device.
 * OnCreate or an earlier setter makes the voice through Voice(); the getters and playback calls
 * use only an existing one and otherwise report defaults or do nothing. Enabling can start
 * playback, disabling stops it, and OnDestroy drops the voice for good.
 */
#include "engine/audio/AudioSource.h"

#include <fmt/format.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Log.h"
#include "engine/scene/Object.h"

namespace eng {

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() = default;

AudioVoice* AudioSource::Voice() {
  if (!voice_ && !bReleased_) voice_ = std::make_unique<AudioVoice>(AudioSystem::Of(GetWorld()).Device());
  return voice_.get();
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
  if (AudioVoice* v = Voice()) v->SetClip(std::move(clip));
}

bool AudioSource::SetClipByName(std::string_view name) {
  std::shared_ptr<const AudioClip> clip = AudioSystem::Of(GetWorld()).FindClip(name);
  if (!clip) Log::Error(fmt::format("Audio: no clip named \"{}\" for the source on {}", name, Name()));
  // A failed lookup passes null on, which stops the source and clears its previous clip. The
  // result is read back from the voice, so it is false after OnDestroy even when the name was
  // found.
  SetClip(std::move(clip));
  return Clip() != nullptr;
}

const AudioClip* AudioSource::Clip() const { return voice_ ? voice_->Clip() : nullptr; }

void AudioSource::SetLoop(bool loop) {
  if (AudioVoice* v = Voice()) v->SetLoop(loop);
}

bool AudioSource::Loop() const { return voice_ && voice_->Loop(); }

void AudioSource::SetMute(bool mute) {
  if (AudioVoice* v = Voice()) v->SetMute(mute);
}

bool AudioSource::Mute() const { return voice_ && voice_->Mute(); }

void AudioSource::SetVolume(float volume) {
  if (AudioVoice* v = Voice()) v->SetVolume(volume);
}

float AudioSource::Volume() const { return voice_ ? voice_->Volume() : 1.0f; }

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning(fmt::format("Audio: the source on {} is not enabled on an active object and does not play", Name()));
    return;
  }
  if (voice_) voice_->Play();
}

void AudioSource::Pause() {
  if (voice_) voice_->Pause();
}

void AudioSource::UnPause() {
  if (voice_ && IsActiveAndEnabled()) voice_->UnPause();
}

void AudioSource::Stop() {
  if (voice_) voice_->Stop();
}

bool AudioSource::IsPlaying() const { return voice_ && voice_->IsPlaying(); }

bool AudioSource::IsPaused() const { return voice_ && voice_->IsPaused(); }

double AudioSource::Time() const { return voice_ ? voice_->Time() : 0.0; }

void AudioSource::OnCreate() { Voice(); }

void AudioSource::OnEnable() {
  if (bPlayOnAwake_) Play();
}

// Stop rewinds, so enabling again does not resume: the clip starts over with bPlayOnAwake_, or
// waits for Play.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() {
  // From here on Voice() makes no new voice, so later setters do nothing.
  bReleased_ = true;
  voice_.reset();
}

}  // namespace eng
