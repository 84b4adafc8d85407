#pragma once
/// Static state that belongs to one run: it starts afresh whenever the current world changes.

#include <cstdint>

#include "engine/scene/World.h"

namespace Tallwick::Utility {

/// Holds one S for the current world. `Get` compares the current world's id (0 without a world)
/// with the one the held value was made for and, when they differ, replaces the value with a
/// fresh S first; so a new run of the application, or a new test, never sees the last one's.
/// Each static PerRunState is its own state.
template <class S>
class PerRunState {
 public:
  /// The value for the current world.
  S& Get() {
    eng::World* world = eng::World::Current();
    const std::uint64_t id = world ? world->Id() : 0;
    if (worldId_ != id) {
      worldId_ = id;
      value_ = S{};
    }
    return value_;
  }

 private:
  std::uint64_t worldId_ = 0;
  S value_{};
};

}  // namespace Tallwick::Utility
