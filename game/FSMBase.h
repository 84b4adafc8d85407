#pragma once
/// The character state machine shared by the player's character and the giant: holds the
/// current CHARCTERSTATE, hands its integer to the animation controller as "state", and runs the
/// state routine that bears the state's name.

#include <functional>
#include <map>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/scene/Component.h"
#include "game/GameEnums.h"

/// Base of `PlayerFSM` and `MonsterFSM`.
class FSMBase : public eng::Component {
 public:
  FSMBase();

  /// The current state.
  CHARCTERSTATE state = CHARCTERSTATE::IDLE;
  /// The controller of the visible model; receives "state". Assigned by the owner of the model.
  eng::Ref<eng::Animator> _a;
  /// True from a SetState call until the main loop starts the new state's routine.
  bool _isNewState = false;

  /// Marks a new state, stores it and sets the controller's "state" parameter. The old state's
  /// routine ends at its next step; the new one starts right after it.
  void SetState(CHARCTERSTATE newState);

  void OnCreate() override {}
  /// Every activation begins in IDLE and starts the main loop.
  void OnEnable() override;

 protected:
  using StateRoutine = std::function<eng::Routine()>;
  /// Registers the routine that runs while the state of that name is current (derived classes
  /// register theirs in their constructors; a later registration replaces an earlier one).
  void DefineStateRoutine(CHARCTERSTATE forState, StateRoutine routine);
  /// A state routine: waits a frame, then each frame runs `check` (if any) and ends when the
  /// check returns true or once a new state has been set. Without a check it is a waiting routine.
  eng::Routine StateLoop(std::function<bool()> check = {});
  /// The waiting routine of IDLE.
  virtual eng::Routine IDLE();

 private:
  eng::Routine FSMMain();
  std::map<std::string, StateRoutine, std::less<>> routines_;
};
