#pragma once
/// Runs the timed routines of one world: starts them (first step at once), resumes those that
/// are due in the frame's routine phase, and stops them by handle or with their owner.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/routine/Routine.h"

namespace eng {

/// One started routine and everything it waits for. Internal to the scheduler and awaiters.
struct RoutineTask {
  enum class Wait { None, Frame, Seconds, Routine };

  RoutineScheduler* scheduler = nullptr;
  std::uint32_t id = 0;
  const void* owner = nullptr;
  Routine::Handle root;
  std::coroutine_handle<> current;  // the innermost suspended frame of the nested chain
  Wait wait = Wait::None;
  std::int64_t waitFrame = 0;       // frame in which the wait began
  double resumeTime = 0;
  std::uint32_t awaited = 0;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
  bool failed = false;
};

/// The routine scheduler of a world. Main thread only.
class RoutineScheduler {
 public:
  RoutineScheduler();
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  /// Game time and frame number that waits are measured against.
  void SetClock(double time, std::int64_t frame) {
    time_ = time;
    frame_ = frame;
  }
  double Time() const { return time_; }
  /// Moves game time, and the times that waits end at, by `by` seconds.
  void ShiftClock(double by);
  std::int64_t Frame() const { return frame_; }

  /// Starts `routine` for `owner`, running its first step before returning.
  RoutineHandle Start(const void* owner, Routine routine);
  /// Stops a routine; a no-op when it has ended. A routine that stops itself ends at its next wait.
  void Stop(RoutineHandle handle);
  /// Stops every routine of `owner`.
  void StopOwner(const void* owner);
  /// True while the routine has neither ended nor been stopped.
  bool IsRunning(RoutineHandle handle) const;
  /// Number of routines that are running.
  std::size_t Count() const { return byId_.size(); }
  /// The routine phase of a frame: resumes every routine whose wait is over.
  void RunDue();

 private:
  bool IsDue(const RoutineTask& task) const;
  void Resume(RoutineTask& task);
  void Finish(RoutineTask& task);
  void Compact();

  std::vector<std::unique_ptr<RoutineTask>> tasks_;  // in start order
  std::unordered_map<std::uint32_t, RoutineTask*> byId_;
  // Ended tasks and the map's nodes they had, kept for the next starts: starting a routine
  // allocates nothing once as many have ended (its frame comes from the routines' own cache).
  std::vector<std::unique_ptr<RoutineTask>> ltSpareTasks;
  std::vector<std::unordered_map<std::uint32_t, RoutineTask*>::node_type> ltSpareNodes;
  std::vector<RoutineTask*> ltVictims;  // StopOwner's list
  std::uint32_t nextId_ = 1;
  double time_ = 0;
  std::int64_t frame_ = 0;
  int depth_ = 0;  // nesting of Start calls inside running routines
  bool needsCompact_ = false;
};

}  // namespace eng
