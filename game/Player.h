#pragma once
/// The player's character: the per-frame limits of the fall, the progress bar, and every contact
/// rule (obstacles, floor, the giant's hands, cut pieces).

#include "engine/scene/Component.h"

namespace eng {
class Animator;
class Rigidbody;
}  // namespace eng

class GameManager;
class PlayerFSM;

class Player : public eng::Component {
 public:
  // The visible model, a child of the player object. It may be empty (SetCharacter takes an
  // empty reference), so every use checks it.
  eng::Ref<eng::Object> objCharacter;

  /// Makes `model` the visible model and its animation controller that of the player's state
  /// machine, the two together, as every switch of the character model does.
  void SetCharacter(const eng::Ref<eng::Object>& model);
  /// The animation controller of the visible model (looked for in its children, inactive ones
  /// too); null when there is no model or it has none.
  eng::Animator* ModelAnimator() const;

  /// Shows `fill` (0 at the wall top, 1 at the floor) on the progress bar and moves its marker,
  /// which never sits before 6 % of the bar.
  void ShowProgress(GameManager& gm, float fill);

  /// Blinks `panel` for 0.9 s, then deactivates it.
  eng::Routine RepeatScale(eng::Ref<eng::Object> panel);

  void OnStep() override;
  void OnContactEnter(const eng::Contact& contact) override;
  void OnTriggerEnter(eng::Collider& other) override;

 private:
  eng::Routine coReplay();
  /// The player object's body, looked up again only while there is none; a wiring fault when the
  /// object has none.
  eng::Rigidbody& Body();
  /// The player object's state machine; a wiring fault when the object has none.
  PlayerFSM& Fsm() const;
  eng::Ref<eng::Rigidbody> rigidbody;
  float fstartposgauge = 0.06f;  // = 0.06  // smallest marker position on the progress bar
};
