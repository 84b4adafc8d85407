#pragma once
/// Repeating timers by name: a component's operation called after a first delay and then at a
/// fixed interval, until cancelled by name or until the component is destroyed.

#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

/// The timers of one world, fired in the frame's timer phase in the order they were set.
class TimerQueue {
 public:
  /// Adds a timer for `owner`. `interval` < 0 makes a one-shot timer.
  void Add(const void* owner, std::string name, double dueTime, float interval, std::function<void()> fn);
  /// Cancels `owner`'s timers named `name`.
  void Cancel(const void* owner, std::string_view name);
  /// Cancels all of `owner`'s timers.
  void CancelAll(const void* owner);
  /// True while `owner` has a timer named `name`.
  bool Has(const void* owner, std::string_view name) const;
  /// Fires every timer due at `time`, each at most once per frame.
  void RunDue(double time);
  /// Moves every due time by `by` seconds (the world's clock moved).
  void ShiftClock(double by);
  /// Number of pending timers.
  std::size_t Count() const;

 private:
  struct Timer {
    const void* owner;
    std::string name;
    double dueTime;
    float interval;
    std::function<void()> fn;
    bool cancelled = false;
  };
  static constexpr double kNever = std::numeric_limits<double>::infinity();
  std::vector<Timer> timers_;
  double fEarliestDue = kNever;  // at most the earliest due time of a pending timer
};

}  // namespace eng
