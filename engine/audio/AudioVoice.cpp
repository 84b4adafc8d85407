/*
 * Plays a clip through an OpenAL source, or imitates one by comparing the device's game time with
 * a start time. UsesClock() picks the path: the clock serves whenever the source or the buffer is
 * 0. Nothing ticks a clock voice, so a clip that ran out still reads Playing in clockState_ until
 * SettleClock; queries therefore test ClockEnded. Once the device detaches the voice, device_ is
 * null and playback calls do nothing.
 */
#include "engine/audio/AudioVoice.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace eng {
namespace {

const std::string kNoName;

}  // namespace

AudioVoice::AudioVoice(AudioDevice& device) : device_(&device) {
  device.Attach(this);
  source_ = device.NewSource();
}

AudioVoice::~AudioVoice() {
  if (!device_) return;
  device_->DeleteSource(source_);
  device_->Detach(this);
}

void AudioVoice::DetachFromDevice() {
  device_->DeleteSource(source_);
  device_->Detach(this);
  device_ = nullptr;
  source_ = 0;
  buffer_ = 0;
  clockState_ = ClockState::Stopped;
}

const std::string& AudioVoice::ClipName() const { return clip_ ? clip_->Name() : kNoName; }

void AudioVoice::SetClip(std::shared_ptr<const AudioClip> clip) {
  // Stop must run while buffer_ still belongs to the old clip, as UsesClock() depends on it, and
  // OpenAL rejects a buffer change on a playing or paused source.
  Stop();
  clip_ = std::move(clip);
  if (!device_ || source_ == 0) return;
  buffer_ = clip_ ? device_->BufferFor(*clip_) : 0;
  device_->MakeCurrent();
  alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
}

void AudioVoice::Play() {
  if (!device_) return;
  // An empty clip has nothing to play: it ends the moment it starts.
  const bool playable = clip_ && clip_->Frames() > 0;
  if (UsesClock()) {
    clockState_ = playable ? ClockState::Playing : ClockState::Stopped;
    clockStart_ = device_->GameTime();
    return;
  }
  device_->MakeCurrent();
  // Without the stop, alSourcePlay would resume a paused source where it was held instead of
  // restarting it.
  alSourceStop(source_);
  if (playable) alSourcePlay(source_);
}

void AudioVoice::Pause() {
  if (!device_) return;
  if (UsesClock()) {
    // An ended clip still marked Playing would otherwise become paused at 0, and UnPause would
    // play it again.
    SettleClock();
    if (clockState_ != ClockState::Playing) return;
    clockHeld_ = Time();
    clockState_ = ClockState::Paused;
    return;
  }
  if (SourceState() == AL_PLAYING) alSourcePause(source_);
}

void AudioVoice::UnPause() {
  if (!device_) return;
  if (UsesClock()) {
    if (clockState_ != ClockState::Paused) return;
    // Moves the start so that the pause does not count: a clip held at 0.5 s and resumed at game
    // time 14 gets start 13.5, so a 2 s clip ends at 15.5.
    clockStart_ = device_->GameTime() - clockHeld_;
    clockState_ = ClockState::Playing;
    return;
  }
  if (SourceState() == AL_PAUSED) alSourcePlay(source_);
}

void AudioVoice::Stop() {
  if (!device_) return;
  clockState_ = ClockState::Stopped;
  if (UsesClock()) return;
  device_->MakeCurrent();
  alSourceStop(source_);
}

void AudioVoice::SetLoop(bool loop) {
  if (device_ && UsesClock()) {
    // A clip that already ran out stays ended; one still running keeps its place in the clip
    // rather than jumping to wherever the unwrapped clock would put it.
    SettleClock();
    if (clockState_ == ClockState::Playing) {
      // Read before loop_ changes, since Time() wraps only while looping. A 2 s loop started at 10
      // is at position 1 when game time is 15; the start becomes 14, so with looping off it ends
      // at 16 rather than at once.
      const double position = Time();
      loop_ = loop;
      clockStart_ = device_->GameTime() - position;
      return;
    }
  }
  loop_ = loop;
  if (device_ && source_ != 0) {
    device_->MakeCurrent();
    alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  }
}

void AudioVoice::SetMute(bool mute) {
  mute_ = mute;
  ApplyGain();
}

void AudioVoice::SetVolume(float volume) {
  // NaN needs its own test because std::clamp would pass it through.
  volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
  ApplyGain();
}

bool AudioVoice::IsPlaying() const {
  if (!device_) return false;
  if (UsesClock()) return clockState_ == ClockState::Playing && !ClockEnded();
  return SourceState() == AL_PLAYING;
}

bool AudioVoice::IsPaused() const {
  if (!device_) return false;
  if (UsesClock()) return clockState_ == ClockState::Paused;
  return SourceState() == AL_PAUSED;
}

double AudioVoice::Time() const {
  if (!device_ || !clip_) return 0;
  if (UsesClock()) {
    switch (clockState_) {
      case ClockState::Stopped: return 0;
      case ClockState::Paused: return clockHeld_;
      case ClockState::Playing: break;
    }
    if (ClockEnded()) return 0;
    const double position = device_->GameTime() - clockStart_;
    const double length = clip_->Length();
    return loop_ && length > 0 ? std::fmod(position, length) : position;
  }
  const int state = SourceState();
  if (state != AL_PLAYING && state != AL_PAUSED) return 0;
  ALfloat seconds = 0;
  alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
  return seconds;
}

bool AudioVoice::ClockEnded() const {
  return clockState_ == ClockState::Playing && !loop_ &&
         (!clip_ || device_->GameTime() - clockStart_ >= clip_->Length());
}

void AudioVoice::SettleClock() {
  if (ClockEnded()) clockState_ = ClockState::Stopped;
}

int AudioVoice::SourceState() const {
  device_->MakeCurrent();
  ALint state = AL_INITIAL;
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  return state;
}

void AudioVoice::ApplyGain() {
  if (!device_ || source_ == 0) return;
  device_->MakeCurrent();
  // Muting leaves volume_ alone, so unmuting brings the old level back.
  alSourcef(source_, AL_GAIN, mute_ ? 0.0f : volume_);
}

}  // namespace eng
