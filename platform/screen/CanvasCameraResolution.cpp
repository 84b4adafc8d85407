/*
 * Matches the canvas to whichever side of the safe area has the smaller scale against the
 * reference, so the reference layout fits both ways.
 */
#include "platform/screen/CanvasCameraResolution.h"

#include "engine/device/Device.h"
#include "engine/ui/CanvasScaler.h"

void CanvasCameraResolution::OnCreate() {
  eng::CanvasScaler* scaler = GetComponent<eng::CanvasScaler>();
  if (!scaler) return;
  const eng::ViewRect safe = eng::Device::Of(GetWorld()).SafeArea();
  scaler->matchWidthOrHeight = safe.width / Width > safe.height / Height ? 1.0f : 0.0f;
  scaler->SetEnabled(false);
  scaler->SetEnabled(true);
}
