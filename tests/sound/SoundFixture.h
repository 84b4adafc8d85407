#pragma once
/// The sound object of the sound tests: a player with three clips and the sound manager.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/scene/World.h"
#include "sound/SoundManager.h"
#include "sound/SoundPlayer.h"

namespace wftest {

/// A clip of `seconds` of a constant tone named `name`.
inline std::shared_ptr<const eng::AudioClip> Clip(const std::string& name, float seconds) {
  return std::make_shared<const eng::AudioClip>(
      eng::AudioClip::FromSamples(name, 8000, std::vector<std::int16_t>(static_cast<std::size_t>(8000 * seconds), 1000)));
}

/// A sound object as the scene lays it out: "fx_button" x3, "sound_getstar" x2, "bgm" looping.
struct SoundFixture : ::testing::Test {
  eng::World world;
  SoundManager* manager = nullptr;
  SoundPlayer* player = nullptr;

  void SetUp() override {
    world.BeginBatch();
    eng::Object* o = world.CreateObject("Sound");
    player = o->AddComponent<SoundPlayer>();
    player->soundPlayerData.resize(3);
    player->soundPlayerData[0].soundClip = Clip("fx_button", 0.1f);
    player->soundPlayerData[0].maxAudioCount = 3;
    player->soundPlayerData[1].soundClip = Clip("sound_getstar", 0.5f);
    player->soundPlayerData[1].maxAudioCount = 2;
    player->soundPlayerData[2].soundClip = Clip("bgm", 1.0f);
    player->soundPlayerData[2].loopSound = true;
    manager = o->AddComponent<SoundManager>();
    world.EndBatch();
  }
  int Playing(const std::string& key) {
    int n = 0;
    for (auto& e : player->soundPlayerData) {
      for (auto& s : e.audio) n += (key.empty() || e.soundKey == key) && s->IsPlaying();
    }
    return n;
  }
};

}  // namespace wftest
