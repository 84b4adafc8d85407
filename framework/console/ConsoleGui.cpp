/*
 * Fits the 750-unit console page to a camera's viewport and turns a button press into a callback.
 */
#include "framework/console/ConsoleGui.h"

#include "engine/device/Device.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"

namespace Tallwick::EasterEgg {

bool GuiLayout::Update(const eng::ViewRect& camRect, float screenWidth, float screenHeight) {
  if (camRect == _targetCamRect) return false;
  _targetCamRect = camRect;
  const float s = camRect.width * screenWidth / kPageWidth;
  _guiMatrix = {{s, s, 0}, {s, s, s}};
  // The negated test also catches a NaN scale; the divisions below need s above zero.
  if (!(s > 0)) {  // an empty viewport: nothing to lay out on
    _guiArea = {};
    return true;
  }
  _guiArea.x = camRect.x * screenWidth / s;
  // Viewport y counts from the bottom, page y from the top. On a 1500 x 2000 screen, a full-width
  // viewport with y 0.5 and height 0.25 gives s = 2 and (2000 - 1500) / 2 = 250.
  _guiArea.y = (screenHeight - (camRect.y + camRect.height) * screenHeight) / s;
  _guiArea.width = kPageWidth;
  _guiArea.height = camRect.height * screenHeight / s;
  return true;
}

bool GuiLayout::UpdateForMainCamera(eng::World& world) {
  const eng::Camera* camera = eng::Camera::Main(world);
  if (!camera) return false;
  const eng::Device& device = eng::Device::Of(world);
  return Update(camera->Rect(), static_cast<float>(device.ScreenWidth()), static_cast<float>(device.ScreenHeight()));
}

void ConsoleButton(ConsoleGui* gui, const std::string& title, const std::function<void()>& onClick) {
  if (gui && gui->Button(title) && onClick) onClick();
}

}  // namespace Tallwick::EasterEgg
