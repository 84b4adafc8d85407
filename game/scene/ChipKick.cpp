/*
 * Throws the chip anew on each enable, drawing from a generator seeded once at creation.
 */
#include "game/scene/ChipKick.h"

#include "engine/core/Wired.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"

void ChipKick::OnCreate() { rng_.Seed(0xC41Full ^ SlotIndex()); }

void ChipKick::OnEnable() {
  eng::Rigidbody& body = eng::Wired(GetComponent<eng::Rigidbody>(), "the chip's Rigidbody");
  // Normalized again because blending shortens the vector, which would otherwise slow the throw
  // below `fSpeed`.
  const eng::Vec3 dir = (vDirection.Normalized() * (1 - fSpread) + rng_.OnUnitSphere() * fSpread).Normalized();
  body.AddForce(dir * fSpeed, eng::ForceMode::VelocityChange);
  body.AddTorque(rng_.OnUnitSphere() * 8.0f, eng::ForceMode::VelocityChange);
}
