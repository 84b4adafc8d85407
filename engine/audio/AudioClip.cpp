/*
 * Reads and writes WAV files and holds their sound as 16-bit samples, interleaved when stereo.
 * LoadWav reads the file and hands its bytes to ParseWav, which checks the header, walks the
 * chunks, validates the format and converts the samples before FromSamples builds the clip.
 * SaveWav goes the other way and writes 16-bit PCM whatever the source was. Failures come back as
 * an empty result or false, with the reason in the error string. Each clip also carries an id that
 * follows its samples when the clip is moved.
 */
#include "engine/audio/AudioClip.h"

#include <atomic>
#include <cassert>
#include <limits>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "engine/core/FileUtil.h"

namespace eng {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::uint32_t kMaxSampleRate = 768000;
// A plain PCM header takes 16 bytes. The extensible form takes 40, which includes the sub-format
// GUID.
constexpr std::size_t kFmtMinSize = 16;
constexpr std::size_t kFmtExtensibleSize = 40;

// WAV numbers are stored lowest byte first: the bytes 0x44 0xAC give 0xAC44, or 44100.
std::uint16_t ReadU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t ReadU32(const std::uint8_t* p) {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// The array size of 5 is four characters plus the terminator, so a tag literal of another length
// does not compile.
bool TagIs(const std::uint8_t* p, const char (&tag)[5]) {
  return p[0] == static_cast<std::uint8_t>(tag[0]) && p[1] == static_cast<std::uint8_t>(tag[1]) &&
         p[2] == static_cast<std::uint8_t>(tag[2]) && p[3] == static_cast<std::uint8_t>(tag[3]);
}

// Chunk ids come from the file: print them without control bytes.
std::string Printable(const std::uint8_t* p) {
  std::string s(4, '?');
  for (int i = 0; i < 4; ++i) {
    if (p[i] >= 0x20 && p[i] < 0x7F) s[static_cast<std::size_t>(i)] = static_cast<char>(p[i]);
  }
  return s;
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

struct WavFormat {
  std::uint16_t formatTag = 0;
  std::uint16_t channels = 0;
  std::uint32_t sampleRate = 0;
  std::uint16_t blockAlign = 0;
  std::uint16_t bitsPerSample = 0;
};

// Reads a "fmt " chunk body of `size` bytes; extensible headers resolve to their sub-format.
bool ReadFormat(const std::uint8_t* p, std::size_t size, WavFormat& format, std::string& error) {
  if (size < kFmtMinSize) {
    error = fmt::format("fmt chunk is {} bytes, fewer than the {} a PCM header needs", size, kFmtMinSize);
    return false;
  }
  // The last field read here ends at byte 16, which the size check above covers. The byte rate at
  // offset 8 is skipped, as nothing here uses it.
  format.formatTag = ReadU16(p);
  format.channels = ReadU16(p + 2);
  format.sampleRate = ReadU32(p + 4);
  format.blockAlign = ReadU16(p + 12);
  format.bitsPerSample = ReadU16(p + 14);
  if (format.formatTag == kFormatExtensible) {
    if (size < kFmtExtensibleSize) {
      error = fmt::format("extensible fmt chunk is {} bytes, fewer than {}", size, kFmtExtensibleSize);
      return false;
    }
    // The sub-format GUID starts with the plain format tag.
    format.formatTag = ReadU16(p + 24);
  }
  return true;
}

// Runs on the resolved tag, so an extensible header holding integer PCM passes like a plain one.
// Passing also guarantees a block align of 1, 2 or 4, which ParseWav relies on when it divides by
// it.
bool CheckFormat(const WavFormat& format, std::string& error) {
  if (format.formatTag != kFormatPcm) {
    error = fmt::format("unsupported format tag {} (only integer PCM is read)", format.formatTag);
    return false;
  }
  if (format.channels != 1 && format.channels != 2) {
    error = fmt::format("unsupported channel count {} (mono or stereo only)", format.channels);
    return false;
  }
  if (format.bitsPerSample != 8 && format.bitsPerSample != 16) {
    error = fmt::format("unsupported sample size of {} bits (8 or 16 only)", format.bitsPerSample);
    return false;
  }
  if (format.sampleRate == 0 || format.sampleRate > kMaxSampleRate) {
    error = fmt::format("invalid sample rate {}", format.sampleRate);
    return false;
  }
  // Bytes per frame: 16-bit stereo gives 2 * (16 / 8) = 4.
  const unsigned expectedAlign = format.channels * (format.bitsPerSample / 8u);
  if (format.blockAlign != expectedAlign) {
    error = fmt::format("block align {} does not match {} channel(s) of {} bits", format.blockAlign, format.channels,
                        format.bitsPerSample);
    return false;
  }
  return true;
}

}  // namespace

std::uint64_t AudioClip::NextId() {
  static std::atomic<std::uint64_t> next{1};
  // Ids start at 1. The atomic counter keeps them distinct across threads, and relaxed order is
  // enough because no other data is published through it.
  return next.fetch_add(1, std::memory_order_relaxed);
}

AudioClip::AudioClip() : id_(NextId()) {}

// The id moves along with the samples and the source takes a new one, so two live clips do not end
// up sharing an id after a move. Clearing the source's samples makes sure it is left empty.
AudioClip::AudioClip(AudioClip&& other) noexcept
    : name_(std::move(other.name_)),
      samples_(std::move(other.samples_)),
      sampleRate_(other.sampleRate_),
      channels_(other.channels_),
      id_(std::exchange(other.id_, NextId())) {
  other.samples_.clear();
}

AudioClip& AudioClip::operator=(AudioClip&& other) noexcept {
  // Without this test, moving a clip onto itself would clear its own samples.
  if (this != &other) {
    name_ = std::move(other.name_);
    samples_ = std::move(other.samples_);
    other.samples_.clear();
    sampleRate_ = other.sampleRate_;
    channels_ = other.channels_;
    id_ = std::exchange(other.id_, NextId());
  }
  return *this;
}

AudioClip AudioClip::FromSamples(std::string name, int sampleRate, std::vector<std::int16_t> samples, int channels) {
  assert(sampleRate > 0 && "sample rate must be positive");
  assert((channels == 1 || channels == 2) && "clips are mono or stereo");
  AudioClip clip;
  clip.name_ = std::move(name);
  // Asserts vanish in release builds, so bad arguments are also forced into range here. A rate of
  // at least 1 keeps Length from dividing by zero.
  clip.sampleRate_ = sampleRate > 0 ? sampleRate : 1;
  clip.channels_ = channels == 2 ? 2 : 1;
  // Drops an incomplete last frame: 5 stereo samples become 4, while mono is left as it is.
  samples.resize(samples.size() - samples.size() % static_cast<std::size_t>(clip.channels_));
  clip.samples_ = std::move(samples);
  return clip;
}

double AudioClip::Length() const { return static_cast<double>(Frames()) / static_cast<double>(sampleRate_); }

std::optional<AudioClip> AudioClip::LoadWav(const std::filesystem::path& path, std::string& error) {
  const std::optional<std::string> bytes = ReadTextFile(path);
  if (!bytes) {
    error = fmt::format("{}: cannot open or read the file", path.string());
    return std::nullopt;
  }
  // The clip is named after the file without its extension, so "saw.wav" becomes "saw". The bytes
  // are viewed as unsigned so that values above 127 do not turn negative.
  std::optional<AudioClip> clip = ParseWav(
      path.stem().string(), std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()), error);
  if (!clip) error = fmt::format("{}: {}", path.string(), error);
  return clip;
}

std::optional<AudioClip> AudioClip::ParseWav(std::string name, std::span<const std::uint8_t> bytes,
                                             std::string& error) {
  const std::uint8_t* data = bytes.data();
  const std::uint64_t size = bytes.size();
  // The header is 12 bytes: the RIFF tag, a 4-byte size and the WAVE tag. Checking this first
  // makes the fixed reads below stay inside the data.
  if (size < 12) {
    error = fmt::format("{} bytes is too short for a RIFF/WAVE header", size);
    return std::nullopt;
  }
  if (!TagIs(data, "RIFF")) {
    error = "not a RIFF file (no \"RIFF\" tag at the start)";
    return std::nullopt;
  }
  if (!TagIs(data + 8, "WAVE")) {
    error = "not a WAVE file (no \"WAVE\" tag after the RIFF header)";
    return std::nullopt;
  }
  // Bytes after the RIFF body (appended tags and the like) are ignored; a body that claims more
  // than the file holds means the file was cut short.
  const std::uint64_t riffEnd = 8 + static_cast<std::uint64_t>(ReadU32(data + 4));
  // The declared size leaves out the 8 bytes of the tag and the size field itself: a 44-byte file
  // declares 36. The sum is 64-bit, so a huge declared size cannot wrap round and pass.
  if (riffEnd > size) {
    error = fmt::format("file is truncated: the RIFF header declares {} bytes but the file has {}", riffEnd, size);
    return std::nullopt;
  }

  std::optional<WavFormat> format;
  const std::uint8_t* samples = nullptr;
  std::uint64_t sampleBytes = 0;
  bool haveData = false;
  std::uint64_t pos = 12;
  // Goes on while a whole 8-byte chunk header fits, which also keeps the subtraction for the bytes
  // left from going below zero. Chunks other than the format and the data are stepped over.
  while (pos + 8 <= riffEnd) {
    const std::uint8_t* chunk = data + pos;
    const std::uint64_t chunkSize = ReadU32(chunk + 4);
    const std::uint64_t left = riffEnd - pos - 8;
    if (chunkSize > left) {
      error = fmt::format("chunk \"{}\" at byte {} declares {} bytes but only {} remain", Printable(chunk), pos,
                          chunkSize, left);
      return std::nullopt;
    }
    if (TagIs(chunk, "fmt ")) {
      if (format) {
        error = "more than one fmt chunk";
        return std::nullopt;
      }
      WavFormat f;
      if (!ReadFormat(chunk + 8, static_cast<std::size_t>(chunkSize), f, error)) return std::nullopt;
      format = f;
    } else if (TagIs(chunk, "data")) {
      if (haveData) {
        error = "more than one data chunk";
        return std::nullopt;
      }
      haveData = true;
      // Only the position is noted, because the format chunk may come later; conversion waits
      // until the walk is over.
      samples = chunk + 8;
      sampleBytes = chunkSize;
    }
    // Chunks are padded to an even size; the pad byte of the last chunk may be missing.
    pos += 8 + chunkSize + (chunkSize & 1u);
  }
  if (!format) {
    error = "no fmt chunk";
    return std::nullopt;
  }
  if (!haveData) {
    error = "no data chunk";
    return std::nullopt;
  }
  if (!CheckFormat(*format, error)) return std::nullopt;
  // A partial frame is refused here, so FromSamples has nothing to trim from a parsed file.
  if (sampleBytes % format->blockAlign != 0) {
    error = fmt::format("data chunk of {} bytes is not a whole number of {}-byte frames", sampleBytes,
                        format->blockAlign);
    return std::nullopt;
  }

  std::vector<std::int16_t> pcm;
  if (format->bitsPerSample == 16) {
    pcm.resize(static_cast<std::size_t>(sampleBytes / 2));
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>(ReadU16(samples + 2 * i));
  } else {
    // 8-bit WAV samples are unsigned around 128.
    pcm.resize(static_cast<std::size_t>(sampleBytes));
    // Shifts the range to centre on zero and scales it to 16 bits: 0 becomes -32768, 128 becomes 0
    // and 255 becomes 32512.
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<std::int16_t>((samples[i] - 128) * 256);
  }
  return FromSamples(std::move(name), static_cast<int>(format->sampleRate), std::move(pcm), format->channels);
}

bool AudioClip::SaveWav(const std::filesystem::path& path, std::string& error) const {
  const std::uint64_t dataBytes = static_cast<std::uint64_t>(samples_.size()) * 2;
  // The RIFF size is a 32-bit field and counts 36 bytes besides the samples: 4 for the WAVE tag,
  // 24 for the format chunk and 8 for the data chunk's header.
  if (dataBytes > std::numeric_limits<std::uint32_t>::max() - 36) {
    error = fmt::format("{}: {} bytes of samples do not fit in a WAV file", path.string(), dataBytes);
    return false;
  }
  std::vector<std::uint8_t> out;
  out.reserve(static_cast<std::size_t>(44 + dataBytes));
  PutTag(out, "RIFF");
  PutU32(out, static_cast<std::uint32_t>(36 + dataBytes));
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, kFormatPcm);
  PutU16(out, static_cast<std::uint16_t>(channels_));
  PutU32(out, static_cast<std::uint32_t>(sampleRate_));
  // Bytes per second, then bytes per frame below: 48000 Hz stereo gives 192000 and 4.
  PutU32(out, static_cast<std::uint32_t>(sampleRate_ * channels_ * 2));
  PutU16(out, static_cast<std::uint16_t>(channels_ * 2));
  PutU16(out, 16);
  PutTag(out, "data");
  PutU32(out, static_cast<std::uint32_t>(dataBytes));
  // The cast keeps the bit pattern, so -1 is written as 0xFFFF and ReadU16 brings it back as -1.
  // Two bytes per sample keep the chunk even, so no pad byte is needed.
  for (std::int16_t s : samples_) PutU16(out, static_cast<std::uint16_t>(s));

  std::string why;
  if (!WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(out.data()), out.size()), &why)) {
    error = std::move(why);
    return false;
  }
  return true;
}

}  // namespace eng
