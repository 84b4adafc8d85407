#include "game/FSMBase.h"

#include "engine/core/Log.h"

FSMBase::FSMBase() {
  DefineStateRoutine(CHARCTERSTATE::IDLE, [this] { return IDLE(); });
}

void FSMBase::DefineStateRoutine(CHARCTERSTATE forState, StateRoutine routine) {
  routines_[CharcterStateName(forState)] = std::move(routine);
}

void FSMBase::SetState(CHARCTERSTATE newState) {
  _isNewState = true;
  state = newState;
  // A state machine without an animation controller still changes state, with a warning.
  if (eng::Animator* a = _a.Get()) {
    a->SetInteger("state", static_cast<int>(newState));
  } else {
    eng::Log::Warning("SetState without an animation controller on '" + Name() + "'");
  }
}

void FSMBase::OnEnable() {
  SetState(CHARCTERSTATE::IDLE);
  StartRoutine(FSMMain());
}

eng::Routine FSMBase::IDLE() { return StateLoop(); }

eng::Routine FSMBase::StateLoop(std::function<bool()> check) {
  // A state routine never acts in the frame in which it starts.
  co_await eng::NextFrame();
  for (;;) {
    if (check && check()) co_return;
    if (_isNewState) co_return;
    co_await eng::NextFrame();
  }
}

eng::Routine FSMBase::FSMMain() {
  for (;;) {
    _isNewState = false;
    // The state is read afresh on every round: a routine that ends without a new state being
    // set starts again at once for the same state.
    auto it = routines_.find(CharcterStateName(state));
    if (it != routines_.end()) {
      co_await it->second();
    } else {
      co_await eng::NextFrame();
    }
  }
}
