#pragma once
/// The base of the interactive elements (button, slider, toggle, input field): the handler name
/// that an input script drives it by, whether it can be used, and its colour transition.

#include <optional>
#include <string>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"

namespace eng {

/// Colours of a selectable's states, multiplied into its target graphic's colour.
struct ColorBlock {
  Color normalColor{1, 1, 1, 1};
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1};  // the pointer is over it
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};   // pressed and the pointer still over it
  Color selectedColor{0.96f, 0.96f, 0.96f, 1};     // it has the keyboard focus
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
};

/// The state a colour transition shows.
enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

/// An element that takes the pointer. Pointer events reach it from the topmost graphic under
/// the pointer on its object or on a descendant that has no selectable of its own.
class Selectable : public Component {
 public:
  bool interactable = true;             // = true
  std::string handler;                  // = ""  // the name an input script's `ui` line uses, e.g. "BtnPlay"
  std::optional<std::string> arg;       // = none  // tells apart elements that share a handler
  ColorBlock colors;
  Ref<Graphic> targetGraphic;           // = the graphic on the same object, at creation

  /// True when `interactable`, enabled and active in the hierarchy: a click can reach it.
  bool IsInteractable() const;
  /// The state last shown.
  SelectionState State() const { return state; }
  /// Shows `value`: tints the target graphic with its colour.
  void SetState(SelectionState value);

  // Called by the event system (pointer positions in canvas units).
  /// The pointer went down on this element.
  virtual void OnPointerDown(Vec2 canvasPoint) { (void)canvasPoint; }
  /// The pointer moved while this element holds the press.
  virtual void OnDrag(Vec2 canvasPoint) { (void)canvasPoint; }
  /// The pointer went up after a press on this element (over it or not).
  virtual void OnPointerUp() {}
  /// Press and release on this element: a click.
  virtual void OnPointerClick() {}
  /// It became the selected element.
  virtual void OnSelect() {}
  /// It stopped being the selected element.
  virtual void OnDeselect() {}
  /// Carries out an input script's `ui` action on it, as a real click (or drag) would. False,
  /// with `*error` set, when the argument does not suit it.
  virtual bool Activate(const std::optional<std::string>& scriptArg, std::string* error) = 0;
  /// True when a `ui` action's argument is the element's new value rather than a choice among
  /// elements that share the handler.
  virtual bool ArgIsValue() const { return false; }

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  SelectionState state = SelectionState::Normal;
};

}  // namespace eng
