/*
 * A pointer click and a script's activation both flip the value through SetIsOn, which updates the
 * graphic before it tells the listeners.
 */
#include "engine/ui/Toggle.h"

namespace eng {

void Toggle::SetIsOn(bool value) {
  // An unchanged value stops here, so a listener that sets the same value again starts no further
  // round of calls.
  if (value == bIsOn) return;
  bIsOn = value;
  UpdateGraphic();
  onValueChanged.Invoke(bIsOn);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
  bIsOn = value;
  UpdateGraphic();
}

void Toggle::OnPointerClick() {
  if (IsInteractable()) SetIsOn(!bIsOn);
}

bool Toggle::Activate(const std::optional<std::string>& scriptArg, std::string* error) {
  (void)scriptArg;  // chose this toggle among those sharing the handler
  if (!IsInteractable()) {
    if (error) *error = "toggle '" + handler + "' is not clickable";
    return false;
  }
  SetIsOn(!bIsOn);
  return true;
}

void Toggle::OnCreate() {
  Selectable::OnCreate();
  UpdateGraphic();
}

void Toggle::UpdateGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(bIsOn);
}

}  // namespace eng
