/*
 * Runs AudioSource components in a World whose audio device is silent, so playback follows game
 * time and the end of a clip can be tied to a known frame. The fixture registers a clip of one
 * second and gives it to a source, and the tests then play, pause, stop, disable or destroy the
 * source between frames and read back its state and time. The last tests turn to AudioSystem
 * itself: filling it from a folder, replacing a clip under a name in use, and settling the mode
 * before the first source opens the device.
 */
#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "tests/common/TempDir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// A frame time that adds up exactly in binary, so clip ends fall on known frames.
constexpr float kFrame = 0.125f;

// At the default rate one sample lasts a millisecond, so 1.0 s is 1000 samples. The content is all
// zeros because the tests look only at time and state.
AudioClip Silence(std::string name, double seconds, int rate = 1000) {
  const auto frames = static_cast<std::size_t>(seconds * rate);
  return AudioClip::FromSamples(std::move(name), rate, std::vector<std::int16_t>(frames));
}

// Plays its source in its first step and records, in every step, whether it is playing.
class PlayInFirstStep : public Component {
 public:
  std::vector<bool> ltPlaying;
  void OnStep() override {
    auto* source = GetComponent<AudioSource>();
    // The still empty list marks the first step, so the push below must come after this test.
    if (ltPlaying.empty()) source->Play();
    ltPlaying.push_back(source->IsPlaying());
  }
};

class AudioSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.SetFixedFrameTime(kFrame);
    // The clip must be registered before the source can look it up by name.
    audio.AddClip(Silence("fx_one_second", 1.0));
    object = world.CreateObject("speaker");
    source = object->AddComponent<AudioSource>();
    ASSERT_TRUE(source->SetClipByName("fx_one_second"));
  }

  World world;
  // Bound to the system of the world above, so world must stay declared before it: members are
  // initialized in order of declaration.
  AudioSystem& audio = AudioSystem::Of(world);
  Object* object = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, PlaysForExactlyTheClipLengthOfGameTime) {
  EXPECT_TRUE(audio.Device().IsSilent());
  auto* player = object->AddComponent<PlayInFirstStep>();
  world.Run(10);
  // Started in frame 1's step: playing in the steps of the 8 frames within one second of it.
  const std::vector<bool> expected = {true, true, true, true, true, true, true, true, false, false};
  // Step n sees (n - 1) * 0.125 s of playback: 0.875 s in step 8, and the full second in step 9,
  // where the source has stopped.
  EXPECT_EQ(player->ltPlaying, expected);
  EXPECT_EQ(source->Time(), 0);
}

TEST_F(AudioSourceTest, FollowsGameTimeWhateverTheFrameTime) {
  // The clip does not always end on a frame boundary here, so the source may stop up to one frame
  // late.
  for (float dt : {1.0f / 60.0f, 0.05f, 0.3f}) {
    SCOPED_TRACE(dt);
    source->Play();
    double elapsed = 0;
    while (source->IsPlaying()) {
      world.Step(dt);
      elapsed += dt;
    }
    EXPECT_GE(elapsed, 1.0);
    // With frames of 0.3 s the fourth one passes the end, at about 1.2 s, which lies within 1.0
    // and 1.3.
    EXPECT_LT(elapsed, 1.0 + dt);
  }
}

