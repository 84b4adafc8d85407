/*
 * Keeps a list of named clips and plays one at a time, tracked by its index and elapsed time;
 * index -1 means that nothing plays. Play and Stop change that state at once, while the object is
 * posed only in Advance, which AnimationSystem calls while the component is enabled.
 */
#include "engine/anim/LegacyAnimation.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"

namespace eng {

void LegacyAnimation::AddClip(LegacyClip clip) {
  const int existing = FindClip(clip.name);
  if (existing < 0) {
    clips_.push_back(std::move(clip));
    return;
  }
  // Stopped before the swap, so the new clip does not carry on from the old one's time.
  if (existing == playing_) Stop();
  clips_[static_cast<std::size_t>(existing)] = std::move(clip);
}

bool LegacyAnimation::HasClip(std::string_view name) const { return FindClip(name) >= 0; }

bool LegacyAnimation::Play(std::string_view name) {
  const int index = FindClip(name);
  if (index < 0) {
    Log::Warning(fmt::format("Animation: {} has no legacy clip \"{}\"", Name(), name));
    return false;
  }
  playing_ = index;
  fTime_ = 0;
  return true;
}

void LegacyAnimation::Stop(std::string_view name) {
  if (IsPlaying(name)) Stop();
}

void LegacyAnimation::Stop() {
  playing_ = -1;
  fTime_ = 0;
}

bool LegacyAnimation::IsPlaying(std::string_view name) const {
  return playing_ >= 0 && clips_[static_cast<std::size_t>(playing_)].name == name;
}

std::string_view LegacyAnimation::PlayingClip() const {
  return playing_ >= 0 ? std::string_view(clips_[static_cast<std::size_t>(playing_)].name) : std::string_view();
}

float LegacyAnimation::NormalizedTime() const {
  if (playing_ < 0) return 0;
  const float length = clips_[static_cast<std::size_t>(playing_)].length;
  // A clip without length counts as finished: a non-looping one is posed at 1 and stops on its
  // first advance.
  return length > 0 ? fTime_ / length : 1.0f;
}

void LegacyAnimation::Advance(float dt) {
  if (playing_ < 0) return;
  const int index = playing_;
  fTime_ += dt * fSpeed_;
  // Taken before Stop sets the time to 0, or the last pose would show the start. At speed 1, a
  // 2-second clip at 1.9 s advanced by 0.2 s gives 1.05, which ends it and is posed as 1.
  const float n = NormalizedTime();
  const LegacyClip& clip = clips_[static_cast<std::size_t>(index)];
  const bool bEnded = !clip.loop && n >= 1.0f;
  // Stop before posing: a pose that plays another clip must not be undone here.
  if (bEnded) Stop();
  if (clip.pose) clip.pose(GetObject(), clip.loop ? n - std::floor(n) : std::clamp(n, 0.0f, 1.0f));
}

int LegacyAnimation::FindClip(std::string_view name) const {
  for (std::size_t i = 0; i < clips_.size(); ++i) {
    if (clips_[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void LegacyAnimation::OnEnable() { AnimationSystem::Of(GetWorld()).Add(this); }

void LegacyAnimation::OnDisable() { AnimationSystem::Of(GetWorld()).Remove(this); }

}  // namespace eng
