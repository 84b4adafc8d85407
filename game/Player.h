#pragma once
/// The player's character: the per-frame limits of the fall, the progress bar, and every contact
/// rule (obstacles, floor, the giant's hands, cut pieces).

#include "engine/scene/Component.h"

class Player : public eng::Component {
 public:
  eng::Ref<eng::Object> objCharacter;  // the visible model, a child of the player object

  /// Blinks `panel` for 0.9 s, then deactivates it.
  eng::Routine RepeatScale(eng::Ref<eng::Object> panel);

  void OnStep() override;
  void OnContactEnter(const eng::Contact& contact) override;
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  eng::Routine coReplay();
  float fstartposgauge = 0.06f;  // = 0.06  // smallest marker position on the progress bar
};
