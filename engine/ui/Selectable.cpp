/*
 * Keeps a selectable's state and its graphic's tint in step, and has the EventSystem know the
 * element from OnEnable until OnDisable.
 */
#include "engine/ui/Selectable.h"

#include "engine/scene/Object.h"
#include "engine/ui/EventSystem.h"

namespace eng {

bool Selectable::IsInteractable() const { return interactable && IsActiveAndEnabled() && !IsDestroying(); }

void Selectable::SetState(SelectionState value) {
  state = value;
  Graphic* target = targetGraphic.Get();
  // Without a referenced target, a graphic on the same object takes the tint; with neither, the
  // state is still stored.
  if (!target) target = GetComponent<Graphic>();
  if (!target) return;
  switch (value) {
    case SelectionState::Normal: target->SetTint(colors.normalColor); break;
    case SelectionState::Highlighted: target->SetTint(colors.highlightedColor); break;
    case SelectionState::Pressed: target->SetTint(colors.pressedColor); break;
    case SelectionState::Selected: target->SetTint(colors.selectedColor); break;
    case SelectionState::Disabled: target->SetTint(colors.disabledColor); break;
  }
}

void Selectable::OnCreate() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  SetState(interactable ? SelectionState::Normal : SelectionState::Disabled);
}

void Selectable::OnEnable() { EventSystem::Of(GetWorld()).AddSelectable(this); }

void Selectable::OnDisable() {
  if (auto* events = GetWorld().GetSystem<EventSystem>()) events->RemoveSelectable(this);
  // The graphic keeps its last tint by itself, so a highlight or press is cleared here.
  SetState(SelectionState::Normal);
}

}  // namespace eng
