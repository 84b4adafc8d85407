#pragma once
/// The world's user-interface event system: hit testing, pointer presses, clicks and drags on
/// the elements, the keyboard focus, and the UI actions and text entries of an input script.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/World.h"

namespace eng {

class Canvas;
class Graphic;
class InputField;
class Selectable;

/// One element under a screen point.
struct RaycastResult {
  Object* object = nullptr;    ///< the graphic's object; valid for the current call only
  Graphic* graphic = nullptr;  ///< the graphic hit
  Canvas* canvas = nullptr;    ///< its root canvas
};

/// A key that edits the focused input field.
enum class EditKey { Backspace, Submit, Cancel, Delete, Left, Right, Home, End, SelectAll };

/// One per world (`Of`). Main thread only.
///
/// Each frame, in the late phase (after the per-frame steps, so handlers see the state those
/// steps left), it handles the frame's input in this order: keyboard text for the focused input
/// field, the pointer (press, drag, release: a click needs the press and the release on the
/// same element), then the `ui` and `text` events of the frame in their queue order (those
/// latched from the queue: an event added during the frame took effect already). A `text`
/// event for the input field that has the keyboard focus is what the keyboard typed into it (a
/// recorded edit): when it comes before the frame's other `ui` and `text` events it is carried
/// out with the keyboard text, before the pointer, so that a press that ends the edit finds the
/// typed text in the field, as it did live.
///
/// A `ui` action finds the elements bound to its handler in the trees of the known canvases,
/// inactive ones included. When the action has an argument, buttons and toggles must carry that
/// `arg`; a slider takes the argument as its new value. Of the matching elements the first that
/// can be clicked (interactable and active in the hierarchy) is activated exactly as a click
/// would be, listeners and all. Errors, logged with the script line and otherwise ignored: no
/// element has that handler ("unknown UI handler"); none of them can be clicked, because a real
/// click cannot reach an inactive or non-interactable element ("not clickable"); several
/// clickable buttons share the handler with different args and the action gives none
/// ("ambiguous"); a slider's value is missing or not a number. A `text` entry sets the first
/// editable input field of that `fieldName` as typed and confirmed: `onValueChanged` when the
/// text changes, then `onEndEdit`. A text the field's content type would not keep whole (a
/// letter in a number field) is refused with an error, leaving the field as it was. A field
/// that no canvas holds (an immediate-mode panel's) is reached through a text target of that
/// name while the target is shown; input fields of the canvases come first.
class EventSystem : public System {
 public:
  /// The event system of `world`, added on first use.
  static EventSystem& Of(World& world);
  /// An event system for `world` (use `Of`).
  explicit EventSystem(World& world) : world_(world) {}

  /// The elements under a point in screen pixels (bottom-left origin), topmost first: canvases
  /// of a higher sorting order first, and within a canvas later siblings (and children) before
  /// earlier ones. Only graphics that are enabled, on objects active in the hierarchy and
  /// marked as raycast targets count.
  std::vector<RaycastResult> RaycastAll(Vec2 screenPixels) const;
  /// True when an element is under the pointer.
  bool IsPointerOverUI() const;
  /// True when an element on `layer` (5 is "UI") is under the pointer.
  bool IsPointerOverLayer(int layer) const;
  /// The selectable that takes a press on `object`: its own or its nearest ancestor's (within
  /// the canvas), or null.
  static Selectable* HandlerOf(Object& object);

  /// The element that has the selection (the focused input field, the last pressed button).
  Selectable* Selected() const;
  /// Selects `selectable` (or nothing), deselecting the previous one (which ends an edit).
  void SetSelected(Selectable* selectable);
  /// The element that holds the current press, or null.
  Selectable* Pressed() const;
  /// The element whose graphic is topmost under the pointer, or null.
  Selectable* Hovered() const;

  /// Carries out a `ui` action now (see above); false, with an error logged, when it cannot.
  bool RunUiAction(std::string_view handler, const std::optional<std::string>& arg, int scriptLine = 0);
  /// Carries out a `text` entry now (see above); false, with an error logged, when it cannot.
  bool RunTextEntry(std::string_view field, std::string_view value, int scriptLine = 0);

