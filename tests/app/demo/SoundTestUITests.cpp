/*
 * Presses the sound test panel's buttons in one sequence and checks through the fixture which
 * sounds play.
 */
#include "app/demo/SoundTestUI.h"

#include <gtest/gtest.h>

#include "tests/sound/SoundFixture.h"

namespace {

using wftest::SoundFixture;

TEST_F(SoundFixture, TestPanelReadsTheMusicKeyOnlyOnItsFirstPress) {
  auto* panel = world.CreateObject("panel")->AddComponent<SoundTestUI>();
  panel->bgmSoundKey = "bgm";
  panel->OnPlayBgm();
  EXPECT_EQ(Playing("bgm"), 1);
  // Changing the key between two presses shows that the second press no longer reads it: the new
  // sound stays at zero.
  panel->bgmSoundKey = "sound_getstar";
  panel->OnPlayBgm();  // restarts the last music instead
  EXPECT_EQ(Playing("bgm"), 1);
  EXPECT_EQ(Playing("sound_getstar"), 0);
  manager->PlaySound("fx_button");
  panel->OnStopSound();  // the empty key reaches every sound
  EXPECT_EQ(Playing(""), 0);
  panel->OnMuteButtonClick();
  EXPECT_TRUE(player->soundPlayerData[2].audio[0]->Mute());
}

}  // namespace
