/*
 * Turns one frame of input into hooks on the selectables of a world's canvases. Typed text and
 * keys go to the focused field, the pointer is resolved to a selectable by a hit test over the
 * canvases from top to bottom, and script events find their elements by handler or field name
 * instead of position. All of these paths change the selection through one setter and share the
 * selected, pressed and hovered references. Hooks can destroy or reselect elements at any point,
 * so the code holds references across such calls and tests them again afterwards. The colour
 * states are computed last, from whatever those steps left.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <set>
#include <utility>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiLayout.h"

namespace eng {
namespace {

// Zero or a negative number means the call did not come from a script, and the message then gets
// no prefix.
std::string Prefix(int scriptLine) {
  return scriptLine > 0 ? "input script line " + std::to_string(scriptLine) + ": " : std::string();
}

// Returns false in every case, so that a caller can log and leave with one `return Fail(...)`.
bool Fail(int scriptLine, const std::string& message) {
  Log::Error(Prefix(scriptLine) + message);
  return false;
}

std::string Quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

// A graphic that a point over its rectangle hits.
bool IsRaycastHit(const Graphic& g) { return g.raycastTarget && g.IsActiveAndEnabled() && !g.IsDestroying(); }

// Pointer hooks take canvas units: with a scale factor of 2, the pixel (300, 600) becomes (150,
// 300). An element without a canvas gets the pixels unchanged.
Vec2 ToCanvas(const Selectable& s, Vec2 screenPixels) {
  const Canvas* canvas = Canvas::RootOf(s.GetObject());
  const float f = canvas ? canvas->ScaleFactor() : 1.0f;
  return screenPixels / f;
}

}  // namespace

EventSystem& EventSystem::Of(World& world) {
  return world.SystemOf<EventSystem>(world);
}

Selectable* EventSystem::Selected() const { return selected_.Get(); }
Selectable* EventSystem::Pressed() const { return pressed_.Get(); }
Selectable* EventSystem::Hovered() const { return hovered_.Get(); }

// Adding a canvas twice has no effect. New ones go to the end, which keeps the list in the order
// of registration.
void EventSystem::AddCanvas(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.emplace_back(canvas);
}

// Also sweeps out references whose canvas is already gone, so the list does not collect dead
// entries.
void EventSystem::RemoveCanvas(Canvas* canvas) {
  std::erase_if(canvases_, [canvas](const Ref<Canvas>& r) { return !r || r.Get() == canvas; });
}

// The registry holds plain pointers, unlike the canvas list, so a selectable must be removed
// before it is destroyed; `UpdateStates` dereferences each entry.
void EventSystem::AddSelectable(Selectable* selectable) {
  if (std::find(ltLiveSelectables.begin(), ltLiveSelectables.end(), selectable) == ltLiveSelectables.end()) {
    ltLiveSelectables.push_back(selectable);
  }
}

void EventSystem::RemoveSelectable(Selectable* selectable) { std::erase(ltLiveSelectables, selectable); }

std::vector<Canvas*> EventSystem::KnownCanvases() const {
  std::vector<Canvas*> out;
  for (const auto& ref : canvases_) {
    if (Canvas* c = ref.Get(); c && !c->IsDestroying()) out.push_back(c);
  }
  return out;
}

std::vector<Canvas*> EventSystem::CanvasesInDrawOrder() const {
  std::vector<Canvas*> out;
  FillDrawOrder(out);
  return out;
}

void EventSystem::FillDrawOrder(std::vector<Canvas*>& out) const {
  out.clear();
  for (const auto& ref : canvases_) {
    Canvas* c = ref.Get();
    // A nested canvas is left out because its elements are walked as part of its root's tree;
    // listing it too would hit them twice.
    if (c && !c->IsDestroying() && c->IsActiveAndEnabled() && c->IsRootCanvas()) out.push_back(c);
  }
  // A stable insertion sort: a scene has a handful of canvases, and this runs every frame, where
  // std::stable_sort would allocate its buffer each time.
  const auto before = [](const Canvas* a, const Canvas* b) {
    // Sequence numbers break ties, so the result does not depend on the order of the list being
    // sorted.
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->Sequence() < b->Sequence();
  };
  // Each canvas moves down past those that draw after it. With orders 5, 0, 5 the second canvas
  // moves to the front and the two fives keep their creation order, giving 0, 5, 5.
  for (std::size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    std::size_t j = i;
    for (; j > 0 && before(c, out[j - 1]); --j) out[j] = out[j - 1];
    out[j] = c;
  }
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPixels) const {
  std::vector<RaycastResult> results;
  std::vector<UiElement> elements;
  const std::vector<Canvas*> canvases = CanvasesInDrawOrder();
  for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
    const float scale = (*c)->ScaleFactor();
    // Written as a negation so that a NaN scale is skipped along with zero and negative ones,
    // before the division below.
    if (!(scale > 0)) continue;
    const Vec2 point = screenPixels / scale;
    elements.clear();
    UiLayout::Collect(**c, elements);
    // The elements are collected in draw order, so walking them backwards puts the topmost first.
    // The components of one object are walked backwards for the same reason.
    for (auto e = elements.rbegin(); e != elements.rend(); ++e) {
      if (!e->rect.Contains(point)) continue;
      const auto& components = e->object->Components();
      for (auto it = components.rbegin(); it != components.rend(); ++it) {
        auto* g = dynamic_cast<Graphic*>(it->get());
        if (g && IsRaycastHit(*g)) results.push_back({e->object, g, *c});
      }
    }
  }
  return results;
}

bool EventSystem::IsPointerOverUI() const { return !RaycastAll(world_.GetInput().PointerPosition()).empty(); }

bool EventSystem::IsPointerOverLayer(int layer) const {
  for (const RaycastResult& r : RaycastAll(world_.GetInput().PointerPosition())) {
    if (r.object->Layer() == layer) return true;
  }
  return false;
}

// The nearest selectable wins even when it is not interactable, so a disabled button inside a
// larger clickable element does not let the press through to the outer one.
Selectable* EventSystem::HandlerOf(Object& object) {
  for (Object* o = &object; o; o = o->Parent()) {
    if (Selectable* s = o->GetComponent<Selectable>()) return s;
  }
  return nullptr;
}

// Only the topmost graphic decides. If neither it nor an ancestor has a selectable, the answer is
// null, even when a button lies underneath, so a plain raycast target blocks what it covers.
Selectable* EventSystem::TopHandlerAt(Vec2 screenPixels) const {
  // The first result of RaycastAll, found without listing the rest: the walk stops at the
  // topmost graphic under the point.
  Object* top = nullptr;
  // The buffer is a mutable member, refilled on each call, which keeps its capacity and spares an
  // allocation per frame.
  FillDrawOrder(ltDrawOrder);
  for (auto c = ltDrawOrder.rbegin(); c != ltDrawOrder.rend() && !top; ++c) {
    const float scale = (*c)->ScaleFactor();
    if (!(scale > 0)) continue;
    const Vec2 point = screenPixels / scale;
    UiLayout::FindTopmost(**c, UiLayout::RootFrame(**c, scale), [&](Object& object, const UiFrame& frame) {
      // Most elements lie away from the point; of the rest, an element without a graphic is
      // told by the object's remembered answer.
      if (!frame.CanvasRect().Contains(point) || !object.GetComponent<Graphic>()) return false;
      for (const auto& component : object.Components()) {
        auto* g = dynamic_cast<Graphic*>(component.get());
        if (g && IsRaycastHit(*g)) {
          top = &object;
          return true;
        }
      }
      return false;
    });
  }
  return top ? HandlerOf(*top) : nullptr;
}

// Selecting the current selection again runs no hooks.
void EventSystem::SetSelected(Selectable* selectable) {
  Selectable* previous = selected_.Get();
  if (previous == selectable) return;
  // Set first: a deselect hook that selects something else must not be undone below.
  selected_ = selectable;
  if (previous) previous->OnDeselect();
  // Checked again because the deselect hook may have moved the selection; the select hook then
  // must not run for an element that no longer has it.
  if (selectable && selected_.Get() == selectable) selectable->OnSelect();
}

void EventSystem::NotifyTextInput(bool active) {
  if (textInputHook_) textInputHook_(active);
}

void EventSystem::RecordTypedEdit(std::string_view fieldName, std::string_view text) {
  if (!bApplyingEntry) world_.GetInput().AddFrameEvent(InputEvent::Text(fieldName, text));
}

// Text and keys share one queue, so typing "ab", Backspace, "c" is replayed in that order. An
// entry with a key carries no text.
void EventSystem::QueueTypedText(std::string_view utf8) { ltTyped.push_back({std::string(utf8), std::nullopt}); }
void EventSystem::QueueEditKey(EditKey key) { ltTyped.push_back({std::string(), key}); }

// The result follows canvas creation order, then the order of each tree's walk, not the draw
// order. Callers that take the first match depend on this. Inactive objects are included, so that
// callers can tell a hidden element from an unknown one.
template <class T>
std::vector<T*> EventSystem::AllOfKind() const {
  std::vector<T*> out;
  for (Canvas* c : KnownCanvases()) {
    if (!c->IsRootCanvas()) continue;  // its tree is walked with its root's
    for (T* t : c->GetObject().template GetComponentsInChildren<T>(true)) {
      if (!t->IsDestroying()) out.push_back(t);
    }
  }
  return out;
}

// Narrows the candidates in three steps (handler, argument, clickable), and each step that leaves
// none has its own error. Only the first two count as unknown script targets; an element that
// exists but cannot be clicked does not.
bool EventSystem::RunUiAction(std::string_view handler, const std::optional<std::string>& arg, int scriptLine) {
  std::vector<Selectable*> named;
  for (Selectable* s : AllOfKind<Selectable>()) {
    if (s->handler == handler) named.push_back(s);
  }
  if (named.empty()) {
    if (scriptLine > 0) ++iUnknownScriptTargets;
    return Fail(scriptLine, "unknown UI handler " + Quoted(handler));
  }

  std::vector<Selectable*> matching;
  for (Selectable* s : named) {
    // With buttons for "1" and "2", the argument "2" keeps only the second. A button with no `arg`
    // does not match a given argument. Without an argument every named element passes, so the
    // error below can dereference `arg`.
    if (s->ArgIsValue() || !arg || s->arg == arg) matching.push_back(s);
  }
  if (matching.empty()) {
    if (scriptLine > 0) ++iUnknownScriptTargets;
    return Fail(scriptLine, "unknown UI handler " + Quoted(handler) + " with arg " + Quoted(*arg));
  }

  std::vector<Selectable*> clickable;
  for (Selectable* s : matching) {
    if (s->IsInteractable()) clickable.push_back(s);
  }
  if (clickable.empty())
    return Fail(scriptLine, "UI handler " + Quoted(handler) + " is not clickable (inactive or not interactable)");

  if (!arg) {
    // A set, so two buttons with the same arg are not ambiguous and the first is used. A button
    // with no arg counts as an empty one, and so conflicts with a button that has "1".
    std::set<std::string> args;
    for (Selectable* s : clickable) {
      if (!s->ArgIsValue()) args.insert(s->arg.value_or(""));
    }
    if (args.size() > 1) {
      std::string list;
      for (const std::string& a : args) list += (list.empty() ? "" : ", ") + Quoted(a);
      return Fail(scriptLine, "UI handler " + Quoted(handler) + " is ambiguous: its clickable elements have the args " +
                                  list + "; give one (ui " + std::string(handler) + " ARG)");
    }
  }

  Selectable* target = clickable.front();
  // Changing the selection runs hooks that may destroy the target, so it is tested before it is
  // activated.
  Ref<Selectable> keep(target);
  SetSelected(target);  // as a press would: an input field being edited ends its edit
  if (!keep) return Fail(scriptLine, "UI handler " + Quoted(handler) + " is not clickable (gone)");
  std::string error;
  if (!target->Activate(arg, &error)) return Fail(scriptLine, error);
  return true;
}

// A null result has two meanings, which `named` separates: no field has the name, or those that
// have it cannot be edited.
InputField* EventSystem::TextEntryField(std::string_view field, bool* named) const {
  *named = false;
  for (InputField* f : AllOfKind<InputField>()) {
    if (f->fieldName != field) continue;
    *named = true;
    if (f->IsInteractable()) return f;
  }
  return nullptr;
}

// Targets outside the canvases are tried only when no input field has the name. A field that
// exists but is not editable is an error and does not fall through to them.
bool EventSystem::RunTextEntry(std::string_view field, std::string_view value, int scriptLine) {
  bool named = false;
  InputField* target = TextEntryField(field, &named);
  if (!named) {
    bool hidden = false;
    // Copied: a setter may add or remove targets.
    const std::vector<TextTarget> targets = ltTextTargets;
    for (const TextTarget& t : targets) {
      if (t.fieldName != field) continue;
      // A target without a `shown` function counts as shown. The search goes on past hidden ones,
      // so several panels can register the same name and the first visible one receives the text.
      if (!t.shown || t.shown()) {
        if (t.set) t.set(value);
        return true;
      }
      hidden = true;
    }
    if (scriptLine > 0) ++iUnknownScriptTargets;
    return Fail(scriptLine, "unknown input field " + Quoted(field) + (hidden ? " (its panel is not shown)" : ""));
  }
  if (!target) return Fail(scriptLine, "input field " + Quoted(field) + " is not editable (inactive or not interactable)");
  // Tested before the selection changes, so a refused entry also leaves the current focus and edit
  // alone.
  if (!target->Accepts(value)) {
    std::string what = "text";
    if (target->contentType == ContentType::IntegerNumber) what = "a whole number";
    if (target->contentType == ContentType::DecimalNumber) what = "a decimal number";
    std::string message = "input field " + Quoted(field) + " takes " + what;
    if (target->characterLimit > 0) message += " of at most " + std::to_string(target->characterLimit) + " characters";
    return Fail(scriptLine, message + ", got " + Quoted(value) + " (left unchanged)");
  }
  Ref<InputField> keep(target);
  SetSelected(target);
  if (!keep) return Fail(scriptLine, "input field " + Quoted(field) + " is not editable (gone)");
  // Typed and confirmed: the text changes (one value-changed for the whole entry), then the
  // edit ends.
  const bool applying = bApplyingEntry;
  // While this is set, `RecordTypedEdit` adds nothing. The old value is put back at the end, not
  // false, so that an entry run from a listener of another entry does not clear the flag for the
  // outer one.
  bApplyingEntry = true;
  target->ActivateInputField();
  target->SetText(value);
  // The value-changed listeners may have destroyed the field. When it is not focused there is no
  // edit to submit, so the end-edit event is raised directly.
  if (keep) {
    if (target->IsFocused()) target->Submit();
    else target->onEndEdit.Invoke(target->Text());
  }
  bApplyingEntry = applying;
  return true;
}

// Ids count up from 1 and are not reused, so removing an old id cannot hit a newer target.
int EventSystem::AddTextTarget(std::string fieldName, std::function<bool()> shown,
                               std::function<void(std::string_view)> set) {
  const int id = iNextTextTarget++;
  ltTextTargets.push_back({id, std::move(fieldName), std::move(shown), std::move(set)});
  return id;
}

void EventSystem::RemoveTextTarget(int id) {
  std::erase_if(ltTextTargets, [id](const TextTarget& t) { return t.id == id; });
}

void EventSystem::ProcessKeyboard() {
  // The queue is emptied before any hook runs, so input queued by a hook waits for the next frame.
  std::vector<TypedInput> typed = std::move(ltTyped);
  ltTyped.clear();
  for (const TypedInput& t : typed) {
    // Looked up for each entry, since a submit or cancel can end the edit or move the focus.
    // Entries that find no focused field are dropped, not kept for later.
    InputField* field = FocusedField();
    if (!field) continue;
    if (!t.key) {
      field->TypeText(t.text);
      continue;
    }
    switch (*t.key) {
      case EditKey::Backspace: field->Backspace(); break;
      case EditKey::Submit: field->SubmitKey(); break;
      case EditKey::Cancel: field->CancelKey(); break;
      case EditKey::Delete: field->DeleteForward(); break;
      case EditKey::Left: field->MoveCaret(-1); break;
      case EditKey::Right: field->MoveCaret(1); break;
      case EditKey::Home: field->MoveCaretToEnd(false); break;
      case EditKey::End: field->MoveCaretToEnd(true); break;
      case EditKey::SelectAll: field->SelectAll(); break;
    }
  }
}

// Hover is updated first, then press, drag and release, so a press and release within one frame
// still make a click.
void EventSystem::ProcessPointer() {
  const Input& input = world_.GetInput();
  const Vec2 position = input.PointerPosition();
  const bool captured = pointerCaptured_ && pointerCaptured_();
  Selectable* over = captured ? nullptr : TopHandlerAt(position);
  hovered_ = over;

  if (input.PointerDown() && !captured) {
    // The press selects what it lands on; a press on nothing (or on what cannot take it)
    // deselects, which ends an input field's edit.
    SetSelected(over && over->IsInteractable() ? over : nullptr);
    // The press is held even by an element that is not interactable; each hook below tests that
    // for itself.
    pressed_ = over;
    vLastDrag = position;
    if (Selectable* p = pressed_.Get(); p && p->IsInteractable()) p->OnPointerDown(ToCanvas(*p, position));
  }

  Selectable* pressed = pressed_.Get();
  // Drags start on the frame after the press and are sent only when the position changed. The
  // release frame is included, so the last movement arrives before the pointer-up.
  if (pressed && !input.PointerDown() && (input.PointerHeld() || input.PointerUp()) && !(position == vLastDrag)) {
    vLastDrag = position;
    if (pressed->IsInteractable()) pressed->OnDrag(ToCanvas(*pressed, position));
  }

  if (input.PointerUp()) {
    // The press is cleared before the hooks run, so they see no element as pressed. The local
    // reference then shows whether the pointer-up hook destroyed the element, and the hit test is
    // repeated because hooks may have changed what lies under the pointer.
    Ref<Selectable> held = pressed_;
    pressed_.Reset();
    if (Selectable* p = held.Get()) {
      p->OnPointerUp();
      // A click needs the release over the element that took the press.
      if (held && TopHandlerAt(position) == p && !captured && p->IsInteractable()) p->OnPointerClick();
    }
  }
}

// Being selected is not enough: a field can hold the selection without an edit in progress.
InputField* EventSystem::FocusedField() const {
  auto* field = dynamic_cast<InputField*>(selected_.Get());
  return field && field->IsFocused() ? field : nullptr;
}

// Stops at the first `ui` or `text` event that is not for the focused field, which keeps the queue
// order. With field A focused and the events text A, ui B, text A, only the first runs here; the
// count is 1 and `ProcessScriptEvents` runs the other two.
void EventSystem::ProcessFocusedTextEntries() {
  iEarlyScriptEvents = 0;
  if (!FocusedField()) return;  // the usual frame: nothing is being typed
  const std::span<const InputEvent> latched = world_.GetInput().LatchedEvents();
  // Copied because a span does not own its elements, and the hooks run by an entry can add input
  // events.
  const std::vector<InputEvent> events(latched.begin(), latched.end());
  for (const InputEvent& e : events) {
    if (e.kind != InputEventKind::Ui && e.kind != InputEventKind::Text) continue;
    InputField* focused = FocusedField();
    bool named = false;
    if (e.kind != InputEventKind::Text || !focused || TextEntryField(e.name, &named) != focused) return;
    // Counted whether or not the entry succeeds, so a refused one is not tried and logged a second
    // time.
    ++iEarlyScriptEvents;
    RunTextEntry(e.name, e.value, e.iLine);
  }
}

void EventSystem::ProcessScriptEvents() {
  // In queue order, so that a text typed before a button's click in the same frame is there
  // when the button's handler reads it.
  const std::span<const InputEvent> latched = world_.GetInput().LatchedEvents();
  const std::vector<InputEvent> events(latched.begin(), latched.end());
  // Takes the count and resets it. It counts `ui` and `text` events only, so the filter in this
  // loop must stay the same as in `ProcessFocusedTextEntries`, or the wrong events would be
  // skipped.
  std::size_t skip = std::exchange(iEarlyScriptEvents, 0);
  for (const InputEvent& e : events) {
    if (e.kind != InputEventKind::Ui && e.kind != InputEventKind::Text) continue;
    if (skip > 0) {
      --skip;
      continue;
    }
    if (e.kind == InputEventKind::Ui) RunUiAction(e.name, e.arg, e.iLine);
    else RunTextEntry(e.name, e.value, e.iLine);
  }
}

// The first case that fits wins, with disabled ahead of everything. While one element is held, no
// other is highlighted; if the pointer slides off the held one, it shows as selected or normal
// until the pointer returns.
void EventSystem::UpdateStates() {
  const Selectable* hovered = hovered_.Get();
  const Selectable* pressed = pressed_.Get();
  const Selectable* selected = selected_.Get();
  // An index loop over the registry: a state's tint runs no hooks, but a selectable could still
  // be enabled or disabled from one in principle.
  for (std::size_t i = 0; i < ltLiveSelectables.size(); ++i) {
    Selectable* s = ltLiveSelectables[i];
    if (!s->IsActiveAndEnabled() || s->IsDestroying()) continue;
    SelectionState state = SelectionState::Normal;
    if (!s->IsInteractable()) state = SelectionState::Disabled;
    else if (s == pressed && s == hovered) state = SelectionState::Pressed;
    else if (s == hovered && (!pressed || pressed == s)) state = SelectionState::Highlighted;
    else if (s == selected) state = SelectionState::Selected;
    // Set only on a change, so a transition is not restarted on every frame.
    if (state != s->State()) s->SetState(state);
  }
}

void EventSystem::OnLateStep(float dt) {
  (void)dt;
  ProcessKeyboard();
  ProcessFocusedTextEntries();
  ProcessPointer();
  ProcessScriptEvents();
  UpdateStates();
}

}  // namespace eng
