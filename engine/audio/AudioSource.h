#pragma once
/// The component that plays sound on a scene object.

#include <memory>
#include <string_view>

#include "engine/scene/Component.h"

namespace eng {

class AudioClip;
class AudioVoice;

/// Plays one clip on the world's audio device (`AudioSystem`), with loop, mute, volume, pause
/// and stop. It is playing from `Play` until its clip ends (never, when looping), or it is
/// stopped or paused; a muted source is still playing. Disabling or destroying the component
/// (or its object) stops it. On the silent device the same rules run on the game-time clock.
///
/// The voice behind it is made when the component is created (or first configured), so `Play`
/// of a clip that is set allocates nothing: a sound layer can keep a pool of these and start
/// them every frame. Main thread only.
class AudioSource : public Component {
 public:
  AudioSource();
  ~AudioSource() override;

  /// Sets the clip to play (null for none); stops the source.
  void SetClip(std::shared_ptr<const AudioClip> clip);
  /// Sets the clip of that name from the world's clip library; stops the source. False (with an
  /// error logged, and no clip set) when the library has no such clip.
  [[nodiscard]] bool SetClipByName(std::string_view name);
  /// The clip, or null.
  const AudioClip* Clip() const;

  /// Whether the clip starts over when it ends; may change while playing.
  void SetLoop(bool loop);
  bool Loop() const;
  /// Silences the source without stopping it; kept across plays.
  void SetMute(bool mute);
  bool Mute() const;
  /// Sets the volume, held in [0, 1] (NaN counts as 0); kept across plays.
  void SetVolume(float volume);
  float Volume() const;
  /// Whether the source starts playing each time it becomes enabled (default: false).
  void SetPlayOnAwake(bool playOnAwake) { bPlayOnAwake_ = playOnAwake; }
  bool PlayOnAwake() const { return bPlayOnAwake_; }

  /// Starts the clip from its beginning, also when it was playing or paused. A source that is
  /// not enabled on an active object does not play (a warning says so).
  void Play();
  /// Holds a playing source at its position; does nothing to a stopped one.
  void Pause();
  /// Resumes a paused source; does nothing otherwise.
  void UnPause();
  /// Stops the source and rewinds it.
  void Stop();

  /// True from `Play` until the clip ends, or the source is stopped, paused or disabled.
  bool IsPlaying() const;
  /// True while paused.
  bool IsPaused() const;
  /// Position in the clip in seconds; 0 when stopped or ended.
  double Time() const;

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The voice, made on the world's device on first need; null once destroyed.
  AudioVoice* Voice();

  std::unique_ptr<AudioVoice> voice_;
  bool bPlayOnAwake_ = false;
  bool bReleased_ = false;  // destroyed: never make a voice again
};

}  // namespace eng