  /// Registers a text field that is drawn outside the canvases under `fieldName`: a `text`
  /// entry for that name calls `set` with its value while `shown` returns true, and names an
  /// unknown field otherwise. Returns an id for `RemoveTextTarget`.
  int AddTextTarget(std::string fieldName, std::function<bool()> shown, std::function<void(std::string_view)> set);
  /// Forgets a text target (no-op for an unknown id).
  void RemoveTextTarget(int id);

  /// How many script `ui` and `text` events so far named a handler or field that no element
  /// has (the "unknown UI handler" and "unknown input field" errors): a run can fail on them.
  int UnknownScriptTargets() const { return iUnknownScriptTargets; }

  /// Queues typed UTF-8 text for the focused input field (from the window's text events).
  void QueueTypedText(std::string_view utf8);
  /// Queues an editing key for the focused input field.
  void QueueEditKey(EditKey key);
  /// Called with true when an input field takes the keyboard focus and false when it loses it
  /// (the window turns its text input on and off).
  void SetTextInputHook(std::function<void(bool)> hook) { textInputHook_ = std::move(hook); }
  /// While `captured` returns true the pointer belongs to something drawn over the user
  /// interface (an immediate-mode panel): presses do not reach the elements.
  void SetPointerCapture(std::function<bool()> captured) { pointerCaptured_ = std::move(captured); }
  /// Called by input fields when their focus changes.
  void NotifyTextInput(bool active);
  /// Called by an input field when an edit that the user typed ends with `text`: a `text`
  /// event for `fieldName` joins this frame's input events (`Input::AddFrameEvent`), where a
  /// recorder finds it; this frame does not apply it again. Nothing is added while a `text`
  /// entry of the input itself sets the field: that entry is among the frame's events already.
  void RecordTypedEdit(std::string_view fieldName, std::string_view text);

  /// The known root canvases that are enabled and active, in draw order (bottom first).
  std::vector<Canvas*> CanvasesInDrawOrder() const;
  /// Every known canvas, active or not (a canvas is known from its creation to its
  /// destruction), in creation order.
  std::vector<Canvas*> KnownCanvases() const;
  /// Registers a canvas (called by Canvas).
  void AddCanvas(Canvas* canvas);
  /// Forgets a canvas (called by Canvas).
  void RemoveCanvas(Canvas* canvas);
  /// Registers a selectable that became enabled on an active object (called by Selectable).
  void AddSelectable(Selectable* selectable);
  /// Forgets a selectable that stopped being enabled (called by Selectable).
  void RemoveSelectable(Selectable* selectable);

  void OnLateStep(float dt) override;

 private:
  struct TypedInput {
    std::string text;
    std::optional<EditKey> key;
  };
  struct TextTarget {
    int id = 0;
    std::string fieldName;
    std::function<bool()> shown;
    std::function<void(std::string_view)> set;
  };
  void ProcessKeyboard();
  void ProcessPointer();
  void ProcessFocusedTextEntries();
  void ProcessScriptEvents();
  InputField* FocusedField() const;
  /// The field a `text` entry for `field` sets: the first editable input field of that name;
  /// `named` tells whether any input field has the name.
  InputField* TextEntryField(std::string_view field, bool* named) const;
  void UpdateStates();
  Selectable* TopHandlerAt(Vec2 screenPixels) const;
  /// Fills `out` with CanvasesInDrawOrder's answer.
  void FillDrawOrder(std::vector<Canvas*>& out) const;
  template <class T>
  std::vector<T*> AllOfKind() const;

  World& world_;
  std::vector<Ref<Canvas>> canvases_;
  mutable std::vector<Canvas*> ltDrawOrder;  // the pointer's hit test's, kept from frame to frame
  // The selectables whose enable hook has run without a matching disable, in enable order: the
  // ones whose colour state is kept up to date each frame.
  std::vector<Selectable*> ltLiveSelectables;
  Ref<Selectable> pressed_;
  Ref<Selectable> hovered_;
  Ref<Selectable> selected_;
  Vec2 vLastDrag{0, 0};
  int iUnknownScriptTargets = 0;
  bool bApplyingEntry = false;  // a text entry is setting a field (RunTextEntry)
  std::size_t iEarlyScriptEvents = 0;  // this frame's ui and text events carried out with the keyboard's
  std::vector<TypedInput> ltTyped;
  std::vector<TextTarget> ltTextTargets;
  int iNextTextTarget = 1;
  std::function<void(bool)> textInputHook_;
  std::function<bool()> pointerCaptured_;
};

}  // namespace eng
