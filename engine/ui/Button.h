#pragma once
/// A button: a click calls its listeners.

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

/// A button element. A click (press and release on it), or a `ui` action of its handler,
/// invokes `onClick` when it is interactable.
class Button : public Selectable {
 public:
  UiEvent<> onClick;

  /// Clicks the button: invokes `onClick` when it is interactable; false when it is not.
  bool Press();

  void OnPointerClick() override { Press(); }
  bool Activate(const std::optional<std::string>& scriptArg, std::string* error) override;
};

}  // namespace eng
