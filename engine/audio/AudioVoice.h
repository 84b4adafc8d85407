#pragma once
/// One playing sound: a clip with play, pause, stop, loop, mute and volume. Main thread only.

#include <memory>
#include <string>

namespace eng {

class AudioClip;
class AudioDevice;

/// Plays one clip at a time on an `AudioDevice`. On an OpenAL device it owns one source and
/// binds the device's shared buffer of the clip; on the silent device (or when OpenAL has no
/// source left for it) the same behaviour comes from the device's game-time clock: a clip of
/// length L started at game time t plays until t + L unless it loops, and pausing holds the
/// position. `Play` of a clip already set allocates nothing.
class AudioVoice {
 public:
  /// A voice on `device`, with no clip. The device must outlive it or detach it by closing.
  explicit AudioVoice(AudioDevice& device);
  /// Frees the voice's OpenAL source; the shared clip buffer stays with the device.
  ~AudioVoice();
  AudioVoice(const AudioVoice&) = delete;
  AudioVoice& operator=(const AudioVoice&) = delete;

  /// Stops the voice and makes `clip` the one it plays (none to clear). Uploads the clip to
  /// the device the first time any voice of that device uses it.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  /// The current clip, or null.
  const AudioClip* Clip() const { return clip_.get(); }
  /// The current clip's name; empty when there is none.
  const std::string& ClipName() const;

  /// Starts the clip from its beginning, also when it was playing or paused.
  void Play();
  /// Holds a playing voice at its position; does nothing to a stopped one.
  void Pause();
  /// Resumes a paused voice from where it was held; does nothing otherwise.
  void UnPause();
  /// Stops the voice and returns it to the start of the clip.
  void Stop();

  /// Whether the clip starts over when it ends; may change while playing.
  void SetLoop(bool loop);
  /// True when the clip loops.
  bool Loop() const { return loop_; }
  /// Silences the voice without stopping it; kept across plays.
  void SetMute(bool mute);
  /// True when muted.
  bool Mute() const { return mute_; }
  /// Sets the volume, clamped to [0, 1] (NaN counts as 0); kept across plays.
  void SetVolume(float volume);
  /// The volume in [0, 1].
  float Volume() const { return volume_; }

  /// True from `Play` until the clip ends (never, when looping), or the voice is stopped or paused.
  bool IsPlaying() const;
  /// True while paused.
  bool IsPaused() const;
  /// Position in the clip in seconds; 0 when stopped or ended.
  double Time() const;

 private:
  friend class AudioDevice;
  enum class ClockState { Stopped, Playing, Paused };

  // Called by a closing device: frees the source and leaves the voice inert.
  void DetachFromDevice();
  // True when the game-time clock rather than an OpenAL source drives this voice.
  bool UsesClock() const { return source_ == 0 || buffer_ == 0; }
  // True when a non-looping clip started on the clock has run past its end.
  bool ClockEnded() const;
  // Turns a clock voice whose clip has ended into a stopped one.
  void SettleClock();
  int SourceState() const;
  void ApplyGain();

  AudioDevice* device_;
  std::shared_ptr<const AudioClip> clip_;
  unsigned source_ = 0;
  unsigned buffer_ = 0;
  ClockState clockState_ = ClockState::Stopped;
  double clockStart_ = 0;  // game time at which the clip's position was 0
  double clockHeld_ = 0;   // position held while paused
  bool loop_ = false;
  bool mute_ = false;
  float volume_ = 1.0f;
};

}  // namespace eng
