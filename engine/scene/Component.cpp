/*
 * Forwards a component's routine and timer calls to its world's scheduler and timer list. Passing
 * `this` as the owner lets StopAllRoutines and the CancelInvoke calls pick out this component's
 * own entries.
 */
#include "engine/scene/Component.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace eng {

World& Component::GetWorld() const { return object_->GetWorld(); }

const std::string& Component::Name() const { return object_->Name(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // While pending, only the flag changes; the hooks wait for the batch to end.
  if (!pending_) GetWorld().Refresh(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Tests the object, not `enabled_`, so a disabled component on an active object can still start
  // routines.
  if (!object_->ActiveInHierarchy() || destroying_) {
    Log::Warning("routine not started: object '" + object_->Name() + "' is inactive");
    return {};
  }
  return GetWorld().Routines().Start(this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { GetWorld().Routines().Stop(handle); }

void Component::StopAllRoutines() { GetWorld().Routines().StopOwner(this); }

bool Component::IsRoutineRunning(RoutineHandle handle) const {
  return GetWorld().Routines().IsRunning(handle);
}

void Component::InvokeRepeating(std::string name, float delay, float interval, std::function<void()> fn) {
  World& w = GetWorld();
  // The due time is absolute: a delay of 2 at time 10 gives 12. Negative intervals become 0
  // because Invoke passes -1 for a single call.
  w.Timers().Add(this, std::move(name), w.Time() + delay, interval < 0 ? 0 : interval, std::move(fn));
}

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
  World& w = GetWorld();
  w.Timers().Add(this, std::move(name), w.Time() + delay, -1.0f, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) { GetWorld().Timers().Cancel(this, name); }

void Component::CancelInvoke() { GetWorld().Timers().CancelAll(this); }

bool Component::IsInvoking(std::string_view name) const { return GetWorld().Timers().Has(this, name); }

}  // namespace eng
