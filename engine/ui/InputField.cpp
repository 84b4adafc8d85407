#include "engine/ui/InputField.h"

#include <algorithm>

#include "engine/scene/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Utf8.h"

namespace eng {
namespace {

std::size_t CodePointCount(std::string_view s) {
  std::size_t count = 0;
  for (char c : s) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

// Whether the character `ch` (one UTF-8 sequence) may go into `text` at byte offset `at`.
bool Accept(ContentType type, int limit, const std::string& text, std::size_t at, std::string_view ch) {
  if (limit > 0 && CodePointCount(text) >= static_cast<std::size_t>(limit)) return false;
  const char c = ch.size() == 1 ? ch[0] : '\0';
  // A minus sign only in front, and only one.
  const bool sign = c == '-' && at == 0 && (text.empty() || text.front() != '-');
  // Nothing in front of a minus sign.
  if (at == 0 && !text.empty() && text.front() == '-' && type != ContentType::Standard) return false;
  switch (type) {
    case ContentType::Standard:
      // A single-line field: line breaks, tabs and NULs are never part of it.
      return !(ch.size() == 1 && (c == '\n' || c == '\r' || c == '\t' || c == '\0'));
    case ContentType::IntegerNumber:
      return (c >= '0' && c <= '9') || sign;
    case ContentType::DecimalNumber:
      return (c >= '0' && c <= '9') || sign || (c == '.' && text.find('.') == std::string::npos);
  }
  return false;
}

// The byte offset of the character before (`step` -1) or after (+1) offset `at` of `text`.
std::size_t StepOver(const std::string& text, std::size_t at, int step) {
  if (step < 0) {
    if (at == 0) return 0;
    --at;
    while (at > 0 && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
  }
  if (at >= text.size()) return text.size();
  ++at;
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return at;
}

// `value` built character by character, as if typed into an empty field; `*dropped` counts
// what was left out (stray bytes and characters the field does not take).
std::string Filter(ContentType type, int limit, std::string_view value, int* dropped) {
  std::string built;
  *dropped = 0;
  for (std::size_t i = 0; i < value.size();) {
    const std::size_t n = Utf8SequenceLength(value, i);
    if (n == 0) {  // a stray byte is no character
      ++*dropped;
      ++i;
      continue;
    }
    const std::string_view ch = value.substr(i, n);
    if (Accept(type, limit, built, built.size(), ch)) built.append(ch);
    else ++*dropped;
    i += n;
  }
  return built;
}

}  // namespace

int InputField::SetText(std::string_view value) { return Assign(value, true); }
int InputField::SetTextWithoutNotify(std::string_view value) { return Assign(value, false); }

int InputField::Assign(std::string_view value, bool notify) {
  int dropped = 0;
  std::string built = Filter(contentType, characterLimit, value, &dropped);
  bAllSelected = false;
  if (built != text) {
    text = std::move(built);
    iCaret = text.size();
    if (notify) onValueChanged.Invoke(text);
  }
  iCaret = std::min(iCaret, text.size());
  return dropped;
}

bool InputField::Accepts(std::string_view value) const {
  int dropped = 0;
  Filter(contentType, characterLimit, value, &dropped);
  return dropped == 0;
}

void InputField::ActivateInputField() {
  if (bFocused || !IsInteractable()) return;
  originalText = text;
  bTyped = false;
  // Focused with its text selected and the caret at the end: typing replaces the text, an
  // arrow key keeps it.
  iCaret = text.size();
  bAllSelected = !text.empty();
  SetFocus(true);
}

void InputField::DeactivateInputField() {
  if (!bFocused) return;
  const bool typed = bTyped;
  bTyped = false;
  bAllSelected = false;
  SetFocus(false);
  // Recorded before the listeners run: one of them may destroy the field or start a new edit.
  if (typed) {
    if (auto* events = GetWorld().GetSystem<EventSystem>()) events->RecordTypedEdit(fieldName, text);
  }
  onEndEdit.Invoke(text);
}

void InputField::TypeText(std::string_view utf8) {
  if (!bFocused) return;
  for (std::size_t i = 0; i < utf8.size();) {
    std::size_t n = Utf8SequenceLength(utf8, i);
    if (n == 0) {
      ++i;
      continue;
    }
    std::string_view ch = utf8.substr(i, n);
    i += n;
    // A typed character replaces the selection; a refused one leaves it (and the text) alone.
    std::string rest = AllSelected() ? std::string() : text;
    const std::size_t at = AllSelected() ? 0 : std::min(iCaret, text.size());
    if (!Accept(contentType, characterLimit, rest, at, ch)) {
      onRefused.Invoke(std::string(ch));
      continue;
    }
    rest.insert(at, ch);
    text = std::move(rest);
    iCaret = at + ch.size();
    bAllSelected = false;
    bTyped = true;
    onValueChanged.Invoke(text);
  }
}

bool InputField::DeleteSelection() {
  if (!AllSelected()) return false;
  text.clear();
  iCaret = 0;
  bAllSelected = false;
  bTyped = true;
  onValueChanged.Invoke(text);
  return true;
}

void InputField::Backspace() {
  if (!bFocused || DeleteSelection() || text.empty()) return;
  const std::size_t end = std::min(iCaret, text.size());
  if (end == 0) return;
  const std::size_t start = StepOver(text, end, -1);
  text.erase(start, end - start);
  iCaret = start;
  bTyped = true;
  onValueChanged.Invoke(text);
}

void InputField::DeleteForward() {
  if (!bFocused || DeleteSelection()) return;
  const std::size_t start = std::min(iCaret, text.size());
  if (start >= text.size()) return;
  text.erase(start, StepOver(text, start, 1) - start);
  bTyped = true;
  onValueChanged.Invoke(text);
}

void InputField::MoveCaret(int step) {
  if (!bFocused) return;
  if (AllSelected()) {
    iCaret = step < 0 ? 0 : text.size();
    bAllSelected = false;
    return;
  }
  iCaret = StepOver(text, std::min(iCaret, text.size()), step < 0 ? -1 : 1);
}

void InputField::MoveCaretToEnd(bool toEnd) {
  if (!bFocused) return;
  bAllSelected = false;
  iCaret = toEnd ? text.size() : 0;
}

void InputField::SelectAll() {
  if (!bFocused) return;
  bAllSelected = true;
  iCaret = text.size();
}

void InputField::OnPointerDown(Vec2 canvasPoint) {
  (void)canvasPoint;
  // A press on a field that is still selected after its edit ended starts a new edit.
  ActivateInputField();
}

void InputField::Submit() { DeactivateInputField(); }

void InputField::Cancel() {
  if (!bFocused) return;
  Assign(originalText, true);
  DeactivateInputField();
}

// The keys' edits are recorded even when nothing was typed: a replay gets no edit keys, and its
// `text` entry ends the edit in the same frame. A cancelled edit is recorded with the text it
// restored, which the replay sets (no change where the field holds it already).
void InputField::SubmitKey() {
  if (!bFocused) return;
  bTyped = true;
  Submit();
}

void InputField::CancelKey() {
  if (!bFocused) return;
  bTyped = true;
  Cancel();
}

bool InputField::Activate(const std::optional<std::string>& scriptArg, std::string* error) {
  (void)scriptArg;
  if (error) *error = "input field '" + handler + "' takes text (text " + fieldName + " VALUE), not a ui action";
  return false;
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::SetFocus(bool focused) {
  bFocused = focused;
  if (auto* events = GetWorld().GetSystem<EventSystem>()) events->NotifyTextInput(focused);
}

}  // namespace eng
