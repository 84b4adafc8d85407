#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/scene/Object.h"

namespace eng {
namespace {

constexpr int kMinSegments = 2;

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// A unit vector at a random angle in [0, maxDegrees] from `axis` (a unit vector).
Vec3 Stray(Random& rng, Vec3 axis, float maxDegrees) {
  Vec3 perpendicular = Cross(axis, rng.OnUnitSphere()).Normalized();
  if (perpendicular == Vec3::Zero()) {
    perpendicular = Cross(axis, std::abs(axis.x) < 0.9f ? Vec3::Right() : Vec3::Up()).Normalized();
  }
  return (Quat::AngleAxis(rng.Range(0.0f, maxDegrees), perpendicular) * axis).Normalized();
}

}  // namespace

Tweens& Tweens::Of(World& world) {
  return world.SystemOf<Tweens>(world);
}

Tweens::Tweens(World& world) : world_(world) {}

void Tweens::ShakePosition(Object& object, float duration, Vec3 strength, int vibrato, float randomness) {
  if (!std::isfinite(duration) || !Finite(strength) || !std::isfinite(randomness)) {
    Log::Warning(fmt::format("Tween: shake of {} refused: its duration, strength or randomness is not a number",
                             object.Name()));
    return;
  }
  Kill(object, true);
  if (duration <= 0 || object.IsDestroying()) return;

  Shake shake;
  shake.objTarget = &object;
  shake.vStart = object.LocalPosition();
  shake.dStartTime = world_.Time();
  shake.fDuration = duration;

  const int segments = std::max(kMinSegments, static_cast<int>(static_cast<float>(vibrato) * duration));
  const float maxStray = std::clamp(randomness, 0.0f, 180.0f);
  // Without randomness the points go back and forth along the strength; each point strays from
  // that line by its own random angle, so the shake never drifts off to one side. Offsets are
  // unit directions scaled per axis, which keeps every axis within its strength.
  const Vec3 axis = strength.Normalized();
  Random& rng = world_.Rng();
  // The points of the shake that ended last lend their storage.
  shake.ltPoint = std::move(ltSparePoints);
  shake.ltPoint.clear();
  shake.ltPoint.reserve(static_cast<std::size_t>(segments) + 1);
  shake.ltPoint.push_back(Vec3::Zero());
  for (int k = 1; k < segments; ++k) {
    const float fade = 1.0f - static_cast<float>(k - 1) / static_cast<float>(segments - 1);
    const Vec3 direction = axis == Vec3::Zero() ? Vec3::Zero() : Stray(rng, axis, maxStray);
    const float side = k % 2 == 1 ? 1.0f : -1.0f;
    shake.ltPoint.push_back(Scale(direction, strength) * (side * fade));
  }
  shake.ltPoint.push_back(Vec3::Zero());
  shakes_.push_back(std::move(shake));
}

void Tweens::Kill(Object& object, bool complete) {
  const int index = Find(object);
  if (index < 0) return;
  Shake& shake = shakes_[static_cast<std::size_t>(index)];
  if (complete) object.SetLocalPosition(shake.vStart);
  ltSparePoints = std::move(shake.ltPoint);
  shakes_.erase(shakes_.begin() + index);
}

bool Tweens::IsShaking(const Object& object) const { return Find(object) >= 0; }

int Tweens::Find(const Object& object) const {
  for (std::size_t i = 0; i < shakes_.size(); ++i) {
    if (shakes_[i].objTarget.Get() == &object) return static_cast<int>(i);
  }
  return -1;
}

void Tweens::OnLateStep(float dt) {
  (void)dt;  // time is read from the world, so a tween started mid-frame counts from that frame
  const double now = world_.Time();
  // True when the shake is over (its points then lend their storage to the next shake).
  const auto step = [now](Shake& shake) {
    Object* object = shake.objTarget.Get();
    if (!object) return true;
    const double elapsed = now - shake.dStartTime;
    if (elapsed >= shake.fDuration) {
      // Exactly the start, not start plus a last offset that rounds to almost zero.
      object->SetLocalPosition(shake.vStart);
      return true;
    }
    const int segments = static_cast<int>(shake.ltPoint.size()) - 1;
    const double at = std::max(0.0, elapsed) / shake.fDuration * segments;
    const int segment = std::min(static_cast<int>(at), segments - 1);
    const float u = static_cast<float>(at - segment);
    const Vec3 a = shake.ltPoint[static_cast<std::size_t>(segment)];
    const Vec3 b = shake.ltPoint[static_cast<std::size_t>(segment) + 1];
    object->SetLocalPosition(shake.vStart + a + (b - a) * u);
    return false;
  };
  std::size_t kept = 0;
  for (std::size_t i = 0; i < shakes_.size(); ++i) {
    if (step(shakes_[i])) {
      ltSparePoints = std::move(shakes_[i].ltPoint);
      continue;
    }
    if (kept != i) shakes_[kept] = std::move(shakes_[i]);
    ++kept;
  }
  shakes_.resize(kept);
}

void Tweens::OnClockShift(double by) {
  for (Shake& shake : shakes_) shake.dStartTime += by;
}

}  // namespace eng
