#pragma once
/// Small helpers shared by the stage flow's components.

#include <string>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/scene/Object.h"
#include "sound/SoundManager.h"

namespace game_util {

/// Activates or deactivates a referenced object; nothing when it is gone.
inline void SetActive(const eng::Ref<eng::Object>& object, bool active) {
  if (eng::Object* o = object.Get()) o->SetActive(active);
}

/// Plays a keyed sound through the sound manager (silent when there is none).
inline void PlaySound(std::string_view key) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlaySound(key);
}

/// A number with group separators and `decimals` places, as "{0:N4}" prints it ("1,234.5000");
/// a negative number that rounds to zero loses its sign.
std::string FormatGrouped(double value, int decimals);

}  // namespace game_util
