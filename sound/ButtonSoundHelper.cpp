/*
 * Connects a button's click event to the SoundManager through a listener whose id is kept from
 * enable to disable.
 */
#include "sound/ButtonSoundHelper.h"

#include "engine/ui/Button.h"
#include "sound/SoundManager.h"

void ButtonSoundHelper::OnClick() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(clickSoundKey);
}

// On an object without a Button the helper does nothing.
void ButtonSoundHelper::OnEnable() {
  if (auto* button = GetComponent<eng::Button>()) iListener = button->onClick.AddListener([this] { OnClick(); });
}

void ButtonSoundHelper::OnDisable() {
  if (auto* button = GetComponent<eng::Button>(); button && iListener != 0) button->onClick.RemoveListener(iListener);
  // Zero means no listener, so a repeated disable removes nothing.
  iListener = 0;
}