TEST_F(AudioSourceTest, LoopingSourceKeepsPlayingAndWraps) {
  source->SetLoop(true);
  source->Play();
  world.Run(26);  // 3.25 s
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_DOUBLE_EQ(source->Time(), 0.25);
  // Ending the loop keeps the place in the current pass: five frames lead from 0.25 to 0.875 s,
  // and the sixth reaches the end.
  source->SetLoop(false);
  world.Run(5);
  EXPECT_TRUE(source->IsPlaying());
  world.Run(1);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PauseHoldsThePlaceAndUnPauseGoesOnFromIt) {
  source->Play();
  world.Run(4);
  source->Pause();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(source->IsPaused());
  // Five seconds, far more than the clip has left, so time that ran on during the pause would
  // show.
  world.Run(40);
  EXPECT_DOUBLE_EQ(source->Time(), 0.5);
  source->UnPause();
  world.Run(3);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_DOUBLE_EQ(source->Time(), 0.875);
  world.Run(1);
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, StopRewindsAndPlayRestarts) {
  source->Play();
  world.Run(6);
  source->Play();
  EXPECT_EQ(source->Time(), 0);
  world.Run(6);
  // Only 0.75 s into the second play; without the restart 1.5 s would have passed and the clip
  // would be over.
  EXPECT_TRUE(source->IsPlaying());
  source->Stop();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->Time(), 0);
  // Stop leaves nothing paused, so there is nothing to go on with.
  source->UnPause();
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, MutedSourceStillPlaysAndSettingsSurvivePlays) {
  source->SetMute(true);
  source->SetVolume(1.5f);
  EXPECT_EQ(source->Volume(), 1.0f);
  source->SetVolume(0.25f);
  source->Play();
  world.Run(2);
  EXPECT_TRUE(source->IsPlaying());
  source->Stop();
  source->Play();
  EXPECT_TRUE(source->Mute());
  EXPECT_EQ(source->Volume(), 0.25f);
  EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, DisablingDeactivatingOrDestroyingStopsIt) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; each uses just the
    // argument it switches off.
    void (*off)(World&, Object&, AudioSource&);
  };
  const Case cases[] = {
      {"component disabled", [](World&, Object&, AudioSource& s) { s.SetEnabled(false); }},
      {"object deactivated", [](World&, Object& o, AudioSource&) { o.SetActive(false); }},
      {"parent deactivated", [](World&, Object& o, AudioSource&) { o.Parent()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Object* parent = world.CreateObject("parent");
    Object* child = world.CreateObject("child", parent);
    auto* s = child->AddComponent<AudioSource>();
    s->SetClip(audio.FindClip("fx_one_second"));
    s->Play();
    world.Step();
    c.off(world, *child, *s);
    EXPECT_FALSE(s->IsPlaying());
    // The time is back at 0, so being switched off acts like Stop and not like Pause.
    EXPECT_EQ(s->Time(), 0);
    // Coming back does not resume it.
    s->SetEnabled(true);
    // Together with the line above, this switches on whatever the case switched off, so one
    // sequence serves all three.
    child->SetActive(true);
    parent->SetActive(true);
    EXPECT_FALSE(s->IsPlaying());
    world.Destroy(parent);
    world.Step();
  }

  source->Play();
  world.Destroy(object);
  world.Step();
  // The count of zero also shows that destroying each parent in the loop took its child with it.
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(AudioSourceTest, DisabledSourceRefusesToPlay) {
  source->SetEnabled(false);
  LogCapture log;
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "speaker"));
}

TEST_F(AudioSourceTest, PlayOnAwakePlaysEachTimeItIsEnabled) {
  Template speaker;
  speaker.name = "jingle";
  speaker.build = [this](Object& o) {
    auto* s = o.AddComponent<AudioSource>();
    s->SetClip(audio.FindClip("fx_one_second"));
    s->SetPlayOnAwake(true);
  };
  Object* instance = world.Instantiate(speaker);
  auto* s = instance->GetComponent<AudioSource>();
  // It plays before any frame has run, although build sets the flag only after adding the
  // component.
  EXPECT_TRUE(s->IsPlaying());
  world.Run(10);
  EXPECT_FALSE(s->IsPlaying());
  instance->SetActive(false);
  instance->SetActive(true);
  EXPECT_TRUE(s->IsPlaying());
  // Without the flag a source only plays when asked.
  EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, UnknownClipNameIsAnErrorAndLeavesNoClip) {
  LogCapture log;
  EXPECT_FALSE(source->SetClipByName("fx_missing"));
  // The failed lookup also drops the clip that SetUp had assigned.
  EXPECT_EQ(source->Clip(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "fx_missing"));
  source->Play();
  EXPECT_FALSE(source->IsPlaying());
}

