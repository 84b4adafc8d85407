/*
 * Checks AudioVoice on the device modes that AudioDevice::Open offers. On the silent device each
 * Update moves the clock by a chosen time, so positions and clip ends can be predicted. On the
 * loopback device the tests render blocks of samples and measure their peak, which shows whether
 * mute, pause and volume reach the output. On the real device only changes of state are checked,
 * since its clock runs by itself. The loopback and real tests are skipped where OpenAL cannot
 * provide the device.
 */
#include "engine/audio/AudioVoice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"

namespace eng {
namespace {

// A clip of `seconds` of a 440 Hz sine at `rate`.
std::shared_ptr<const AudioClip> Tone(double seconds, int rate = 44100, const char* name = "tone") {
  // The product is cut down to whole samples.
  std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    // The amplitude leaves room for two such tones: 2 * 12000 = 24000 still fits in 16 bits, so
    // their sum is not clipped.
    samples[i] = static_cast<std::int16_t>(12000 * std::sin(2 * 3.14159265358979 * 440 * static_cast<double>(i) / rate));
  }
  return std::make_shared<const AudioClip>(AudioClip::FromSamples(name, rate, std::move(samples)));
}

// The result is an int because the magnitude of -32768 does not fit in 16 bits.
int Peak(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

class AudioVoiceSilent : public ::testing::Test {
 protected:
  // Declared before the voice, which is built on it; members are destroyed in reverse order, so
  // the voice goes first.
  std::unique_ptr<AudioDevice> device = AudioDevice::Open(AudioMode::Silent);
  AudioVoice voice{*device};

  void SetUp() override { voice.SetClip(Tone(1.0, 1000, "fx_one_second")); }
};

TEST_F(AudioVoiceSilent, PlaysForTheClipLengthOfGameTimeThenStops) {
  EXPECT_TRUE(device->IsSilent());
  EXPECT_EQ(voice.ClipName(), "fx_one_second");
  EXPECT_FALSE(voice.IsPlaying());
  voice.Play();
  EXPECT_TRUE(voice.IsPlaying());
  device->Update(0.5);
  EXPECT_TRUE(voice.IsPlaying());
  EXPECT_NEAR(voice.Time(), 0.5, 1e-9);
  // The steps lead to 0.99 s and then 1.01 s, one on each side of the end, so rounding cannot
  // decide the result.
  device->Update(0.49);
  EXPECT_TRUE(voice.IsPlaying());
  device->Update(0.02);
  EXPECT_FALSE(voice.IsPlaying());
  EXPECT_EQ(voice.Time(), 0);
}

TEST_F(AudioVoiceSilent, LoopingClipKeepsPlayingAndWrapsItsTime) {
  voice.SetLoop(true);
  voice.Play();
  // A single step spans two whole passes and a quarter, so the time must wrap more than once.
  device->Update(2.25);
  EXPECT_TRUE(voice.IsPlaying());
  EXPECT_NEAR(voice.Time(), 0.25, 1e-9);

  // Ending the loop keeps the place in the current pass: the clip runs out 0.75 s later.
  voice.SetLoop(false);
  device->Update(0.7);
  EXPECT_TRUE(voice.IsPlaying());
  EXPECT_NEAR(voice.Time(), 0.95, 1e-9);
  device->Update(0.1);
  EXPECT_FALSE(voice.IsPlaying());
}

TEST_F(AudioVoiceSilent, PauseHoldsThePositionUntilUnPause) {
  voice.Play();
  device->Update(0.3);
  voice.Pause();
  EXPECT_FALSE(voice.IsPlaying());
  EXPECT_TRUE(voice.IsPaused());
  device->Update(10.0);
  EXPECT_NEAR(voice.Time(), 0.3, 1e-9);

  voice.UnPause();
  EXPECT_TRUE(voice.IsPlaying());
  // 0.3 + 0.65 = 0.95 s, still inside the clip; the next 0.1 s passes its end. The ten seconds of
  // pause count for nothing.
  device->Update(0.65);
  EXPECT_TRUE(voice.IsPlaying());
  EXPECT_NEAR(voice.Time(), 0.95, 1e-9);
  device->Update(0.1);
  EXPECT_FALSE(voice.IsPlaying());
}

TEST_F(AudioVoiceSilent, StopRewindsAndPlayRestartsFromTheBeginning) {
  voice.Play();
  device->Update(0.6);
  voice.Play();
  EXPECT_EQ(voice.Time(), 0);
  device->Update(0.6);
  // 0.6 s into the second play; without the restart it would be 1.2 s and the voice would have
  // stopped.
  EXPECT_TRUE(voice.IsPlaying());

  voice.Stop();
  EXPECT_FALSE(voice.IsPlaying());
  EXPECT_EQ(voice.Time(), 0);
  voice.UnPause();
  EXPECT_FALSE(voice.IsPlaying());
}

// The sound layer pauses and resumes every source of a key, idle ones included: resuming must
// not start sources that were never playing, nor revive a clip that already ended.
TEST_F(AudioVoiceSilent, PauseAndUnPauseLeaveIdleAndEndedVoicesSilent) {
  voice.Pause();
  voice.UnPause();
  EXPECT_FALSE(voice.IsPlaying());

  voice.Play();
  device->Update(1.5);
  voice.Pause();
  // Pausing a clip that has run out does not mark it as paused, so UnPause has nothing to revive.
  EXPECT_FALSE(voice.IsPaused());
  voice.UnPause();
  EXPECT_FALSE(voice.IsPlaying());

  // Turning the loop on after the end does not start the clip again.
  voice.SetLoop(true);
  EXPECT_FALSE(voice.IsPlaying());
}

TEST_F(AudioVoiceSilent, VolumeIsClampedAndMuteAndVolumeSurvivePlays) {
  struct Case {
    float in;
    float out;
  };
  // NaN fails every ordered comparison, so a clamp made only of < and > can let it through; the
  // voice must turn it into 0.
  for (const Case c : {Case{-1.0f, 0.0f}, Case{0.0f, 0.0f}, Case{0.4f, 0.4f}, Case{1.0f, 1.0f}, Case{7.0f, 1.0f},
                       Case{std::numeric_limits<float>::quiet_NaN(), 0.0f}}) {
    SCOPED_TRACE(c.in);
    voice.SetVolume(c.in);
    EXPECT_EQ(voice.Volume(), c.out);
  }
  voice.SetVolume(0.25f);
  voice.SetMute(true);
  voice.Play();
  voice.Stop();
  voice.Play();
  EXPECT_TRUE(voice.Mute());
  EXPECT_EQ(voice.Volume(), 0.25f);
  // Muting silences without stopping.
  EXPECT_TRUE(voice.IsPlaying());
}

TEST_F(AudioVoiceSilent, NoClipOrEmptyClipNeverPlays) {
  voice.SetClip(nullptr);
  EXPECT_EQ(voice.ClipName(), "");
  voice.Play();
  EXPECT_FALSE(voice.IsPlaying());

  voice.SetClip(std::make_shared<const AudioClip>(AudioClip::FromSamples("empty", 8000, {})));
  // With a length of 0 a looping clip would never reach an end and its time could not be wrapped,
  // so Play must refuse it.
  voice.SetLoop(true);
  voice.Play();
  EXPECT_FALSE(voice.IsPlaying());
}

TEST(AudioDevice, GameClockIgnoresNegativeAndNonFiniteSteps) {
  auto device = AudioDevice::Open(AudioMode::Silent);
  device->Update(0.5);
  device->Update(-3.0);
  device->Update(std::numeric_limits<double>::quiet_NaN());
  device->Update(std::numeric_limits<double>::infinity());
  // A negative step would turn the clock back, and NaN or infinity would spoil it for good, since
  // later additions could not bring it back to a finite time.
  EXPECT_DOUBLE_EQ(device->GameTime(), 0.5);
}

TEST(AudioDevice, VoicesOutlivingTheirDeviceStayInert) {
  for (AudioMode mode : {AudioMode::Silent, AudioMode::Loopback}) {
    SCOPED_TRACE(static_cast<int>(mode));
    auto device = AudioDevice::Open(mode);
    auto voice = std::make_unique<AudioVoice>(*device);
    voice->SetClip(Tone(1.0));
    voice->Play();
    // The device goes while the voice is playing, so the calls below must work without it.
    device.reset();
    EXPECT_FALSE(voice->IsPlaying());
    voice->Play();
    voice->SetVolume(0.5f);
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_EQ(voice->Time(), 0);
  }
}

// With ALSOFT_DRIVERS=null (the test environment) the default device opens on OpenAL's null
// output, which runs on a real-time clock.
TEST(AudioDevice, RealDeviceDrivesVoiceStateThroughOpenAl) {
  auto device = AudioDevice::Open(AudioMode::Real);
  // Opening in real mode may yield a silent device instead of failing.
  if (device->IsSilent()) GTEST_SKIP() << "no OpenAL output device here";
  AudioVoice voice(*device);
  // Five seconds are long enough that the real-time clock should not end the clip between the
  // calls below.
  voice.SetClip(Tone(5.0));
  voice.Play();
  EXPECT_TRUE(voice.IsPlaying());
  voice.Pause();
  EXPECT_TRUE(voice.IsPaused());
  EXPECT_FALSE(voice.IsPlaying());
  voice.UnPause();
  EXPECT_TRUE(voice.IsPlaying());
  voice.Stop();
  EXPECT_FALSE(voice.IsPlaying());
  EXPECT_EQ(voice.Time(), 0);
}

class AudioVoiceLoopback : public ::testing::Test {
 protected:
  // Gain changes ramp over one rendered block: render one before judging the output.
  static constexpr int kSettle = 2048;
  static constexpr int kBlock = 4096;

  void SetUp() override {
    device = AudioDevice::Open(AudioMode::Loopback);
    // A skip in SetUp keeps the test body from running, so the tests may use voice without
    // checking it for null.
    if (device->Mode() != AudioMode::Loopback) GTEST_SKIP() << "OpenAL offers no loopback rendering here";
    voice = std::make_unique<AudioVoice>(*device);
    voice->SetClip(Tone(2.0));
  }

  // Throws away one block in which the gain may still be ramping and measures the next. Each call
  // moves a playing voice on by 2048 + 4096 = 6144 frames, so a tone must be long enough, or loop,
  // to last through several calls.
  int SettledPeak() {
    device->RenderLoopback(kSettle);
    return Peak(device->RenderLoopback(kBlock));
  }

  std::unique_ptr<AudioDevice> device;
  std::unique_ptr<AudioVoice> voice;
};

TEST_F(AudioVoiceLoopback, PlayingToneRendersSoundOnBothChannels) {
  EXPECT_EQ(SettledPeak(), 0);
  voice->Play();
  const std::vector<std::int16_t> out = device->RenderLoopback(kBlock);
  ASSERT_EQ(out.size(), static_cast<std::size_t>(kBlock * AudioDevice::kLoopbackChannels));
  int left = 0;
  int right = 0;
  // Left and right samples alternate, so one pass takes two at a time.
  for (std::size_t i = 0; i < out.size(); i += 2) {
    left = std::max(left, std::abs(static_cast<int>(out[i])));
    right = std::max(right, std::abs(static_cast<int>(out[i + 1])));
  }
  EXPECT_GT(left, 1000);
  EXPECT_GT(right, 1000);
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_GT(voice->Time(), 0.0);
}

TEST_F(AudioVoiceLoopback, MutedStoppedAndPausedVoicesRenderSilence) {
  voice->SetMute(true);
  voice->Play();
  EXPECT_EQ(SettledPeak(), 0);
  // The voice counts as playing although its output is zero; muting does not stop it.
  EXPECT_TRUE(voice->IsPlaying());

  voice->SetMute(false);
  EXPECT_GT(SettledPeak(), 1000);

  voice->Pause();
  EXPECT_EQ(SettledPeak(), 0);
  voice->UnPause();
  EXPECT_GT(SettledPeak(), 1000);

  voice->Stop();
  EXPECT_EQ(SettledPeak(), 0);
  EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(AudioVoiceLoopback, VolumeScalesTheOutput) {
  // The loop keeps the tone from running out between the two measurements.
  voice->SetLoop(true);
  voice->Play();
  const int full = SettledPeak();
  voice->SetVolume(0.5f);
  const int half = SettledPeak();
  // Must come before the division below, which needs a peak other than zero.
  ASSERT_GT(full, 1000);
  EXPECT_NEAR(static_cast<double>(half) / full, 0.5, 0.05);
}

TEST_F(AudioVoiceLoopback, ClipEndsAfterItsLengthOfRenderedAudioUnlessLooping) {
  voice->SetClip(Tone(0.1));
  voice->Play();
  // A fifth of a second, twice the length of the clip.
  device->RenderLoopback(AudioDevice::kLoopbackRate / 5);
  EXPECT_FALSE(voice->IsPlaying());
  EXPECT_EQ(SettledPeak(), 0);

  voice->SetLoop(true);
  voice->Play();
  // Half a second is five passes of the 0.1 s clip, so only the loop can keep it playing.
  device->RenderLoopback(AudioDevice::kLoopbackRate / 2);
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_GT(SettledPeak(), 1000);
}

TEST_F(AudioVoiceLoopback, TwoVoicesOfOneClipPlayTogether) {
  const auto clip = Tone(2.0);
  voice->SetClip(clip);
  voice->Play();
  const int one = SettledPeak();
  AudioVoice second(*device);
  second.SetClip(clip);
  second.Play();
  device->RenderLoopback(kSettle);
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_TRUE(second.IsPlaying());
  // The second voice starts 6144 frames after the first, so the two waves need not line up; the
  // sum is only expected to be louder, not twice as loud.
  EXPECT_GT(Peak(device->RenderLoopback(kBlock)), one);
}

}  // namespace
}  // namespace eng
