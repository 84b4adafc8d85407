/*
 * Runs a state machine once per animation phase and poses the model from the time spent in the
 * current state. SetInteger and Play only record what is wanted; Advance acts on it, and a play
 * request takes precedence over the transitions in that phase. Enabling the component registers it
 * with the world's AnimationSystem, which calls Advance.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/anim/AnimationSystem.h"

namespace eng {

void Animator::AddState(AnimatorState state) {
  states_.push_back(std::move(state));
  if (current_ < 0) Enter(0);
}

void Animator::AddTransition(std::string parameter, int value, std::string state) {
  transitions_.push_back({std::move(parameter), value, std::move(state)});
  // Keeps resolved_ as long as transitions_, because Advance indexes both with one counter.
  resolved_.emplace_back();
}

void Animator::SetInteger(std::string_view name, int value) {
  auto it = parameters_.find(name);
  if (it == parameters_.end()) {
    parameters_.emplace(std::string(name), value);
  } else {
    // Overwritten in place, since resolved transitions hold the address of this value.
    it->second = value;
  }
}

int Animator::GetInteger(std::string_view name) const {
  auto it = parameters_.find(name);
  return it == parameters_.end() ? 0 : it->second;
}

// An unknown name stores -1, which also drops a request still waiting.
void Animator::Play(std::string_view stateName) { requested_ = FindState(stateName); }

const AnimatorState* Animator::CurrentState() const {
  return current_ < 0 ? nullptr : &states_[static_cast<std::size_t>(current_)];
}

bool Animator::IsName(std::string_view name) const {
  const AnimatorState* s = CurrentState();
  return s && s->name == name;
}

float Animator::NormalizedTime() const {
  const AnimatorState* s = CurrentState();
  if (!s) return 0;
  return s->length > 0 ? time_ / s->length : 1.0f;
}

int Animator::FindState(std::string_view name) const {
  for (std::size_t i = 0; i < states_.size(); ++i) {
    if (states_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void Animator::Enter(int index) {
  current_ = index;
  time_ = 0;
}

void Animator::Advance(float dt) {
  if (requested_ >= 0) {
    Enter(requested_);
    requested_ = -1;
  } else {
    // Transitions from any state; a state never transitions to itself, or a held parameter
    // would restart it every frame.
    for (std::size_t i = 0; i < transitions_.size(); ++i) {
      const AnimatorTransition& t = transitions_[i];
      Resolved& r = resolved_[i];
      if (!r.parameter) {
        auto it = parameters_.find(t.parameter);
        if (it != parameters_.end()) r.parameter = &it->second;
      }
      // A parameter never set counts as 0, so a transition on 0 can fire before any SetInteger.
      if ((r.parameter ? *r.parameter : 0) != t.value) continue;
      if (r.state < 0) r.state = FindState(t.state);
      const int target = r.state;
      if (target < 0 || target == current_) continue;
      Enter(target);
      break;
    }
  }
  time_ += dt * speed;
  const AnimatorState* s = CurrentState();
  if (s && s->pose) {
    float n = NormalizedTime();
    // At 2.25 clip lengths a looping state is posed at 0.25 and a non-looping one at 1.
    float poseTime = s->loop ? n - std::floor(n) : std::min(n, 1.0f);
    s->pose(GetObject(), poseTime);
  }
}

void Animator::OnEnable() { AnimationSystem::Of(GetWorld()).Add(this); }

void Animator::OnDisable() { AnimationSystem::Of(GetWorld()).Remove(this); }

}  // namespace eng
