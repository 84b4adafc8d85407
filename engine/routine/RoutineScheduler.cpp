#include "engine/routine/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace eng {
namespace {
// Waits in seconds compare game time that is summed from float frame times.
constexpr double kTimeEpsilon = 1e-6;
// Routine waits can chain within one frame; a chain this long is a runaway loop.
constexpr int kMaxPassesPerFrame = 10000;
// Ended tasks (and map nodes) kept for reuse.
constexpr std::size_t kSpares = 64;
}  // namespace

RoutineScheduler::RoutineScheduler() = default;

RoutineScheduler::~RoutineScheduler() {
  for (auto& t : tasks_) {
    if (t->root) t->root.destroy();
  }
}

RoutineHandle RoutineScheduler::Start(const void* owner, Routine routine) {
  if (!routine.Valid()) return {};
  std::unique_ptr<RoutineTask> task;
  if (ltSpareTasks.empty()) {
    task = std::make_unique<RoutineTask>();
  } else {
    task = std::move(ltSpareTasks.back());
    ltSpareTasks.pop_back();
    *task = RoutineTask{};
  }
  RoutineTask& t = *task;
  t.scheduler = this;
  t.id = nextId_++;
  if (nextId_ == 0) nextId_ = 1;
  t.owner = owner;
  t.root = routine.Release();
  t.root.promise().task = &t;
  t.current = t.root;
  tasks_.push_back(std::move(task));
  if (ltSpareNodes.empty()) {
    byId_[t.id] = &t;
  } else {
    auto node = std::move(ltSpareNodes.back());
    ltSpareNodes.pop_back();
    node.key() = t.id;
    node.mapped() = &t;
    byId_.insert(std::move(node));
  }
  RoutineHandle handle{t.id};
  Resume(t);
  return handle;
}

void RoutineScheduler::Resume(RoutineTask& t) {
  t.wait = RoutineTask::Wait::None;
  t.running = true;
  ++depth_;
  t.current.resume();
  --depth_;
  t.running = false;
  if (t.finished || t.failed || t.stopRequested) Finish(t);
}

void RoutineScheduler::Finish(RoutineTask& t) {
  if (t.running) {
    // Stopped from inside its own step: the frame is still executing; end it at its next wait.
    t.stopRequested = true;
    return;
  }
  if (!t.root) return;
  if (auto node = byId_.extract(t.id); !node.empty() && ltSpareNodes.size() < kSpares) {
    ltSpareNodes.push_back(std::move(node));
  }
  t.finished = true;
  Routine::Handle root = std::exchange(t.root, {});
  // Destroying the root destroys the whole nested chain (each parent owns the awaited child).
  root.destroy();
  needsCompact_ = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  auto it = byId_.find(handle.id);
  if (it == byId_.end()) return;
  Finish(*it->second);
}

void RoutineScheduler::StopOwner(const void* owner) {
  // Finish may run destructors of coroutine locals; collect first. The list is borrowed from
  // the scheduler, so that a call from those destructors gets a list of its own.
  std::vector<RoutineTask*> victims = std::move(ltVictims);
  victims.clear();
  for (auto& t : tasks_) {
    if (t->root && t->owner == owner) victims.push_back(t.get());
  }
  for (RoutineTask* t : victims) Finish(*t);
  victims.clear();
  ltVictims = std::move(victims);
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  auto it = byId_.find(handle.id);
  return it != byId_.end() && !it->second->stopRequested;
}

bool RoutineScheduler::IsDue(const RoutineTask& t) const {
  if (!t.root || t.running || t.stopRequested) return false;
  switch (t.wait) {
    case RoutineTask::Wait::Frame:
      return frame_ > t.waitFrame;
    case RoutineTask::Wait::Seconds:
      return frame_ > t.waitFrame && time_ + kTimeEpsilon >= t.resumeTime;
    case RoutineTask::Wait::Routine:
      return !IsRunning(RoutineHandle{t.awaited});
    case RoutineTask::Wait::None:
      return false;
  }
  return false;
}

void RoutineScheduler::RunDue() {
  // Later passes only pick up routines whose awaited routine ended during this phase, so a
  // chain of routines waiting on each other finishes in one frame.
  for (int pass = 0;; ++pass) {
    if (pass == kMaxPassesPerFrame) {
      Log::Error("routine phase stopped after too many passes: routines wait on each other in a loop");
      break;
    }
    bool resumed = false;
    for (std::size_t i = 0; i < tasks_.size(); ++i) {
      RoutineTask& t = *tasks_[i];
      if (!IsDue(t)) continue;
      resumed = true;
      Resume(t);
    }
    if (!resumed) break;
  }
  if (depth_ == 0) Compact();
}

void RoutineScheduler::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  // The live tasks keep their order; the ended ones become spares (or go).
  std::size_t kept = 0;
  for (std::size_t i = 0; i < tasks_.size(); ++i) {
    if (tasks_[i]->root) {
      if (kept != i) tasks_[kept] = std::move(tasks_[i]);
      ++kept;
    } else if (ltSpareTasks.size() < kSpares) {
      ltSpareTasks.push_back(std::move(tasks_[i]));
    }
  }
  tasks_.resize(kept);
}

void RoutineScheduler::ShiftClock(double by) {
  time_ += by;
  for (const auto& task : tasks_) task->resumeTime += by;
}

}  // namespace eng
