/*
 * Connects coroutine suspension to the scheduler's task record. Each wait stores the innermost
 * frame and its condition there, and the scheduler later tests that condition and resumes
 * `current`. Nested routines share one task, so a wait in a child parks the whole chain.
 */
#include "engine/routine/Routine.h"

#include <exception>
#include <string>

#include "engine/core/Log.h"
#include "engine/routine/RoutineScheduler.h"

namespace eng {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  RoutineTask* owner = p.task;
  // After a failure the parent is skipped, so nothing past its `co_await` runs; the scheduler
  // regains control and destroys the chain.
  if (p.continuation && owner && !owner->failed) {
    // A nested routine ended: its parent goes on in the same frame (symmetric transfer).
    owner->current = p.continuation;
    return p.continuation;
  }
  if (owner) owner->finished = true;
  return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Log::Error("routine ended by an exception: " + what);
  // The whole chain ends; the frame loop goes on.
  if (task) task->failed = true;
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) noexcept {
  promise_type& child = handle_.promise();
  // Set before the child's first step, because its own waits reach the scheduler through `task`.
  child.task = parent.promise().task;
  child.continuation = parent;
  if (child.task) child.task->current = handle_;
  return handle_;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  RoutineTask* t = h.promise().task;
  t->current = h;
  t->wait = RoutineTask::Wait::Frame;
  // A wait begun in frame 7 is due from frame 8, however many passes frame 7 still makes.
  t->waitFrame = t->scheduler->Frame();
}

void Seconds::await_suspend(Routine::Handle h) const noexcept {
  RoutineTask* t = h.promise().task;
  t->current = h;
  t->wait = RoutineTask::Wait::Seconds;
  t->waitFrame = t->scheduler->Frame();
  t->resumeTime = t->scheduler->Time() + static_cast<double>(seconds);
}

bool WaitRoutine::await_suspend(Routine::Handle h) const noexcept {
  RoutineTask* t = h.promise().task;
  // Returning false continues the coroutine without suspending, so the task's wait fields stay
  // untouched.
  if (!t->scheduler->IsRunning(target)) return false;  // already ended: go on at once
  t->current = h;
  t->wait = RoutineTask::Wait::Routine;
  t->waitFrame = t->scheduler->Frame();
  t->awaited = target.id;
  return true;
}

}  // namespace eng
