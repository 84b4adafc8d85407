/*
 * Turns the safe area's pixels into anchors: on a 2436-pixel-high screen, an area from 102 to 2304
 * gives vertical anchors of about 0.042 and 0.946.
 */
#include "platform/screen/SafeArea.h"

#include "engine/device/Device.h"
#include "engine/ui/RectTransform.h"

void SafeArea::OnCreate() {
  eng::RectTransform* rect = GetComponent<eng::RectTransform>();
  if (!rect) return;
  const eng::Device& device = eng::Device::Of(GetWorld());
  const eng::ViewRect s = device.SafeArea();
  const float sw = static_cast<float>(device.ScreenWidth());
  const float sh = static_cast<float>(device.ScreenHeight());
  rect->SetAnchors({s.x / sw, s.y / sh}, {(s.x + s.width) / sw, (s.y + s.height) / sh});
}
