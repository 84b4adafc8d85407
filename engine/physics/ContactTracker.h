#pragma once
/// The pairs of colliders that touch, tracked across fixed steps, and the contact-enter and
/// trigger-enter events of each step.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

class btCollisionDispatcher;
class btCollisionObject;

namespace eng {

class Collider;

/// Reads Bullet's contact manifolds after a step, keeps the set of touching pairs, and queues
/// one event for each pair that began to touch; the events are delivered afterwards, when no
/// Bullet structure is being walked. Main thread only.
///
/// Solid contact: two solid colliders, at least one on a dynamic body. Trigger: at least one
/// trigger, at least one of the two on a body (kinematic counts). The parts of one body never
/// touch each other.
class ContactTracker {
 public:
  /// Tags of a simulation object's user index: what its user pointer points at.
  static constexpr int kColliderTag = 0;  // a Collider (static collider or trigger of a body)
  static constexpr int kBodyTag = 1;      // a Rigidbody (its shape holds its solid colliders)

  /// The collider behind a simulation object and, for a compound body, a child index (-1 when
  /// none); null when there is none.
  static Collider* ColliderOf(const btCollisionObject* object, int childIndex);

  /// Empties the manifolds of trigger pairs before a step. Bullet keeps old points for pairs
  /// without contact response; emptied, a trigger manifold holds exactly the points of the step.
  static void ClearTriggerManifolds(btCollisionDispatcher& dispatcher);
  /// Reads the manifolds after a step: updates the touching pairs and queues the events of the
  /// pairs that began to touch, in Bullet's manifold order (deterministic).
  void Collect(btCollisionDispatcher& dispatcher);
  /// Delivers the queued events to every component of both objects, in component order. The
  /// collider's object hears of it, and its body's object too when that is another (a part on
  /// a descendant). Components of objects that became inactive meanwhile are skipped.
  void Deliver();
  /// Forgets every pair of a collider that leaves the simulation, so that it fires again when
  /// it comes back.
  void Forget(const Collider& collider);

 private:
  // Two touching colliders, by their keys (lo < hi).
  struct Pair {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    bool trigger = false;
  };
  // A pair with contact points after a step, before it is matched with the touching pairs.
  struct Candidate {
    Pair pair;
    Collider* a = nullptr;
    Collider* b = nullptr;
    float separation = 0;
    Vec3 point;
    Vec3 normalOnB;      // points from b towards a
    std::size_t at = 0;  // the pair's state in the table
  };
  // An event found by a step, delivered after the step.
  struct PendingEvent {
    Ref<Collider> a;
    Ref<Collider> b;
    bool trigger = false;
    Vec3 point;
    Vec3 normalOnB;
    float separation = 0;
  };

  /// True when the collider behind a point of `object` depends on the point (a body whose
  /// shape holds several parts).
  static bool IsCompoundBody(const btCollisionObject* object);
  /// True when a touch of `a` and `b` can make an event; `trigger` tells which kind.
  static bool Reports(const Collider* a, const Collider* b, bool& trigger);

  // What is known of a pair of colliders that had contact points lately, by its keys.
  struct PairState {
    std::uint64_t lo = 0;
    std::uint64_t hi = 0;
    std::uint64_t touchStep = 0;  // the last step after which the pair touched (0: none)
    std::uint64_t seenStep = 0;   // the last step in which it had contact points
    std::uint32_t candidate = 0;  // its candidate in seenStep
    bool trigger = false;         // the kind of touch in touchStep
    bool used = false;            // false: an empty slot
  };

  /// The slot of a pair's state, added when new; may move every other state (and then updates
  /// the candidates' slots).
  std::size_t StateOf(std::uint64_t lo, std::uint64_t hi);
  /// The slot of a known pair's state in the table.
  std::size_t FindState(std::uint64_t lo, std::uint64_t hi) const;
  /// Rebuilds the table with room to spare, keeping only the pairs the current step can ask for.
  void Rehash();

  // Open addressing with linear probing; the size is a power of two. Pairs that stopped
  // touching stay until the next rehash.
  std::vector<PairState> pairs_;
  std::vector<PairState> ltSparePairs;  // the table's other storage, for the next rebuild
  std::size_t used_ = 0;    // slots not empty
  std::uint64_t step_ = 1;  // the last step collected (the first is 2): its pairs touch
  std::vector<Candidate> candidates_;
  std::vector<PendingEvent> events_;
};

}  // namespace eng
