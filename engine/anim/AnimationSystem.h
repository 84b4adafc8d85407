#pragma once
/// Advances every enabled animation controller and legacy animation in the frame's animation
/// phase.

#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/World.h"

namespace eng {

class Animator;
class LegacyAnimation;

/// The world's animation phase. Controllers and legacy animations register while enabled;
/// controllers advance first, then legacy animations, each in the order they were enabled.
class AnimationSystem : public System {
 public:
  /// The system of `world`, added on first use.
  static AnimationSystem& Of(World& world);

  void Add(Animator* animator);
  void Remove(Animator* animator);
  void Add(LegacyAnimation* animation);
  void Remove(LegacyAnimation* animation);
  void OnAnimate(float dt) override;

 private:
  std::vector<Ref<Animator>> animators_;
  std::vector<Ref<LegacyAnimation>> legacy_;
  std::vector<Ref<Animator>> animatorScratch_;        // this phase's snapshot of animators_
  std::vector<Ref<LegacyAnimation>> legacyScratch_;  // this phase's snapshot of legacy_
};

}  // namespace eng
