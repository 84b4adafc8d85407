#include "sound/ToggleSoundHelper.h"

#include "engine/ui/Toggle.h"
#include "sound/SoundManager.h"

void ToggleSoundHelper::OnValueChanged(bool value) {
  (void)value;  // the same sound for on and off
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(valueChangedSoundKey);
}

// On an object without a Toggle the helper does nothing.
void ToggleSoundHelper::OnEnable() {
  if (auto* toggle = GetComponent<eng::Toggle>()) {
    iListener = toggle->onValueChanged.AddListener([this](bool v) { OnValueChanged(v); });
  }
}

void ToggleSoundHelper::OnDisable() {
  if (auto* toggle = GetComponent<eng::Toggle>(); toggle && iListener != 0) toggle->onValueChanged.RemoveListener(iListener);
  iListener = 0;
}
