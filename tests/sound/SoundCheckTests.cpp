/*
 * Checks that the component under test starts the sound "aa" on the SoundPlayer of its own object
 * within the first step.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"
#include "sound/SoundPlayer.h"
#include "sound/test.h"

namespace {

TEST(SoundCheck, PlaysItsKeyOnItsOwnPlayerOnTheFirstFrame) {
  eng::World world;
  world.BeginBatch();
  eng::Object* o = world.CreateObject("check");
  auto* player = o->AddComponent<SoundPlayer>();
  player->soundPlayerData.resize(1);
  // 8000 samples at 8000 per second last one second, so the sound is still playing when the voices
  // are examined after a single step.
  player->soundPlayerData[0].soundClip = std::make_shared<const eng::AudioClip>(
      eng::AudioClip::FromSamples("aa", 8000, std::vector<std::int16_t>(8000, 1000)));
  o->AddComponent<Tallwick::EasterEgg::test>();
  world.EndBatch();
  world.Step();
  bool playing = false;
  for (const auto& source : player->soundPlayerData[0].audio) playing = playing || source->IsPlaying();
  EXPECT_TRUE(playing);
}

}  // namespace
