/*
 * Converts points between world, viewport and screen space from the camera's pose, projection
 * settings and rectangle. Viewport fractions are the middle step: world-to-screen and
 * screen-to-world each chain two conversions through them, and the rays are built from
 * ViewportToWorldPoint. Pixel size and aspect are worked out from the device's screen on each
 * call, so no cached value has to be refreshed when a setting changes.
 */
#include "engine/render/Camera.h"

#include "engine/device/Device.h"
#include "engine/scene/World.h"

namespace eng {

Camera* Camera::Main(World& world) {
  for (Camera* camera : world.FindAllActive<Camera>()) {
    if (camera->IsActiveAndEnabled() && camera->GetObject().CompareTag("MainCamera")) return camera;
  }
  return nullptr;
}

Vec2 Camera::ScreenSize() const {
  const Device& device = Device::Of(GetWorld());
  return {static_cast<float>(device.ScreenWidth()), static_cast<float>(device.ScreenHeight())};
}

ViewRect Camera::PixelViewport() const {
  const Vec2 screen = ScreenSize();
  const float x0 = Clamp01(rect_.x), x1 = Clamp01(rect_.x + rect_.width);
  const float y0 = Clamp01(rect_.y), y1 = Clamp01(rect_.y + rect_.height);
  // Both edges are clamped before subtracting, so a rectangle that hangs off the screen is cut,
  // not shifted: x 0.75 and width 0.5 on a screen 800 wide give x 600 and width 200. The max turns
  // a negative size into an empty viewport.
  return {x0 * screen.x, y0 * screen.y, std::max(0.0f, x1 - x0) * screen.x, std::max(0.0f, y1 - y0) * screen.y};
}

float Camera::Aspect() const {
  const ViewRect r = PixelViewport();
  // An empty viewport counts as square, which keeps the divisions by the aspect finite.
  return r.width > 0 && r.height > 0 ? r.width / r.height : 1.0f;
}

Mat4 Camera::ProjectionMatrix() const {
  return bOrthographic ? Mat4::Orthographic(fOrthographicSize, Aspect(), fNear, fFar)
                       : Mat4::Perspective(fFieldOfView, Aspect(), fNear, fFar);
}

Mat4 Camera::WorldToCameraMatrix() const { return Mat4::View(GetObject().Position(), GetObject().Rotation()); }

Vec3 Camera::ScreenToViewportPoint(Vec3 screen) const {
  const ViewRect r = PixelViewport();
  return {r.width > 0 ? (screen.x - r.x) / r.width : 0.0f, r.height > 0 ? (screen.y - r.y) / r.height : 0.0f,
          screen.z};
}

Vec3 Camera::ViewportToScreenPoint(Vec3 viewport) const {
  const ViewRect r = PixelViewport();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
  const Vec3 view = WorldToCameraMatrix().MultiplyPoint(world);
  float nx, ny;
  if (bOrthographic) {
    // nx and ny run from -1 to 1 across the view: with size 5 and aspect 2, view.x 5 gives nx 0.5
    // and viewport x 0.75.
    nx = view.x / (fOrthographicSize * Aspect());
    ny = view.y / fOrthographicSize;
  } else {
    // A point on the camera's plane has no projection; keep it finite.
    const float z = std::fabs(view.z) > 1e-6f ? view.z : 1e-6f;
    // t is half the view's height at distance 1. At 90 degrees t is 1, so a point 10 ahead and 5
    // up gets ny 0.5 and viewport y 0.75.
    const float t = std::tan(fFieldOfView * kDeg2Rad * 0.5f);
    nx = view.x / (z * t * Aspect());
    ny = view.y / (z * t);
  }
  // A point behind the camera keeps its negative z, and in perspective its x and y come out
  // mirrored, so callers need to check z before using them.
  return {(nx + 1.0f) * 0.5f, (ny + 1.0f) * 0.5f, view.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vec3 Camera::ViewportToWorldPoint(Vec3 viewport) const {
  const float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
  Vec3 view;
  if (bOrthographic) {
    view = {nx * fOrthographicSize * Aspect(), ny * fOrthographicSize, viewport.z};
  } else {
    const float t = std::tan(fFieldOfView * kDeg2Rad * 0.5f);
    // Undoes the perspective branch of WorldToViewportPoint; at z 0 every viewport point lands on
    // the camera's position.
    view = {nx * viewport.z * t * Aspect(), ny * viewport.z * t, viewport.z};
  }
  return GetObject().Position() + GetObject().Rotation() * view;
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vec2 viewport) const {
  // In perspective the distance-0 points all meet at the camera, while in orthographic they spread
  // over its plane. Subtracting them from the distance-1 points therefore gives the right
  // direction for both.
  const Vec3 onPlane = ViewportToWorldPoint({viewport.x, viewport.y, 0.0f});
  const Vec3 ahead = ViewportToWorldPoint({viewport.x, viewport.y, 1.0f});
  Ray ray;
  ray.direction = (ahead - onPlane).Normalized();
  if (ray.direction.SqrLength() == 0) ray.direction = GetObject().Forward();
  ray.origin = ViewportToWorldPoint({viewport.x, viewport.y, fNear});
  return ray;
}

Ray Camera::ScreenPointToRay(Vec2 screen) const {
  const Vec3 vp = ScreenToViewportPoint({screen.x, screen.y, 0.0f});
  return ViewportPointToRay({vp.x, vp.y});
}

}  // namespace eng
