#pragma once
/// Trails the falling character with the play camera at an offset in the character's own space,
/// smoothed by a critically damped spring. Never touches the camera's rotation.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

class CameraFollow : public eng::Component {
 public:
  eng::Ref<eng::Object> ball;              // the followed object: the player's character
  float smoothTime = 1;                    // = 1  // approximate seconds to reach the target
  eng::Vec3 behindPosition{0, -10, 0};     // = (0, -10, 0)  // target offset in ball's local space
  bool bMovable = false;                   // following is on

  void OnStep() override;

 private:
  eng::Vec3 velocity{};
};
