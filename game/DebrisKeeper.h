#pragma once
/// Keeps the broken fragments ("TRASH") of the stage in check: each lives a few seconds, there
/// are never more than a budget of them (the oldest goes first), and the next stage's set-up
/// clears what is left. Without it fragments pile up over a long session, every physics step
/// tests them against each other, and a piece lying on the floor can hold the character up.

#include <cstddef>
#include <deque>

#include "engine/core/Handle.h"

namespace eng {
class Object;
class World;
}  // namespace eng

class DebrisKeeper {
 public:
  float fLifetime = 4;   // = 4   // seconds of game time a fragment lives
  int iBudget = 16;      // = 16  // most fragments alive at once

  /// Takes `fragment` into keeping from `now` (game seconds); destroys the oldest kept ones
  /// while the budget is exceeded.
  void Add(eng::World& world, eng::Object& fragment, double now);
  /// Destroys every kept fragment whose lifetime has run out by `now`.
  void Expire(eng::World& world, double now);
  /// Destroys every kept fragment.
  void Clear(eng::World& world);
  /// Fragments kept and not yet gone (destroyed elsewhere, e.g. by touching the character,
  /// they drop out at the next call).
  std::size_t Count() const { return ltKept.size(); }

 private:
  struct Kept {
    eng::Ref<eng::Object> object;
    double fBorn = 0;
  };
  void DropGone();
  std::deque<Kept> ltKept;  // oldest first
};
