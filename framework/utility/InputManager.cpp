/*
 * Keeps the back-key handlers in a list used as a stack, whose last entry answers Escape.
 */
#include "framework/utility/InputManager.h"

#include <algorithm>

namespace Tallwick::Utility {

void InputManager::RegistKeyBackClickedEvent(const Action& action) {
  if (!action) return;
  // Removing the equal entry first keeps a handler from being listed twice and raises it to the
  // top: A, B, then A again gives B, A.
  UnRegistKeyBackClickedEvent(action);
  _onKeyBackClickActions.push_back(action);
}

void InputManager::UnRegistKeyBackClickedEvent(const Action& action) {
  if (!action) return;
  auto it = std::find(_onKeyBackClickActions.begin(), _onKeyBackClickActions.end(), action);
  if (it != _onKeyBackClickActions.end()) _onKeyBackClickActions.erase(it);
}

void InputManager::ClearRegistKeyBackClickedEvent() { _onKeyBackClickActions.clear(); }

void InputManager::OnStep() {
  if (!GetWorld().GetInput().KeyDown("Escape") || _onKeyBackClickActions.empty()) return;
  // Copy: the handler may unregister itself.
  Action newest = _onKeyBackClickActions.back();
  if (newest) newest();
}

}  // namespace Tallwick::Utility
