#pragma once
/// Plays a click sound whenever the toggle on the same object changes, on and off alike.

#include <string>

#include "engine/scene/Component.h"

class ToggleSoundHelper : public eng::Component {
 public:
  std::string valueChangedSoundKey = "fx_button";  // = "fx_button"

  /// Plays the click sound.
  void OnValueChanged(bool value);

  /// Holds the listener only while enabled; nothing without a toggle.
  void OnEnable() override;
  void OnDisable() override;

 private:
  int iListener = 0;
};
