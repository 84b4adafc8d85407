#pragma once
/// A camera component: projection, viewport rectangle, draw order, clearing and culling, and
/// the conversions between world, viewport and screen points.

#include <cstdint>

#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/render/ViewRect.h"
#include "engine/scene/Component.h"

namespace eng {

/// What a camera clears before it draws.
enum class CameraClearFlags {
  Skybox,      ///< the sky gradient, and depth
  SolidColor,  ///< the background colour, and depth
  DepthOnly,   ///< depth only: draws over the cameras before it
  Nothing,     ///< nothing
};

/// Looks along its object's +z with x right and y up (left-handed). Screen points are game
/// pixels from the bottom-left of the screen (the device's screen, so that the conversions
/// work headless); a screen point's z, and a world point's screen z, is the distance in world
/// units in front of the camera. Viewport points are fractions 0..1 of the camera's rectangle.
class Camera : public Component {
 public:
  /// The first enabled camera on an active object tagged "MainCamera", in creation order; null
  /// when there is none.
  static Camera* Main(World& world);

  /// True for an orthographic projection.
  bool Orthographic() const { return bOrthographic; }
  /// Switches between orthographic and perspective projection.
  void SetOrthographic(bool orthographic) { bOrthographic = orthographic; }
  /// Vertical field of view in degrees (perspective).
  float FieldOfView() const { return fFieldOfView; }
  /// Sets the vertical field of view in degrees.
  void SetFieldOfView(float degrees) { fFieldOfView = degrees; }
  /// Half the view's height in world units (orthographic).
  float OrthographicSize() const { return fOrthographicSize; }
  /// Sets half the orthographic view's height.
  void SetOrthographicSize(float halfHeight) { fOrthographicSize = halfHeight; }
  /// Distance of the near clipping plane.
  float NearClipPlane() const { return fNear; }
  /// Sets the near clipping plane's distance.
  void SetNearClipPlane(float distance) { fNear = distance; }
  /// Distance of the far clipping plane.
  float FarClipPlane() const { return fFar; }
  /// Sets the far clipping plane's distance.
  void SetFarClipPlane(float distance) { fFar = distance; }

  /// The viewport as fractions of the screen (x, y, width, height from the bottom-left).
  ViewRect Rect() const { return rect_; }
  /// Sets the viewport as fractions of the screen.
  void SetRect(ViewRect rect) { rect_ = rect; }
  /// The viewport in screen pixels, clipped to the screen.
  ViewRect PixelViewport() const;
  /// Cameras draw in ascending depth; equal depths keep creation order.
  float Depth() const { return fDepth; }
  /// Sets the draw order.
  void SetDepth(float depth) { fDepth = depth; }
  /// What the camera clears before drawing.
  CameraClearFlags ClearFlags() const { return clearFlags_; }
  /// Sets what the camera clears before drawing.
  void SetClearFlags(CameraClearFlags flags) { clearFlags_ = flags; }
  /// The colour a SolidColor camera clears to; also the fog colour of such a camera.
  Color BackgroundColor() const { return backgroundColor_; }
  /// Sets the background colour.
  void SetBackgroundColor(Color color) { backgroundColor_ = color; }
  /// Bit n set: objects on layer n are drawn.
  std::uint32_t CullingMask() const { return iCullingMask; }
  /// Sets the layers drawn (bit n for layer n).
  void SetCullingMask(std::uint32_t mask) { iCullingMask = mask; }
  /// True when objects on `layer` are drawn by this camera.
  bool SeesLayer(int layer) const { return layer >= 0 && layer < 32 && ((iCullingMask >> layer) & 1u); }

  /// Width over height of the viewport in pixels.
  float Aspect() const;
  /// The screen size used by the conversions: the device's screen in game pixels.
  Vec2 ScreenSize() const;
  /// Camera (view) space to clip space, OpenGL's depth range.
  Mat4 ProjectionMatrix() const;
  /// World space to camera space (+z forward).
  Mat4 WorldToCameraMatrix() const;

  /// Screen pixels to viewport fractions (z unchanged).
  Vec3 ScreenToViewportPoint(Vec3 screen) const;
  /// Viewport fractions to screen pixels (z unchanged).
  Vec3 ViewportToScreenPoint(Vec3 viewport) const;
  /// A world point to viewport fractions; z is its distance in front of the camera.
  Vec3 WorldToViewportPoint(Vec3 world) const;
  /// A world point to screen pixels; z is its distance in front of the camera.
  Vec3 WorldToScreenPoint(Vec3 world) const;
  /// A viewport point at distance z in front of the camera to world space.
  Vec3 ViewportToWorldPoint(Vec3 viewport) const;
  /// A screen point at distance z in front of the camera to world space.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  /// The ray from the near plane through a viewport point.
  Ray ViewportPointToRay(Vec2 viewport) const;
  /// The ray from the near plane through a screen point (game pixels from the bottom-left).
  Ray ScreenPointToRay(Vec2 screen) const;

 private:
  bool bOrthographic = false;
  float fFieldOfView = 60.0f;
  float fOrthographicSize = 5.0f;
  float fNear = 0.3f;
  float fFar = 1000.0f;
  float fDepth = 0.0f;
  ViewRect rect_{};
  CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
  Color backgroundColor_ = Color::Hex(0x314D79);
  std::uint32_t iCullingMask = 0xFFFFFFFFu;
};

}  // namespace eng
