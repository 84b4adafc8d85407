#pragma once
/// The audio output: an OpenAL device, an in-memory loopback device for tests, or a silent
/// device whose clock follows game time. Main thread only.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace eng {

class AudioClip;
class AudioVoice;

/// How an `AudioDevice` is opened.
enum class AudioMode {
  Real,      ///< The system's default OpenAL device; falls back to `Silent` when it cannot be opened.
  Silent,    ///< No OpenAL at all: voices run on the game-time clock (headless runs, CI).
  Loopback,  ///< OpenAL rendering into memory on demand (`RenderLoopback`); falls back to `Silent`.
};

/// An open audio output. Voices are made on a device and must not be used from other threads.
/// Destroying the device detaches its voices, which then stay silent and never play.
class AudioDevice {
 public:
  /// Output rate of the loopback device, in frames per second.
  static constexpr int kLoopbackRate = 44100;
  /// Output channels of the loopback device (interleaved stereo).
  static constexpr int kLoopbackChannels = 2;

  /// Opens a device in `mode`. `Real` and `Loopback` fall back to `Silent` with a warning when
  /// OpenAL cannot give them; `Mode()` tells what was opened. Never fails.
  [[nodiscard]] static std::unique_ptr<AudioDevice> Open(AudioMode mode);
  /// True when this OpenAL offers rendering into memory (`ALC_SOFT_loopback`).
  static bool LoopbackAvailable();

  /// Detaches every voice, then frees the buffers and closes OpenAL.
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  /// The mode actually opened.
  AudioMode Mode() const { return mode_; }
  /// True when voices run on the game-time clock rather than through OpenAL.
  bool IsSilent() const { return mode_ == AudioMode::Silent; }
  /// Advances the game-time clock by `dt` seconds (negative or non-finite steps are ignored).
  /// Called once per frame by the frame loop.
  void Update(double dt);
  /// Seconds of game time passed through `Update` since the device opened.
  double GameTime() const { return gameTime_; }

  /// Renders `frames` frames of interleaved 16-bit stereo at `kLoopbackRate` and returns them;
  /// empty when the device is not a loopback device.
  std::vector<std::int16_t> RenderLoopback(int frames);

 private:
  friend class AudioVoice;
  struct Al;

  AudioDevice(AudioMode mode, std::unique_ptr<Al> al);

  // Makes this device's OpenAL context current; cheap when it already is.
  void MakeCurrent();
  // The OpenAL buffer holding `clip`, made on first use and shared by every voice; 0 on failure.
  unsigned BufferFor(const AudioClip& clip);
  // A new OpenAL source, or 0 when none can be had (the voice then runs on the game clock).
  unsigned NewSource();
  void DeleteSource(unsigned source);
  void Attach(AudioVoice* voice);
  void Detach(AudioVoice* voice);

  AudioMode mode_;
  std::unique_ptr<Al> al_;
  double gameTime_ = 0;
  std::unordered_map<std::uint64_t, unsigned> buffers_;
  std::vector<AudioVoice*> voices_;
};

}  // namespace eng
