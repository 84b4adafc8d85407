#pragma once
/// Routes the back key (Escape) to the most recently registered handler: a stack of popups.

#include <vector>

#include "framework/utility/Action.h"
#include "framework/utility/Singleton.h"

namespace Tallwick::Utility {

/// The back-key manager.
class InputManager : public Singleton<InputManager> {
 public:
  /// Moves `action` to the end of the list (removing an equal one first); nothing for none.
  void RegistKeyBackClickedEvent(const Action& action);
  /// Removes the first equal handler; nothing for none.
  void UnRegistKeyBackClickedEvent(const Action& action);
  /// Empties the list.
  void ClearRegistKeyBackClickedEvent();
  /// The registered handlers, oldest first.
  const std::vector<Action>& Handlers() const { return _onKeyBackClickActions; }

  /// When the back key went down this frame, calls the newest handler only.
  void OnStep() override;

 private:
  std::vector<Action> _onKeyBackClickActions;
};

}  // namespace Tallwick::Utility
