#include "engine/ui/InputField.h"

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

// Whether the character `ch` (one UTF-8 sequence) may be appended to `text`.
bool Accept(ContentType type, int limit, const std::string& text, std::string_view ch) {
  if (limit > 0 && CodePointCount(text) >= static_cast<std::size_t>(limit)) return false;
  const char c = ch.size() == 1 ? ch[0] : '\0';
  switch (type) {
    case ContentType::Standard:
      // A single-line field: line breaks, tabs and NULs are never part of it.
      return !(ch.size() == 1 && (c == '\n' || c == '\r' || c == '\t' || c == '\0'));
    case ContentType::IntegerNumber:
      return (c >= '0' && c <= '9') || (c == '-' && text.empty());
    case ContentType::DecimalNumber:
      return (c >= '0' && c <= '9') || (c == '-' && text.empty()) || (c == '.' && text.find('.') == std::string::npos);
  }
  return false;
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
    if (Accept(type, limit, built, ch)) built.append(ch);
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
  if (built != text) {
    text = std::move(built);
    if (notify) onValueChanged.Invoke(text);
  }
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
  SetFocus(true);
}

void InputField::DeactivateInputField() {
  if (!bFocused) return;
  const bool typed = bTyped;
  bTyped = false;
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
    if (!Accept(contentType, characterLimit, text, ch)) continue;
    text.append(ch);
    bTyped = true;
    onValueChanged.Invoke(text);
  }
}

void InputField::Backspace() {
  if (!bFocused || text.empty()) return;
  std::size_t end = text.size() - 1;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  text.erase(end);
  bTyped = true;
  onValueChanged.Invoke(text);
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
