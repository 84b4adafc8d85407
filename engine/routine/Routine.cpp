#include "engine/routine/Routine.h"

#include <exception>
#include <new>
#include <utility>
#include <string>

#include "engine/core/Log.h"
#include "engine/routine/RoutineScheduler.h"

#if defined(__SANITIZE_ADDRESS__)
#define WALLFALL_ROUTINE_PLAIN_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WALLFALL_ROUTINE_PLAIN_MEMORY 1
#endif
#endif

namespace eng {
namespace {

#if !defined(WALLFALL_ROUTINE_PLAIN_MEMORY)
// Frames that ended, by size class (16 bytes a class), each class a chain through the frames'
// own first bytes. Thread-local: a frame is freed on the thread that runs the routine, and
// whichever cache takes it hands it out again as memory of its class. The address sanitizer's
// build leaves every frame to the heap, so that it sees each one.
constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 64;          // up to 1,024 bytes
constexpr int kFramesPerClass = 32;

struct FrameCache {
  struct Free {
    Free* next;
  };
  Free* heads[kClasses] = {};
  int counts[kClasses] = {};
  ~FrameCache() {
    for (Free*& head : heads) {
      while (head) ::operator delete(std::exchange(head, head->next));
    }
  }
};

thread_local FrameCache t_frames;

std::size_t ClassOf(std::size_t size) { return (size + kGranule - 1) / kGranule - 1; }
#endif

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
#if !defined(WALLFALL_ROUTINE_PLAIN_MEMORY)
  const std::size_t c = ClassOf(size);
  if (c < kClasses) {
    if (FrameCache::Free* f = t_frames.heads[c]) {
      t_frames.heads[c] = f->next;
      --t_frames.counts[c];
      return f;
    }
    return ::operator new((c + 1) * kGranule);
  }
#endif
  return ::operator new(size);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
#if !defined(WALLFALL_ROUTINE_PLAIN_MEMORY)
  const std::size_t c = ClassOf(size);
  if (c < kClasses && t_frames.counts[c] < kFramesPerClass) {
    auto* f = static_cast<FrameCache::Free*>(frame);
    f->next = t_frames.heads[c];
    t_frames.heads[c] = f;
    ++t_frames.counts[c];
    return;
  }
#endif
  (void)size;
  ::operator delete(frame);
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  RoutineTask* owner = p.task;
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
  child.task = parent.promise().task;
  child.continuation = parent;
  if (child.task) child.task->current = handle_;
  return handle_;
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
  RoutineTask* t = h.promise().task;
  t->current = h;
  t->wait = RoutineTask::Wait::Frame;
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
  if (!t->scheduler->IsRunning(target)) return false;  // already ended: go on at once
  t->current = h;
  t->wait = RoutineTask::Wait::Routine;
  t->waitFrame = t->scheduler->Frame();
  t->awaited = target.id;
  return true;
}

}  // namespace eng
