/*
 * Eases this object towards a point fixed in the ball's space, carrying velocity from step to step
 * for the damping.
 */
#include "game/CameraFollow.h"

#include "engine/scene/World.h"

void CameraFollow::OnStep() {
  if (!bMovable) return;
  eng::Object* target = ball.Get();
  if (!target) return;
  const eng::Vec3 goal = target->TransformPoint(behindPosition);
  eng::Object& self = GetObject();
  self.SetPosition(eng::SmoothDamp(self.Position(), goal, velocity, smoothTime, GetWorld().DeltaTime()));
}
