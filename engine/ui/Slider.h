#pragma once
/// A slider: a value in a range, set by dragging the pointer along it.

#include "engine/core/Handle.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace eng {

/// The direction in which a slider's value grows.
enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

/// A slider element. A press jumps the value to the pointer (a press on the handle keeps the
/// handle's offset instead) and a drag follows it, along the rectangle of the handle's parent
/// (else the fill's parent, else the slider's own). The fill's and the handle's anchors follow
/// the value. A `ui` action's argument is the new value.
class Slider : public Selectable {
 public:
  float minValue = 0;                                   // = 0
  float maxValue = 1;                                   // = 1
  bool wholeNumbers = false;                            // = false  // values are rounded to integers
  SliderDirection direction = SliderDirection::LeftToRight;  // = LeftToRight
  Ref<RectTransform> fillRect;                          // = none  // stretched from the start to the value
  Ref<RectTransform> handleRect;                        // = none  // placed at the value
  UiEvent<float> onValueChanged;                        // passes the new value

  /// The current value.
  float Value() const { return fValue; }
  /// Sets the value, clamped to the range and rounded for whole numbers; invokes
  /// `onValueChanged` when it changes. A value that is not a number is ignored.
  void SetValue(float value);
  /// Same, without invoking the listeners.
  void SetValueWithoutNotify(float value);
  /// The value as a fraction of the range (0 when the range is empty).
  float NormalizedValue() const;
  /// Sets the value from a fraction of the range.
  void SetNormalizedValue(float fraction);

  void OnPointerDown(Vec2 canvasPoint) override;
  void OnDrag(Vec2 canvasPoint) override;
  bool Activate(const std::optional<std::string>& scriptArg, std::string* error) override;
  bool ArgIsValue() const override { return true; }
  void OnCreate() override;

 private:
  void Set(float value, bool notify);
  void UpdateVisuals();
  bool DragFraction(Vec2 canvasPoint, float& fraction) const;
  float fValue = 0;
  Vec2 vHandleOffset{0, 0};  // press point minus handle centre, in the drag area's units
};

}  // namespace eng