TEST(AudioSystem, LoadsEveryWavFileOfAFolderByName) {
  wftest::TempDir dir;
  std::string error;
  ASSERT_TRUE(Silence("fx_button", 0.5).SaveWav(dir.Path() / "fx_button.wav", error)) << error;
  // The upper-case extension counts as WAV too, and the clip is found under the file's name, not
  // as "ignored".
  ASSERT_TRUE(Silence("ignored", 2.0).SaveWav(dir.Path() / "BGM_Title.WAV", error)) << error;
  // This is valid WAV data, so only its extension keeps it from being loaded.
  ASSERT_TRUE(Silence("nested", 1.0).SaveWav(dir.Path() / "notes.txt", error)) << error;
  std::ofstream(dir.Path() / "broken.wav", std::ios::binary) << "RIFF but not really";
  // A folder with a matching name counts neither as loaded nor as failed.
  fs::create_directory(dir.Path() / "folder.wav");

  World world;
  AudioSystem& audio = AudioSystem::Of(world);
  LogCapture log;
  const ClipLoadReport report = audio.LoadClipsFrom(dir.Path());
  EXPECT_TRUE(report.bFolderRead);
  EXPECT_EQ(report.iLoaded, 2);
  EXPECT_EQ(report.iFailed, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "broken.wav"));
  EXPECT_EQ(audio.ClipCount(), 2u);
  ASSERT_NE(audio.FindClip("fx_button"), nullptr);
  EXPECT_DOUBLE_EQ(audio.FindClip("fx_button")->Length(), 0.5);
  ASSERT_NE(audio.FindClip("BGM_Title"), nullptr);
  EXPECT_EQ(audio.FindClip("BGM_Title")->Name(), "BGM_Title");
  EXPECT_EQ(audio.FindClip("notes"), nullptr);
  EXPECT_EQ(audio.FindClip("broken"), nullptr);

  const ClipLoadReport missing = audio.LoadClipsFrom(dir.Path() / "absent");
  EXPECT_FALSE(missing.bFolderRead);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "absent"));
}

TEST(AudioSystem, ReplacedClipKeepsPlayingOnSourcesThatHoldIt) {
  World world;
  AudioSystem& audio = AudioSystem::Of(world);
  audio.AddClip(Silence("fx", 1.0));
  auto* source = world.CreateObject("o")->AddComponent<AudioSource>();
  ASSERT_TRUE(source->SetClipByName("fx"));
  source->Play();
  LogCapture log;
  audio.AddClip(Silence("fx", 3.0));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"fx\""));
  EXPECT_DOUBLE_EQ(audio.FindClip("fx")->Length(), 3.0);
  EXPECT_TRUE(source->IsPlaying());
  // The source keeps the one-second clip it was given, while a lookup by name already finds the
  // one of three seconds.
  EXPECT_DOUBLE_EQ(source->Clip()->Length(), 1.0);
}

TEST(AudioSystem, ModeIsChosenOnceBeforeTheDeviceOpens) {
  World world;
  AudioSystem& audio = AudioSystem::Of(world, AudioMode::Real);
  EXPECT_EQ(&AudioSystem::Of(world), &audio);
  EXPECT_FALSE(audio.DeviceOpen());
  // The mode may still change here because no source has opened the device yet.
  EXPECT_TRUE(audio.Configure(AudioMode::Silent));
  // The first source opens the device.
  world.CreateObject("o")->AddComponent<AudioSource>();
  ASSERT_TRUE(audio.DeviceOpen());
  EXPECT_TRUE(audio.Device().IsSilent());
  LogCapture log;
  EXPECT_FALSE(audio.Configure(AudioMode::Real));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "already open"));
  // The mode argument has no effect once the world has its system.
  EXPECT_EQ(&AudioSystem::Of(world, AudioMode::Loopback), &audio);
  EXPECT_TRUE(audio.Device().IsSilent());
}

}  // namespace
}  // namespace eng
