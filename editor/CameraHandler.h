#pragma once
/// Pans and zooms the editor camera with one finger and a pinch, or with the mouse and its
/// scroll wheel; mouse panning pauses while the editor's pointer works on obstacles (a press on
/// one, a Shift box), so that dragging an obstacle does not drag the view as well.

#include <array>
#include <utility>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace eng {
class Camera;
}  // namespace eng

class MaptoolsEditor;

class CameraHandler : public eng::Component {
 public:
  float PanSpeed = 20;           // = 20  // world units per full screen of drag
  float ZoomSpeedTouch = 0.1f;   // = 0.1
  float ZoomSpeedMouse = 0.5f;   // = 0.5
  /// Allowed ranges of the camera's position.
  static constexpr std::pair<float, float> BoundsX{-100.0f, 100.0f};
  static constexpr std::pair<float, float> BoundsY{0.0f, 1000.0f};
  static constexpr std::pair<float, float> BoundsZ{-1000.0f, 10.0f};
  /// The field of view's range: narrower, the wall is a blur; wider, the view turns inside out.
  static constexpr float kMinFieldOfView = 5, kMaxFieldOfView = 120;
  /// The editor whose pointer work pauses mouse panning; set by whoever adds the handler.
  eng::Ref<MaptoolsEditor> editor;

  /// Takes the camera on the same object.
  void OnCreate() override;
  /// Touch on a touch device, else the mouse (unless an obstacle is picked in the editor).
  void OnStep() override;

 private:
  void HandleTouch();
  void HandleMouse();
  /// Moves the camera by the drag from the last pan sample to screen point `q`, within bounds.
  void PanCamera(eng::Vec3 q);
  /// Narrows the view by 10 x offset x speed degrees (widens it for a negative offset), within
  /// the field of view's range.
  void ZoomCamera(float offset, float speed);

  eng::Ref<eng::Camera> cam;
  eng::Vec3 lastPanPosition{};
  int panFingerId = 0;
  bool wasZoomingLastFrame = false;
  std::array<eng::Vec2, 2> lastZoomPositions{};
};
