/*
 * Computes the scale afresh from the world's clock at every step, so no error builds up over time.
 */
#include "game/scene/UiPulse.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/scene/World.h"

void UiPulse::OnStep() {
  const float s = 1 + fAmount * std::sin(2 * eng::kPi * fRate * static_cast<float>(GetWorld().Time()));
  GetObject().SetLocalScale({s, s, 1});
}

void UiPulse::OnDisable() { GetObject().SetLocalScale(eng::Vec3::One()); }
