/*
 * Computes the viewport as fractions of the screen while c and e carry the picture's width and
 * height in pixels for the ratio tests. OnCreate records the camera's size and position, and each
 * later fit derives from those records, so repeated calls do not accumulate.
 */
#include "platform/screen/CameraResolutionBanner.h"

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/Object.h"

void CameraResolutionBanner::OnCreate() {
  // Without a camera on its object only the position is fitted.
  if (const eng::Camera* camera = GetComponent<eng::Camera>()) {
    _defaultWidth = camera->OrthographicSize() * (Width / Height);
    _defaultHeight = camera->OrthographicSize();
  }
  _defaultCamPos = GetObject().Position();
  // Must follow the captures above, since fitting can overwrite the size and position they read.
  Resolution();
}

void CameraResolutionBanner::Resolution(std::int32_t bannerHeight) {
  BannerHeight = static_cast<float>(bannerHeight);
  Resolution();
}

void CameraResolutionBanner::Resolution() {
  eng::Camera* camera = GetComponent<eng::Camera>();
  if (!camera) return;
  const eng::Device& device = eng::Device::Of(GetWorld());
  const eng::ViewRect s = device.SafeArea();
  const float sw = static_cast<float>(device.ScreenWidth());
  const float sh = static_cast<float>(device.ScreenHeight());
  // An empty safe area or reference would make every ratio below infinite or NaN.
  if (!(s.width > 0 && s.height > 0 && sw > 0 && sh > 0 && Width > 0 && Height > 0 && MaxHeight > 0)) {
    eng::Log::Warning("CameraResolutionBanner: empty safe area or reference resolution; the camera is left as it is");
    return;
  }
  eng::ViewRect r{s.x / sw, s.y / sh, s.width / sw, s.height / sh};
  float c = r.width * sw;
  if (c / Width > r.height * sh / Height) {
    c = Width * (r.height * sh / Height);
    r.width = c / sw;
    r.x = (1 - r.width) * 0.5f;
  }
  const float d = UseBannerHeight ? BannerHeight : 0.0f;
  r.height = r.height - d / sh;
  r.y = r.y + d / sh;
  float e = r.height * sh;
  if (!(e > 0)) {
    eng::Log::Warning("CameraResolutionBanner: the banner band covers the safe area; the camera is left as it is");
    return;
  }
  // With 750 and 1500 the limit is 0.5: a picture 750 wide and 1800 tall is cut to 750 / 0.5 =
  // 1500.
  if (c / e < Width / MaxHeight) {
    e = c / (Width / MaxHeight);
    r.height = e / sh;
    r.y = (1 - r.height) * 0.5f;
  }
  camera->SetRect(r);
  if (maintainWidth && camera->Orthographic()) {
    // Half-width divided by aspect gives half-height. A starting size of 5 has a half-width of
    // 2.81, which at aspect 0.5 becomes a size of 5.62.
    const float size = _defaultWidth / (c / e);
    camera->SetOrthographicSize(size);
    // With adaptPosition 1, that growth from 5 to 5.62 lowers the camera by 0.62, which keeps the
    // top edge of an upright view in place; 0 leaves the height alone.
    GetObject().SetPosition({_defaultCamPos.x, _defaultCamPos.y + (_defaultHeight - size) * static_cast<float>(adaptPosition),
                             _defaultCamPos.z});
  }
}
