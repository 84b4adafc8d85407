#pragma once
/// Timed routines: C++20 coroutines owned by a component and resumed by the world's routine
/// phase. A routine function returns `eng::Routine` and waits with `co_await NextFrame()`,
/// `co_await Seconds(s)`, `co_await OtherRoutine()` (nested, resumes in the same frame the
/// nested one ends) or `co_await handle` (an independently started routine).

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <utility>

namespace eng {

class RoutineScheduler;
struct RoutineTask;

/// Identifies a started routine; stopping or waiting on an ended routine is harmless.
struct RoutineHandle {
  std::uint32_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const RoutineHandle&) const = default;
};

/// The return type of every routine function. Lazily started: nothing runs until the routine
/// is started on a component or awaited by another routine.
class [[nodiscard]] Routine {
 public:
  struct promise_type {
    RoutineTask* task = nullptr;               // the top-level routine this frame runs under
    std::coroutine_handle<> continuation;      // the awaiting parent, when nested

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
    /// A routine's frame comes from a per-thread cache of the frames that ended (by size, up to
    /// 1,024 bytes), so that a state machine starting the same routines again allocates nothing.
    static void* operator new(std::size_t size);
    /// Gives the frame back to the cache (or to the heap when the cache is full).
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : handle_(h) {}
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  /// True when this holds a coroutine (an empty routine does nothing when started).
  bool Valid() const { return static_cast<bool>(handle_); }
  /// Hands the coroutine frame over to the caller (the scheduler).
  Handle Release() { return std::exchange(handle_, {}); }

  // Awaiting a routine runs it nested, in the same frame, until it ends.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept;
  void await_resume() const noexcept {}

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  Handle handle_;
};

/// Waits until the next frame's routine phase.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Waits until `seconds` of game time have passed; resumes no earlier than the next frame.
struct Seconds {
  float seconds = 0;
  explicit Seconds(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

/// Waits until an independently started routine has ended (at once if it already has).
struct WaitRoutine {
  RoutineHandle target;
  bool await_ready() const noexcept { return !target; }
  bool await_suspend(Routine::Handle h) const noexcept;
  void await_resume() const noexcept {}
};

inline WaitRoutine operator co_await(RoutineHandle h) { return WaitRoutine{h}; }

}  // namespace eng
