#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/anim/LegacyAnimation.h"

namespace eng {

AnimationSystem& AnimationSystem::Of(World& world) {
  return world.SystemOf<AnimationSystem>();
}

void AnimationSystem::Add(Animator* animator) { animators_.emplace_back(animator); }

void AnimationSystem::Remove(Animator* animator) {
  std::erase_if(animators_, [animator](const Ref<Animator>& r) { return r.Get() == animator || !r; });
}

void AnimationSystem::Add(LegacyAnimation* animation) { legacy_.emplace_back(animation); }

void AnimationSystem::Remove(LegacyAnimation* animation) {
  std::erase_if(legacy_, [animation](const Ref<LegacyAnimation>& r) { return r.Get() == animation || !r; });
}

void AnimationSystem::OnAnimate(float dt) {
  // Snapshots: a pose may enable or disable animations; one disabled by an earlier pose of this
  // phase does not advance. The scratch vectors keep their capacity from frame to frame.
  animatorScratch_.assign(animators_.begin(), animators_.end());
  for (auto& ref : animatorScratch_) {
    Animator* a = ref.Get();
    if (a && a->IsActiveAndEnabled()) a->Advance(dt);
  }
  legacyScratch_.assign(legacy_.begin(), legacy_.end());
  for (auto& ref : legacyScratch_) {
    LegacyAnimation* a = ref.Get();
    if (a && a->IsActiveAndEnabled()) a->Advance(dt);
  }
}

}  // namespace eng
