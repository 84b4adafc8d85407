/*
 * Passes each button press of the panel on to the sound facade, and drops it when the facade has
 * no instance.
 */
#include "app/demo/SoundTestUI.h"

#include "sound/SoundManager.h"

namespace {
SoundManager* Sound() { return SoundManager::Instance(); }
}  // namespace

void SoundTestUI::OnPlaySound() {
  if (SoundManager* s = Sound()) s->PlaySound(playSoundKey);
}

void SoundTestUI::OnPauseButtonClick() {
  if (SoundManager* s = Sound()) s->PauseSound(playSoundKey);
}

void SoundTestUI::OnStopSound() {
  if (SoundManager* s = Sound()) s->StopSound(playSoundKey);
}

void SoundTestUI::OnMuteButtonClick() {
  if (SoundManager* s = Sound()) s->MuteSound(playSoundKey);
}

void SoundTestUI::OnPlayBgm() {
  SoundManager* s = Sound();
  if (s) {
    if (!bgmPlay) {
      s->PlayBgm(bgmSoundKey);
    } else {
      s->BeforePlayBgm();
    }
  }
  bgmPlay = true;
}

// bgmPlay stays true here, so the next music press takes the BeforePlayBgm branch instead of
// playing bgmSoundKey again.
void SoundTestUI::OnStopBgm() {
  if (SoundManager* s = Sound()) s->StopBgm();
}
