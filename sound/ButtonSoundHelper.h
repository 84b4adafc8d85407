#pragma once
/// Plays a click sound whenever the button on the same object is clicked.

#include <string>

#include "engine/scene/Component.h"

class ButtonSoundHelper : public eng::Component {
 public:
  std::string clickSoundKey = "fx_button";  // = "fx_button"

  /// Plays the click sound.
  void OnClick();

  /// Holds the listener only while enabled; nothing without a button.
  void OnEnable() override;
  void OnDisable() override;

 private:
  int iListener = 0;
};
