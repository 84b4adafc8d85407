#pragma once
/// A named piece of 16-bit PCM sound (mono or stereo) and its WAV file reading and writing.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace eng {

/// An immutable named sound: interleaved 16-bit samples, a channel count (1 or 2) and a sample
/// rate. Devices cache their playback buffer by `Id()`, which stays the same for copies
/// (they hold the same samples) and is new for every clip made from samples or a file.
class AudioClip {
 public:
  /// An empty, silent mono clip with no name.
  AudioClip();
  /// Copies share the samples' identity, so they share a device buffer.
  AudioClip(const AudioClip&) = default;
  /// Copies share the samples' identity, so they share a device buffer.
  AudioClip& operator=(const AudioClip&) = default;
  /// Moves the samples; the emptied source gets a fresh id so it never aliases the buffer.
  AudioClip(AudioClip&& other) noexcept;
  /// Moves the samples; the emptied source gets a fresh id so it never aliases the buffer.
  AudioClip& operator=(AudioClip&& other) noexcept;

  /// A clip from interleaved samples. `channels` must be 1 or 2 and `sampleRate` positive;
  /// a trailing partial frame is dropped.
  [[nodiscard]] static AudioClip FromSamples(std::string name, int sampleRate, std::vector<std::int16_t> samples,
                                             int channels = 1);

  /// Reads a RIFF/WAVE file of 8-bit or 16-bit integer PCM, mono or stereo. The clip is named
  /// after the file without its extension. On failure returns none and sets `error`; a
  /// malformed or truncated file is rejected, never read past its end.
  [[nodiscard]] static std::optional<AudioClip> LoadWav(const std::filesystem::path& path, std::string& error);

  /// Parses a RIFF/WAVE image held in memory; same rules as `LoadWav`.
  [[nodiscard]] static std::optional<AudioClip> ParseWav(std::string name, std::span<const std::uint8_t> bytes,
                                                         std::string& error);

  /// Writes the clip as a 16-bit PCM WAV file through `WriteFileAtomic`, so a failed write leaves
  /// an existing file intact and missing folders are made. Sets `error` on failure.
  [[nodiscard]] bool SaveWav(const std::filesystem::path& path, std::string& error) const;

  /// The clip's name (the sound key the game addresses it by).
  const std::string& Name() const { return name_; }
  /// Interleaved samples, `Channels()` per frame.
  const std::vector<std::int16_t>& Samples() const { return samples_; }
  /// Samples per second of one channel.
  int SampleRate() const { return sampleRate_; }
  /// 1 (mono) or 2 (stereo).
  int Channels() const { return channels_; }
  /// Number of frames (one sample per channel).
  std::size_t Frames() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  /// Length in seconds.
  double Length() const;
  /// Identity of the sample data, shared by copies; used to cache device buffers.
  std::uint64_t Id() const { return id_; }

 private:
  static std::uint64_t NextId();

  std::string name_;
  std::vector<std::int16_t> samples_;
  int sampleRate_ = 44100;
  int channels_ = 1;
  std::uint64_t id_ = 0;
};

}  // namespace eng
