#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "sound/ButtonSoundHelper.h"
#include "sound/SoundManager.h"
#include "sound/ToggleSoundHelper.h"
#include "tests/sound/SoundFixture.h"

namespace {

using wftest::SoundFixture;

TEST_F(SoundFixture, CreationLaysOutOneObjectPerEntryAndVoice) {
  EXPECT_EQ(SoundManager::Instance(), manager);
  EXPECT_EQ(manager->soundPlayer.Get(), player);
  eng::Object* root = player->GetObject().Find("SoundPlayerAudios");
  ASSERT_NE(root, nullptr);
  // Voices are numbered from 0, so the third of three ends in _2.
  ASSERT_NE(root->Find("fx_button/fx_button_audio_2"), nullptr);
  EXPECT_EQ(root->Find("fx_button")->ChildCount(), 3);
  EXPECT_EQ(player->soundPlayerData[1].soundKey, "sound_getstar");  // the clip's name, not "key"
}

TEST_F(SoundFixture, ThirdPlayOfATwoVoiceSoundIsDroppedWhileBothPlayOn) {
  eng::AudioSource* a = manager->PlaySound("sound_getstar");
  eng::AudioSource* b = manager->PlaySound("sound_getstar");
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, a);
  world.Run(3);
  EXPECT_EQ(manager->PlaySound("sound_getstar"), nullptr);
  EXPECT_EQ(Playing("sound_getstar"), 2);
  world.Run(30);  // 0.5 s of game time after the start: both ended
  EXPECT_EQ(Playing("sound_getstar"), 0);
  EXPECT_NE(manager->PlaySound("sound_getstar"), nullptr);
}

TEST_F(SoundFixture, KeysCompareExactlyAndTheEmptyKeyReachesEverything) {
  EXPECT_EQ(manager->PlaySound("FX_BUTTON"), nullptr);
  manager->PlaySound("fx_button");
  manager->PlaySound("sound_getstar");
  manager->PlayBgm("bgm");
  // One voice from each of the three entries.
  EXPECT_EQ(Playing(""), 3);
  manager->SetVolume(0.25f, "");
  manager->MuteSound(true, "");
  for (auto& e : player->soundPlayerData) {
    for (auto& s : e.audio) {
      EXPECT_FLOAT_EQ(s->Volume(), 0.25f);
      EXPECT_TRUE(s->Mute());
    }
  }
  manager->StopSound("");
  EXPECT_EQ(Playing(""), 0);
  // The empty key plays the first idle voice of the first entry.
  eng::AudioSource* first = manager->PlaySound("");
  EXPECT_EQ(first, player->soundPlayerData[0].audio[0].Get());
}

TEST_F(SoundFixture, MusicKeyIsRememberedAndUnknownKeysStartNothing) {
  manager->StopBgm();  // nothing started yet: nothing happens
  manager->PlayBgm("bgm");
  EXPECT_EQ(player->bgmSoundKey, "bgm");
  manager->PlayBgm("no_such_music");  // stops the music, starts nothing
  EXPECT_EQ(Playing("bgm"), 0);
  // An unknown key stops the current music but does not replace the remembered key, which is why
  // the restart below brings "bgm" back.
  EXPECT_EQ(player->bgmSoundKey, "bgm");
  manager->BeforePlayBgm();  // restarts the last music
  EXPECT_EQ(Playing("bgm"), 1);
  world.Run(120);  // loops past its length
  EXPECT_EQ(Playing("bgm"), 1);
}

TEST_F(SoundFixture, BeforePlayBgmWithoutMusicPlaysTheFirstEntryAndRemembersNothing) {
  manager->PlaySound("sound_getstar");
  // No music key is remembered yet, so the call works with the empty key: stopping reaches the
  // effect that is playing, and starting picks the first entry, "fx_button".
  manager->BeforePlayBgm();
  EXPECT_EQ(Playing("sound_getstar"), 0);
  EXPECT_EQ(Playing("fx_button"), 1);
  EXPECT_EQ(player->bgmSoundKey, "");
}

TEST_F(SoundFixture, OneMuteFlagIsSharedByEveryKey) {
  manager->MuteSound("fx_button");      // flag true: fx_button muted
  manager->MuteSound("sound_getstar");  // flag false: getstar unmuted, fx_button stays muted
  EXPECT_FALSE(manager->mute);
  EXPECT_TRUE(player->soundPlayerData[0].audio[0]->Mute());
  EXPECT_FALSE(player->soundPlayerData[1].audio[0]->Mute());
}

TEST_F(SoundFixture, HelpersPlayTheClickWhileEnabledAndIgnoreAMissingWidget) {
  eng::Object* b = world.CreateObject("button");
  auto* button = b->AddComponent<eng::Button>();
  auto* helper = b->AddComponent<ButtonSoundHelper>();
  button->Press();
  EXPECT_EQ(Playing("fx_button"), 1);
  helper->SetEnabled(false);
  helper->SetEnabled(true);  // re-enabling does not add a second listener
  button->Press();
  // No step passes between the presses, so the first click still sounds and the second takes
  // another voice. A doubled listener would have used the third voice too and given 3.
  EXPECT_EQ(Playing("fx_button"), 2);
  EXPECT_EQ(button->onClick.ListenerCount(), 1);
  helper->SetEnabled(false);
  button->Press();
  EXPECT_EQ(Playing("fx_button"), 2);

  // Silences the earlier clicks so that the count for the toggle starts from 0 and all three
  // voices are free.
  manager->StopSound("");
  eng::Object* t = world.CreateObject("toggle");
  auto* toggle = t->AddComponent<eng::Toggle>();
  t->AddComponent<ToggleSoundHelper>();
  toggle->SetIsOn(!toggle->IsOn());
  toggle->SetIsOn(!toggle->IsOn());
  EXPECT_EQ(Playing("fx_button"), 2);  // on and off both click

  world.CreateObject("bare")->AddComponent<ButtonSoundHelper>()->OnEnable();  // no button: nothing
}

TEST(SoundManagerAlone, WithoutAPlayerEverythingIsSilentAndSafe) {
  eng::World world;
  // No object was placed, so the request itself creates the manager, and nothing gives it a
  // SoundPlayer.
  SoundManager* m = SoundManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetObject().Name(), "SoundManager (Singleton)");
  EXPECT_EQ(m->PlaySound("fx_button"), nullptr);
  m->MuteSound("x");
  // The flag flips even with no voices to mute.
  EXPECT_TRUE(m->mute);
  m->PlayBgm("bgm");
  m->BeforePlayBgm();
}

}  // namespace
