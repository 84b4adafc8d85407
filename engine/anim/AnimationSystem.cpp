#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/Animator.h"

namespace eng {

AnimationSystem& AnimationSystem::Of(World& world) {
  if (auto* s = world.GetSystem<AnimationSystem>()) return *s;
  return world.AddSystem<AnimationSystem>();
}

void AnimationSystem::Add(Animator* animator) { animators_.emplace_back(animator); }

void AnimationSystem::Remove(Animator* animator) {
  std::erase_if(animators_, [animator](const Ref<Animator>& r) { return r.Get() == animator || !r; });
}

void AnimationSystem::OnAnimate(float dt) {
  // Copy: a pose may enable or disable controllers.
  std::vector<Ref<Animator>> current = animators_;
  for (auto& ref : current) {
    if (Animator* a = ref.Get()) a->Advance(dt);
  }
}

}  // namespace eng
