/*
 * While bMovable is set, each step recomputes the goal from the ball's pose and eases toward it.
 */
#include "game/CameraFollow.h"

#include "engine/core/Wired.h"
#include "engine/scene/World.h"

void CameraFollow::OnStep() {
  if (!bMovable) return;
  const eng::Vec3 goal = eng::Wired(ball.Get(), "the camera's ball").TransformPoint(behindPosition);
  eng::Object& self = GetObject();
  // The velocity member carries over between steps; a fresh one would restart the easing from
  // rest.
  self.SetPosition(eng::SmoothDamp(self.Position(), goal, velocity, smoothTime, GetWorld().DeltaTime()));
}
