#pragma once
/// Makes a prompt of the user interface breathe: its scale swells and shrinks a little.

#include "engine/scene/Component.h"

/// Scales its object by 1 + fAmount x sin(2 pi x fRate x time) while enabled.
class UiPulse : public eng::Component {
 public:
  float fAmount = 0.06f;  // = 0.06  // share of the size
  float fRate = 1.2f;     // = 1.2   // pulses a second

  void OnStep() override;
  /// Leaves the element at its own size.
  void OnDisable() override;
};
