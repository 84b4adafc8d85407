#pragma once
/// An input field: a text the user types, found by an input script through its field name.

#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

/// Which characters an input field accepts.
enum class ContentType {
  Standard,       ///< any text
  IntegerNumber,  ///< digits, with a minus sign only in front
  DecimalNumber,  ///< digits, one '.', a minus sign only in front
};

/// An input field element. A press on it gives it the keyboard focus and selects its whole
/// text, so that what is typed next replaces it; typed characters go in at the caret, which the
/// arrow keys, Home and End move. Characters that its content type rejects are dropped as they
/// are typed (also when code sets the text); a typed one is passed to `onRefused`.
/// Return confirms the edit and Escape restores the text it had when the edit began; both, and
/// losing the focus, end the edit (`onEndEdit`). An edit that the user's keystrokes changed,
/// or that Return or Escape ended, is recorded when it ends: its final text joins the frame's
/// input events as a `text` event of the field's name (see EventSystem), so that a replay
/// reaches the same text and the same end of the edit in the same frame. Its text is drawn
/// inside its rectangle; the background is an Image on the same object.
class InputField : public Selectable {
 public:
  std::string fieldName;                         // = ""  // the name an input script's `text` line uses
  ContentType contentType = ContentType::Standard;  // = Standard
  int characterLimit = 0;                        // = 0  // most characters (code points); 0 for no limit
  std::string placeholder;                       // = ""  // shown greyed while the text is empty
  float fontSize = 36;                           // = 36  // canvas units
  Color textColor{0.196f, 0.196f, 0.196f, 1};
  Color placeholderColor{0.196f, 0.196f, 0.196f, 0.5f};
  UiEvent<std::string> onValueChanged;           // passes the new text
  UiEvent<std::string> onEndEdit;                // passes the final text
  UiEvent<std::string> onRefused;                // passes a typed character that the content type refused

  /// The current text.
  const std::string& Text() const { return text; }
  /// Sets the text, keeping the characters the content type accepts; invokes `onValueChanged`
  /// when it changes. Returns the number of characters dropped.
  int SetText(std::string_view value);
  /// Same, without invoking the listeners.
  int SetTextWithoutNotify(std::string_view value);
  /// True when `value` would be kept whole by SetText.
  bool Accepts(std::string_view value) const;

  /// True while it has the keyboard focus.
  bool IsFocused() const { return bFocused; }
  /// Takes the keyboard focus.
  void ActivateInputField();
  /// Gives up the focus and ends the edit.
  void DeactivateInputField();
  /// Types UTF-8 text at the caret, as keystrokes, replacing a selected text (needs the focus).
  void TypeText(std::string_view utf8);
  /// Deletes the character before the caret, or the selected text (needs the focus).
  void Backspace();
  /// Deletes the character after the caret, or the selected text (needs the focus).
  void DeleteForward();
  /// Moves the caret one character left (`step` -1) or right (+1), ending a selection at its
  /// start or its end (needs the focus).
  void MoveCaret(int step);
  /// Puts the caret at the start (`toEnd` false) or the end of the text (needs the focus).
  void MoveCaretToEnd(bool toEnd);
  /// Selects the whole text, as Ctrl+A does (needs the focus).
  void SelectAll();
  /// The caret's place: a byte offset into the text, at a character's start.
  std::size_t Caret() const { return iCaret; }
  /// True while the whole text is selected (what is typed next replaces it).
  bool AllSelected() const { return bAllSelected && !text.empty(); }
  /// Ends the edit with the current text.
  void Submit();
  /// Restores the text of the edit's start and ends the edit.
  void Cancel();
  /// The Return key: Submit, recorded as the user's.
  void SubmitKey();
  /// The Escape key: Cancel, recorded as the user's.
  void CancelKey();

  void OnPointerDown(Vec2 canvasPoint) override;
  void OnSelect() override { ActivateInputField(); }
  void OnDeselect() override { DeactivateInputField(); }
  bool Activate(const std::optional<std::string>& scriptArg, std::string* error) override;
  void OnDisable() override;

 private:
  int Assign(std::string_view value, bool notify);
  void SetFocus(bool focused);
  std::string text;
  std::string originalText;  // at the start of the edit, for Cancel
  bool bFocused = false;
  bool bTyped = false;  // the current edit is recorded when it ends
  std::size_t iCaret = 0;     // byte offset of the caret
  bool bAllSelected = false;  // the whole text is selected
  /// Removes the selected text, if any; true when there was one.
  bool DeleteSelection();
};

}  // namespace eng
