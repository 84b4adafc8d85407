#include "engine/ui/Button.h"

namespace eng {

bool Button::Press() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

bool Button::Activate(const std::optional<std::string>& scriptArg, std::string* error) {
  (void)scriptArg;  // chose this button among those sharing the handler
  if (Press()) return true;
  if (error) *error = "button '" + handler + "' is not clickable";
  return false;
}

}  // namespace eng
