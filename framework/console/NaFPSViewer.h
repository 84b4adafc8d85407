#pragma once
/// The smoothed frame time and frame rate in a label.

#include <string>

#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "engine/ui/Label.h"

namespace Tallwick::EasterEgg {

/// Each frame, eases `deltaTime` a tenth of the way towards the frame time and shows
/// "16.7 ms (60 fps)" in `text`.
class NaFPSViewer : public eng::Component {
 public:
  eng::Ref<eng::Label> text;  // where the figures go
  float deltaTime = 0;        // smoothed frame time, seconds
  std::string fpsText;

  void OnStep() override;
};

}  // namespace Tallwick::EasterEgg
