/*
 * Works out the viewport in three steps: narrow it when the safe area is too wide, take the banner
 * band off the bottom, then shorten it when it is too tall. The camera is written only after the
 * last check, so an early return leaves it unchanged.
 */
#include "platform/screen/CameraResolution.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/Camera.h"

void CameraResolution::Resolution() {
  eng::Camera* camera = GetComponent<eng::Camera>();
  if (!camera) return;
  const eng::Device& device = eng::Device::Of(GetWorld());
  const eng::ViewRect safe = device.SafeArea();
  float w = safe.width;
  const float h = safe.height;
  // An empty safe area or reference would make every ratio below infinite or NaN.
  if (!(w > 0 && h > 0 && Width > 0 && Height > 0 && MaxHeight > 0)) {
    eng::Log::Warning("CameraResolution: empty safe area or reference resolution; the camera is left as it is");
    return;
  }
  eng::ViewRect r = camera->Rect();
  if (w / Width > h / Height) {
    r.width = Width * (h / Height) / w;
    r.x = (1 - r.width) * 0.5f;
    // The letter-box test below needs the picture's width, not the area's.
    w = w * r.width;
  }
  eng::Log::Info("Resolution bannerHeight = " + std::to_string(BannerHeight));  // tests match this line
  const float a = UseBannerHeight ? static_cast<float>(BannerHeight) : 0.0f;
  r.height = 1 - a / h;
  r.y = a / h;
  const float b = Width / (a + MaxHeight);
  // Without a band, b is 750 / 1500 = 0.5. A 750 by 1800 area gives 0.417, so the height becomes
  // 0.833 and y 0.083.
  if (w / h < b) {
    r.height = (w / b - a) / h;
    r.y = r.y + std::max(0.0f, 1 - r.height - a / h) * 0.5f;
  }
  if (!(r.height > 0)) {
    eng::Log::Warning("CameraResolution: the banner band covers the safe area; the camera is left as it is");
    return;
  }
  camera->SetRect(r);
  if (camera->Orthographic()) {
    const float screenWidth = static_cast<float>(device.ScreenWidth());
    const float screenHeight = static_cast<float>(device.ScreenHeight());
    const float size = camera->OrthographicSize();
    camera->SetOrthographicSize((r.height * screenHeight) * (size / Height * Width) / (r.width * screenWidth));
  }
}
