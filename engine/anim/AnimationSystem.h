#pragma once
/// Advances every enabled animation controller in the frame's animation phase.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/World.h"

namespace eng {

class Animator;

/// The world's animation phase. Controllers register while enabled.
class AnimationSystem : public System {
 public:
  /// The system of `world`, added on first use.
  static AnimationSystem& Of(World& world);

  void Add(Animator* animator);
  void Remove(Animator* animator);
  void OnAnimate(float dt) override;

 private:
  std::vector<Ref<Animator>> animators_;
};

}  // namespace eng
