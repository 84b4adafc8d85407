#include "framework/console/ConsoleGui.h"

namespace Tallwick::EasterEgg {

bool GuiLayout::Update(const eng::ViewRect& camRect, float screenWidth, float screenHeight) {
  if (camRect == _targetCamRect) return false;
  _targetCamRect = camRect;
  const float s = camRect.width * screenWidth / kPageWidth;
  _guiMatrix = {{s, s, 0}, {s, s, s}};
  if (!(s > 0)) {  // an empty viewport: nothing to lay out on
    _guiArea = {};
    return true;
  }
  _guiArea.x = camRect.x * screenWidth / s;
  _guiArea.y = (screenHeight - (camRect.y + camRect.height) * screenHeight) / s;
  _guiArea.width = kPageWidth;
  _guiArea.height = camRect.height * screenHeight / s;
  return true;
}

}  // namespace Tallwick::EasterEgg
