/*
 * Builds WAV data byte by byte in memory or saves it to a temporary folder, then checks what
 * AudioClip reads back or why it refuses. MakeWav gives a good file with a fixed layout, and most
 * rejection cases overwrite a field of it at a known offset, so that the error message can be
 * matched by a fragment. The remaining tests cover the round trip through a file, a save that
 * fails at its last step, and the buffer identity that copies of a clip share.
 */
#include "engine/audio/AudioClip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/FileUtil.h"
#include "tests/common/TempDir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// WAV numbers are little-endian, so the low byte goes first: 0x1234 is stored as 34 12.
void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}

// Copies exactly four characters, which is why the tag "fmt " is written with its trailing space.
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// Overwrites four bytes in place without growing the vector, so at + 4 must not exceed its size.
void SetU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
}

void SetU16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t v) {
  bytes[at] = static_cast<std::uint8_t>(v & 0xFF);
  bytes[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A well-formed file: header, fmt at byte 12 (body at 20), an odd-sized "LIST" chunk with its
// pad byte, then data. Offsets below refer to this layout.
constexpr std::size_t kFmtBody = 20;
// 12 bytes of RIFF header, 8 of fmt chunk header and 16 of fmt body come first: 12 + 8 + 16 = 36.
constexpr std::size_t kListAt = 36;
// Chunk header, three bytes of body and one pad byte: 36 + 12 = 48. The size field of the data
// chunk follows its tag, at 52.
constexpr std::size_t kDataAt = kListAt + 8 + 3 + 1;

// The payload goes in unchecked and may end in a partial frame, which one of the rejection cases
// relies on.
std::vector<std::uint8_t> MakeWav(std::uint16_t channels, std::uint16_t bits, std::uint32_t rate,
                                  const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> out;
  PutTag(out, "RIFF");
  PutU32(out, 0);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutU32(out, 16);
  PutU16(out, 1);
  PutU16(out, channels);
  PutU32(out, rate);
  // Bytes per second, then bytes per frame: 44100 Hz stereo with 16 bits gives 176400 and 4.
  PutU32(out, rate * channels * bits / 8);
  PutU16(out, static_cast<std::uint16_t>(channels * bits / 8));
  PutU16(out, bits);
  PutTag(out, "LIST");
  PutU32(out, 3);
  // The declared size of 3 leaves out the pad byte, so a reader that does not skip the pad looks
  // for the next tag one byte too early.
  out.insert(out.end(), {'a', 'b', 'c', 0});
  PutTag(out, "data");
  PutU32(out, static_cast<std::uint32_t>(payload.size()));
  out.insert(out.end(), payload.begin(), payload.end());
  // The RIFF size counts everything after its own tag and size field, and is known only now; the 0
  // written at the start held its place.
  SetU32(out, 4, static_cast<std::uint32_t>(out.size() - 8));
  return out;
}

std::vector<std::uint8_t> Pcm16(const std::vector<std::int16_t>& samples) {
  std::vector<std::uint8_t> out;
  for (std::int16_t s : samples) PutU16(out, static_cast<std::uint16_t>(s));
  return out;
}

TEST(AudioClipWav, SaveThenLoadKeepsSamplesRateChannelsAndNamesClipAfterFile) {
  wftest::TempDir dir;
  struct Case {
    int channels;
    int rate;
  };
  for (const Case c : {Case{1, 22050}, Case{2, 44100}}) {
    SCOPED_TRACE(c.channels);
    std::vector<std::int16_t> samples;
    // Jumps through the 16-bit range and wraps, so negative and large values occur without a
    // random source: i = 0 gives -32768, and i = 9 gives 71271 % 65536 - 32768 = -27033.
    for (int i = 0; i < 2000; ++i) samples.push_back(static_cast<std::int16_t>((i * 7919) % 65536 - 32768));
    const AudioClip clip = AudioClip::FromSamples("anything", c.rate, samples, c.channels);
    const fs::path path = dir.Path() / "fx_button.wav";
    std::string error;
    ASSERT_TRUE(clip.SaveWav(path, error)) << error;
    EXPECT_FALSE(fs::exists(dir.Path() / "fx_button.wav.tmp"));

    const std::optional<AudioClip> loaded = AudioClip::LoadWav(path, error);
    ASSERT_TRUE(loaded) << error;
    // The name comes from the file name without its extension; the "anything" given to FromSamples
    // is not kept in the file.
    EXPECT_EQ(loaded->Name(), "fx_button");
    EXPECT_EQ(loaded->SampleRate(), c.rate);
    EXPECT_EQ(loaded->Channels(), c.channels);
    EXPECT_EQ(loaded->Samples(), samples);
    // Samples are interleaved, so the 2000 values are only 1000 frames in stereo.
    EXPECT_DOUBLE_EQ(loaded->Length(), 2000.0 / c.channels / c.rate);
  }
}

TEST(AudioClipWav, ReadsEightBitUnsignedSamplesAndSkipsUnknownChunks) {
  std::string error;
  const auto clip = AudioClip::ParseWav("beep", MakeWav(1, 8, 8000, {0, 128, 255, 64}), error);
  ASSERT_TRUE(clip) << error;
  // Eight-bit samples are unsigned with silence at 128, so each becomes (s - 128) * 256: 255 gives
  // 127 * 256 = 32512.
  EXPECT_EQ(clip->Samples(), (std::vector<std::int16_t>{-32768, 0, 32512, -16384}));
  EXPECT_DOUBLE_EQ(clip->Length(), 4.0 / 8000);
}

TEST(AudioClipWav, ReadsExtensibleHeaderWithPcmSubFormat) {
  std::vector<std::uint8_t> out;
  PutTag(out, "RIFF");
  PutU32(out, 0);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  // The 16 basic bytes, the 2-byte extension size and the 22 bytes of extension make 40.
  PutU32(out, 40);
  // This tag says only that the header is extensible; the real format stands in the first two
  // bytes of the sub-format below.
  PutU16(out, 0xFFFE);
  PutU16(out, 2);
  PutU32(out, 48000);
  PutU32(out, 48000 * 4);
  PutU16(out, 4);
  PutU16(out, 16);
  PutU16(out, 22);      // extension size
  PutU16(out, 16);      // valid bits
  PutU32(out, 3);       // channel mask
  PutU16(out, 1);       // sub-format: PCM, then the rest of the GUID
  out.insert(out.end(), {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
  PutTag(out, "data");
  PutU32(out, 8);
  const auto payload = Pcm16({1, -1, 300, -300});
  out.insert(out.end(), payload.begin(), payload.end());
  SetU32(out, 4, static_cast<std::uint32_t>(out.size() - 8));

  std::string error;
  const auto clip = AudioClip::ParseWav("wide", out, error);
  ASSERT_TRUE(clip) << error;
  EXPECT_EQ(clip->Channels(), 2);
  EXPECT_EQ(clip->Frames(), 2u);
}

TEST(AudioClipWav, RejectsMalformedFilesWithAClearError) {
  using Bytes = std::vector<std::uint8_t>;
  const auto good = [] { return MakeWav(2, 16, 44100, Pcm16({1, 2, 3, 4, 5, 6})); };
  // The good file with one change.
  const auto patched = [&good](const auto& change) {
    Bytes b = good();
    change(b);
    return b;
  };
  const auto u16 = [&](std::size_t at, std::uint16_t v) { return patched([&](Bytes& b) { SetU16(b, at, v); }); };
  const auto u32 = [&](std::size_t at, std::uint32_t v) { return patched([&](Bytes& b) { SetU32(b, at, v); }); };
  const auto text = [&](std::size_t at, std::string_view t) {
    // Only the characters given are overwritten: "A" at 8 turns "WAVE" into "AAVE", and "fmx" at
    // 12 leaves the space of "fmt " in place.
    return patched([&](Bytes& b) { std::copy(t.begin(), t.end(), b.begin() + static_cast<std::ptrdiff_t>(at)); });
  };
  struct Case {
    const char* what;
    Bytes bytes;
    const char* fragment;
  };
  // Offsets from kFmtBody select a header field: + 2 channels, + 4 sample rate, + 12 block align,
  // + 14 bits per sample. The size 0xFFFFFFFF would wrap if added to an offset in 32 bits. The
  // partial frame has a valid header but 6 bytes of payload, one and a half frames of 4 bytes.
  const Case cases[] = {
      {"empty file", {}, "too short"},
      {"bad RIFF tag", text(0, "RIFX"), "not a RIFF file"},
      {"bad WAVE tag", text(8, "A"), "not a WAVE file"},
      {"file cut short", patched([](Bytes& b) { b.resize(b.size() - 5); }), "truncated"},
      {"data chunk longer than the file", u32(kDataAt + 4, 1000), "chunk \"data\""},
      {"huge chunk size", u32(kListAt + 4, 0xFFFFFFFFu), "declares 4294967295 bytes"},
      {"fmt chunk too short", u32(16, 8), "fmt chunk is 8 bytes"},
      {"float samples", u16(kFmtBody, 3), "unsupported format tag 3"},
      {"24-bit samples", u16(kFmtBody + 14, 24), "unsupported sample size of 24 bits"},
      {"six channels", u16(kFmtBody + 2, 6), "unsupported channel count 6"},
      {"zero sample rate", u32(kFmtBody + 4, 0), "invalid sample rate 0"},
      {"block align mismatch", u16(kFmtBody + 12, 3), "block align 3"},
      {"no data chunk", text(kDataAt, "datx"), "no data chunk"},
      {"no fmt chunk", text(12, "fmx"), "no fmt chunk"},
      {"partial frame", MakeWav(2, 16, 44100, {1, 2, 3, 4, 5, 6}), "not a whole number of 4-byte frames"},
  };

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(AudioClip::ParseWav("x", c.bytes, error));
    EXPECT_NE(error.find(c.fragment), std::string::npos) << error;
  }
}

TEST(AudioClipWav, EveryTruncationOfAValidFileIsRejected) {
  const auto whole = MakeWav(1, 16, 11025, Pcm16({10, 20, 30, 40, 50}));
  // Stops one byte short of the whole file. Cuts on a chunk boundary are included, such as size
  // 36, where all the chunks present are complete but data is absent.
  for (std::size_t size = 0; size < whole.size(); ++size) {
    SCOPED_TRACE(size);
    std::string error;
    const std::vector<std::uint8_t> prefix(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    EXPECT_FALSE(AudioClip::ParseWav("x", prefix, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(AudioClipWav, LoadErrorsNameTheFile) {
  wftest::TempDir dir;
  std::string error;
  EXPECT_FALSE(AudioClip::LoadWav(dir.Path() / "missing.wav", error));
  EXPECT_NE(error.find("missing.wav: cannot open"), std::string::npos) << error;

  const fs::path bad = dir.Path() / "bad.wav";
  std::ofstream(bad, std::ios::binary) << "not a wave file at all";
  EXPECT_FALSE(AudioClip::LoadWav(bad, error));
  EXPECT_NE(error.find("bad.wav: "), std::string::npos) << error;
}

TEST(AudioClipWav, FailedSaveLeavesTheExistingFileIntact) {
  wftest::TempDir dir;
  const fs::path path = dir.Path() / "keep.wav";
  std::string error;
  ASSERT_TRUE(AudioClip::FromSamples("keep", 8000, {1, 2, 3}).SaveWav(path, error)) << error;
  const auto before = fs::file_size(path);
  // The new file is written in full, then the rename over the old one fails.
  ScopedFileFaults faults(FileFaults{.bFailRename = true});
  // This clip has 100 samples against the 3 saved before, so a replaced file would show in its
  // size.
  EXPECT_FALSE(AudioClip::FromSamples("keep", 8000, std::vector<std::int16_t>(100)).SaveWav(path, error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(fs::file_size(path), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1)
      << "the temporary file is removed";
}

TEST(AudioClipWav, CopiesShareTheBufferIdentityAndMovedFromClipsDoNot) {
  AudioClip a = AudioClip::FromSamples("a", 8000, {1, 2});
  const AudioClip copy = a;
  EXPECT_EQ(copy.Id(), a.Id());
  const AudioClip moved = std::move(a);
  // Compared with the copy, which still holds the id that a had before the move.
  EXPECT_EQ(moved.Id(), copy.Id());
  EXPECT_NE(a.Id(), moved.Id());  // NOLINT: AudioClip defines its moved-from state
  // Equal contents do not make equal ids: each call of FromSamples here yields an identity of its
  // own.
  EXPECT_EQ(AudioClip::FromSamples("b", 8000, {1, 2}).Id() == copy.Id(), false);
}

}  // namespace
}  // namespace eng
