/*
 * Turns pointer positions, script arguments and direct calls into one value, and shows it through
 * the anchors of the fill and the handle. Every write of the value goes through Set, which limits
 * it, moves the anchors and then tells the listeners. A press decides the handle offset first, and
 * the drags that follow subtract it before they compute a fraction.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/scene/Object.h"
#include "engine/ui/UiLayout.h"

namespace eng {
namespace {

bool Vertical(SliderDirection d) { return d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom; }
bool Reversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }
float& Axis(Vec2& v, bool vertical) { return vertical ? v.y : v.x; }

}  // namespace

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::NormalizedValue() const {
  if (maxValue == minValue) return 0;
  // A range given backwards works too, as the signs cancel: from 10 to 0, value 2.5 gives -7.5 /
  // -10 = 0.75.
  return std::clamp((fValue - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float fraction) {
  if (std::isnan(fraction)) return;
  Set(minValue + (maxValue - minValue) * std::clamp(fraction, 0.0f, 1.0f), true);
}

void Slider::Set(float value, bool notify) {
  if (!std::isfinite(value)) return;
  // std::clamp needs its bounds in order, and minValue may be the larger one.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  value = std::clamp(value, lo, hi);
  if (wholeNumbers) value = std::round(value);
  const bool changed = value != fValue;
  fValue = value;
  // Runs even for an unchanged value, so a new range or direction shows; listeners come last and
  // find the anchors already moved.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(fValue);
}

void Slider::UpdateVisuals() {
  const bool vertical = Vertical(direction), reversed = Reversed(direction);
  const float n = NormalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    // At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed.
    Axis(fill->anchorMin, vertical) = reversed ? 1 - n : 0;
    Axis(fill->anchorMax, vertical) = reversed ? 1 : n;
  }
  if (RectTransform* handle = handleRect.Get()) {
    Axis(handle->anchorMin, vertical) = reversed ? 1 - n : n;
    Axis(handle->anchorMax, vertical) = reversed ? 1 - n : n;
  }
}

bool Slider::DragFraction(Vec2 canvasPoint, float& fraction) const {
  const Object* area = &GetObject();
  if (const RectTransform* handle = handleRect.Get(); handle && handle->GetObject().Parent()) {
    area = handle->GetObject().Parent();
  } else if (const RectTransform* fill = fillRect.Get(); fill && fill->GetObject().Parent()) {
    area = fill->GetObject().Parent();
  }
  const auto frame = UiLayout::FrameOf(*area);
  if (!frame) return false;
  const bool vertical = Vertical(direction);
  Vec2 local = frame->ToLocal(canvasPoint) - vHandleOffset;
  UiRect r = frame->local;
  const float length = vertical ? r.height : r.width;
  // Written as a negation so that a NaN length is refused along with zero and negative ones.
  if (!(length > 0) || !std::isfinite(Axis(local, vertical))) return false;
  // With r.x = -100, width 200 and a local x of 50 this is 150 / 200 = 0.75, which a reversed
  // direction turns into 0.25.
  fraction = std::clamp((Axis(local, vertical) - (vertical ? r.y : r.x)) / length, 0.0f, 1.0f);
  if (Reversed(direction)) fraction = 1 - fraction;
  return true;
}

void Slider::OnPointerDown(Vec2 canvasPoint) {
  if (!IsInteractable()) return;
  // An offset left from an earlier grab would shift the jump below.
  vHandleOffset = {0, 0};
  // A press on the handle grabs it where it was pressed; anywhere else the value jumps there.
  if (const RectTransform* handle = handleRect.Get(); handle && handle->GetObject().Parent()) {
    const auto handleFrame = UiLayout::FrameOf(handle->GetObject());
    const auto areaFrame = UiLayout::FrameOf(*handle->GetObject().Parent());
    if (handleFrame && areaFrame && handleFrame->CanvasRect().Contains(canvasPoint)) {
      // Both points are converted to the area's units, where DragFraction subtracts the offset.
      // Pressing at 55 on a handle centred at 50 stores 5, so a drag to 65 puts the centre at 60.
      vHandleOffset = areaFrame->ToLocal(canvasPoint) - areaFrame->ToLocal(handleFrame->CanvasRect().Center());
      return;
    }
  }
  OnDrag(canvasPoint);
}

void Slider::OnDrag(Vec2 canvasPoint) {
  if (!IsInteractable()) return;
  float fraction = 0;
  if (DragFraction(canvasPoint, fraction)) SetNormalizedValue(fraction);
}

bool Slider::Activate(const std::optional<std::string>& scriptArg, std::string* error) {
  if (!scriptArg) {
    if (error) *error = "slider '" + handler + "' needs a value (ui " + handler + " VALUE)";
    return false;
  }
  float value = 0;
  const char* begin = scriptArg->data();
  const char* end = begin + scriptArg->size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  // from_chars stops at the first character it cannot use, so "5x" is caught by the end check; it
  // also parses "inf" and "nan", which isfinite refuses.
  if (scriptArg->empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) {
    if (error) *error = "slider '" + handler + "' needs a number, got '" + *scriptArg + "'";
    return false;
  }
  SetValue(value);
  return true;
}

void Slider::OnCreate() {
  Selectable::OnCreate();
  // Brings the initial value into the configured range and places the fill and handle, without
  // notifying: 0 in a range of 5 to 10 becomes 5.
  Set(fValue, false);
}

}  // namespace eng
