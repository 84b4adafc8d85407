/*
 * Smooths the frame time and prints it to a label; without a label the smoothing pauses too.
 */
#include "framework/console/NaFPSViewer.h"

#include <fmt/format.h>

#include "engine/scene/World.h"

namespace Tallwick::EasterEgg {

void NaFPSViewer::OnStep() {
  eng::Label* label = text.Get();
  if (!label) return;
  // From 0, steady 20 ms frames give 2 ms, then 3.8 ms.
  deltaTime += (GetWorld().DeltaTime() - deltaTime) * 0.1f;
  fpsText = fmt::format("{:.1f} ms ({:.0f} fps)", deltaTime * 1000.0f, 1.0f / deltaTime);
  label->text = fpsText;
}

}  // namespace Tallwick::EasterEgg
