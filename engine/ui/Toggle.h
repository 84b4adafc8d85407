#pragma once
/// A toggle: a click flips it on or off.

#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

/// A toggle element. Its `graphic` (the check mark) is enabled while it is on.
class Toggle : public Selectable {
 public:
  UiEvent<bool> onValueChanged;  // passes the new value
  Ref<Graphic> graphic;          // = none  // shown while on

  /// True while on.
  bool IsOn() const { return bIsOn; }
  /// Sets the value; invokes `onValueChanged` when it changes.
  void SetIsOn(bool value);
  /// Sets the value without invoking the listeners.
  void SetIsOnWithoutNotify(bool value);

  void OnPointerClick() override;
  bool Activate(const std::optional<std::string>& scriptArg, std::string* error) override;
  void OnCreate() override;

 private:
  void UpdateGraphic();
  bool bIsOn = true;
};

}  // namespace eng
