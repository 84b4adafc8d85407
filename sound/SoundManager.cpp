/*
 * Forwards sound and music calls to the SoundPlayer looked up once at creation, adding only a mute
 * flag and the stop before new music.
 */
#include "sound/SoundManager.h"

// A manager on an object without a SoundPlayer is silent: every call checks the player.
void SoundManager::OnCreate() {
  Singleton<SoundManager>::OnCreate();
  soundPlayer = GetComponent<SoundPlayer>();
}

eng::AudioSource* SoundManager::PlaySound(std::string_view soundkey) {
  SoundPlayer* p = soundPlayer.Get();
  // Null also when every addressed source is busy, so callers must check it.
  return p ? p->Play(soundkey) : nullptr;
}

void SoundManager::PauseSound(std::string_view soundkey) {
  if (SoundPlayer* p = soundPlayer.Get()) p->Pause(true, soundkey);
}

void SoundManager::ResumeSound(std::string_view soundkey) {
  if (SoundPlayer* p = soundPlayer.Get()) p->Pause(false, soundkey);
}

void SoundManager::StopSound(std::string_view soundkey) {
  if (SoundPlayer* p = soundPlayer.Get()) p->Stop(soundkey);
}

void SoundManager::MuteSound(std::string_view soundkey) {
  // Keys share the flag: from false, a call for "a" mutes "a", then one for "b" unmutes "b".
  mute = !mute;
  if (SoundPlayer* p = soundPlayer.Get()) p->Mute(mute, soundkey);
}

void SoundManager::MuteSound(bool value, std::string_view soundkey) {
  mute = value;
  if (SoundPlayer* p = soundPlayer.Get()) p->Mute(mute, soundkey);
}

void SoundManager::SetVolume(float volume, std::string_view soundkey) {
  if (SoundPlayer* p = soundPlayer.Get()) p->SetVolume(volume, soundkey);
}

void SoundManager::PlayBgm(std::string_view soundKey) {
  // The player's PlayBgm stops just the new key's sources, so without this a different track would
  // play on.
  StopBgm();
  if (SoundPlayer* p = soundPlayer.Get()) p->PlayBgm(soundKey);
}

void SoundManager::StopBgm() {
  if (SoundPlayer* p = soundPlayer.Get()) p->StopBgm();
}

void SoundManager::BeforePlayBgm() {
  if (SoundPlayer* p = soundPlayer.Get()) p->PlayBgm("");
}
