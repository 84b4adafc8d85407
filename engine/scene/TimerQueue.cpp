#include "engine/scene/TimerQueue.h"

#include <algorithm>

namespace eng {
namespace {
constexpr double kTimeEpsilon = 1e-6;
}

void TimerQueue::Add(const void* owner, std::string name, double dueTime, float interval,
                     std::function<void()> fn) {
  timers_.push_back({owner, std::move(name), dueTime, interval, std::move(fn)});
  fEarliestDue = std::min(fEarliestDue, dueTime);
}

void TimerQueue::Cancel(const void* owner, std::string_view name) {
  for (Timer& t : timers_) {
    if (t.owner == owner && t.name == name) t.cancelled = true;
  }
}

void TimerQueue::CancelAll(const void* owner) {
  for (Timer& t : timers_) {
    if (t.owner == owner) t.cancelled = true;
  }
}

bool TimerQueue::Has(const void* owner, std::string_view name) const {
  return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
    return !t.cancelled && t.owner == owner && t.name == name;
  });
}

std::size_t TimerQueue::Count() const {
  return static_cast<std::size_t>(
      std::count_if(timers_.begin(), timers_.end(), [](const Timer& t) { return !t.cancelled; }));
}

void TimerQueue::RunDue(double time) {
  // Most frames fire nothing: the earliest due time (never later than the real one, since a
  // cancel leaves it) answers without a walk over the timers.
  if (fEarliestDue > time + kTimeEpsilon) return;
  // Timers added while firing wait for their own due time; a zero delay set now fires in the
  // next timer phase at the earliest, so the loop covers only the timers that existed before.
  const std::size_t count = timers_.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (timers_[i].cancelled || timers_[i].dueTime > time + kTimeEpsilon) continue;
    // Moved out for the call, not copied: the callback may add timers (moving the vector) or
    // cancel this one. Entries are erased only below, so index i still names this timer after.
    std::function<void()> fn = std::move(timers_[i].fn);
    if (timers_[i].interval < 0) {
      timers_[i].cancelled = true;
    } else {
      // A late frame fires once and keeps the timer on its grid.
      double next = timers_[i].dueTime + std::max(timers_[i].interval, 1e-4f);
      while (next <= time + kTimeEpsilon) next += std::max(timers_[i].interval, 1e-4f);
      timers_[i].dueTime = next;
    }
    if (fn) fn();
    if (!timers_[i].cancelled) timers_[i].fn = std::move(fn);
  }
  std::erase_if(timers_, [](const Timer& t) { return t.cancelled; });
  fEarliestDue = kNever;
  for (const Timer& t : timers_) fEarliestDue = std::min(fEarliestDue, t.dueTime);
}

void TimerQueue::ShiftClock(double by) {
  for (Timer& t : timers_) t.dueTime += by;
  if (fEarliestDue != kNever) fEarliestDue += by;
}

}  // namespace eng
