/*
 * Turns the object at once in drawn frames and otherwise counts the turns for later.
 */
#include "game/ObjRotate.h"

#include <bit>

#include "engine/scene/World.h"

void ObjRotate::CatchUp() {
  const float degrees = std::bit_cast<float>(iPendingBits);
  for (; iPending > 0; --iPending) GetObject().Rotate({1, 0, 0}, degrees, eng::Space::Self);
}

void ObjRotate::OnStep() {
  const float degrees = fspeed * GetWorld().DeltaTime();
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(degrees);
  // The held turns share one stored angle, so a frame with a different angle has to apply them
  // before its own is counted.
  if (GetWorld().Drawn() || (iPending > 0 && bits != iPendingBits)) CatchUp();
  if (GetWorld().Drawn()) {
    GetObject().Rotate({1, 0, 0}, degrees, eng::Space::Self);
    return;
  }
  iPendingBits = bits;
  ++iPending;
}
