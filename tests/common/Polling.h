#pragma once
/// Waiting in tests for what another thread or a run of frames brings about, bounded in time.

#include <chrono>
#include <thread>

#include "engine/scene/World.h"

namespace wftest {

/// Asks `done` until it holds or `timeout` has passed, calling `between` and pausing for `pause`
/// after each no; true when it held.
template <class Done, class Between>
bool PollUntil(Done&& done, std::chrono::steady_clock::duration timeout, std::chrono::steady_clock::duration pause,
               Between&& between) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    between();
    std::this_thread::sleep_for(pause);
  }
  return true;
}

/// Asks `done` every 5 ms for up to ten seconds, for work that runs on a thread of its own.
template <class Done>
bool Eventually(Done&& done) {
  return PollUntil(done, std::chrono::seconds(10), std::chrono::milliseconds(5), [] {});
}

/// Runs frames of `world`, pausing for `pause` after each, until `done` holds; false when it did
/// not within `timeout`. The calling thread is the world's main thread.
template <class Done>
bool StepUntil(eng::World& world, Done&& done, std::chrono::steady_clock::duration timeout,
               std::chrono::steady_clock::duration pause) {
  return PollUntil(done, timeout, pause, [&world] { world.Step(); });
}

}  // namespace wftest
