#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include <btBulletCollisionCommon.h>

#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Contact.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Object.h"

namespace eng {

namespace {

std::uint64_t KeyOf(const Collider& c) {
  return (static_cast<std::uint64_t>(c.Generation()) << 32) | c.SlotIndex();
}

// Calls `fn` on every component of an object that is still active, in component order.
// Handlers may add components (those are not called) or deactivate the object (the rest are
// skipped).
template <class Fn>
void ForEachComponent(Object& object, Fn&& fn) {
  const std::size_t count = object.Components().size();
  for (std::size_t i = 0; i < count && i < object.Components().size(); ++i) {
    if (!object.ActiveInHierarchy()) return;
    fn(*object.Components()[i]);
  }
}

}  // namespace

Collider* ContactTracker::ColliderOf(const btCollisionObject* object, int childIndex) {
  if (object->getUserIndex() == kBodyTag) {
    const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
    if (body->children_.empty()) return nullptr;
    if (object->getCollisionShape() != body->compound_.get()) return body->children_.front();
    if (childIndex < 0 || childIndex >= static_cast<int>(body->children_.size())) return nullptr;
    return body->children_[static_cast<std::size_t>(childIndex)];
  }
  return static_cast<Collider*>(object->getUserPointer());
}

bool ContactTracker::IsCompoundBody(const btCollisionObject* object) {
  if (object->getUserIndex() != kBodyTag) return false;
  const auto* body = static_cast<const Rigidbody*>(object->getUserPointer());
  return !body->children_.empty() && object->getCollisionShape() == body->compound_.get();
}

bool ContactTracker::Reports(const Collider* a, const Collider* b, bool& trigger) {
  if (!a || !b || a == b) return false;
  if (a->body_ && a->body_ == b->body_) return false;
  trigger = a->trigger_ || b->trigger_;
  if (trigger) return a->body_ || b->body_;
  const bool dynamicA = a->body_ && !a->body_->kinematic_;
  const bool dynamicB = b->body_ && !b->body_->kinematic_;
  return dynamicA || dynamicB;
}

void ContactTracker::ClearTriggerManifolds(btCollisionDispatcher& dispatcher) {
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if ((m->getBody0()->getCollisionFlags() | m->getBody1()->getCollisionFlags()) &
        btCollisionObject::CF_NO_CONTACT_RESPONSE) {
      m->clearManifold();
    }
  }
}

void ContactTracker::Collect(btCollisionDispatcher& dispatcher) {
  ++step_;
  candidates_.clear();
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    if (points == 0) continue;  // most manifolds: boxes that overlap but do not touch
    const btCollisionObject* body0 = m->getBody0();
    const btCollisionObject* body1 = m->getBody1();
    // Unless one side is a body made of several parts, every point of a manifold names the same
    // two colliders: the pair is then worked out once, at the first point.
    const bool byPoint = IsCompoundBody(body0) || IsCompoundBody(body1);
    Collider* a = nullptr;
    Collider* b = nullptr;
    std::size_t at = 0;  // the pair's candidate
    // The parts of the point before: a body's points mostly come in runs on one part, whose pair
    // (or its silence) is then the one already worked out.
    int lastIndex0 = 0;
    int lastIndex1 = 0;
    bool lastReports = false;
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      if (byPoint && j > 0 && p.m_index0 == lastIndex0 && p.m_index1 == lastIndex1) {
        if (!lastReports) continue;
      } else if (byPoint || j == 0) {
        lastIndex0 = p.m_index0;
        lastIndex1 = p.m_index1;
        lastReports = false;
        a = ColliderOf(body0, p.m_index0);
        b = ColliderOf(body1, p.m_index1);
        bool trigger = false;
        if (!Reports(a, b, trigger)) {
          if (byPoint) continue;
          break;
        }
        lastReports = true;
        const std::uint64_t ka = KeyOf(*a);
        const std::uint64_t kb = KeyOf(*b);
        const Pair pair{std::min(ka, kb), std::max(ka, kb), trigger};
        const std::size_t slot = StateOf(pair.lo, pair.hi);
        PairState& state = pairs_[slot];
        if (state.seenStep != step_) {
          state.seenStep = step_;
          state.candidate = static_cast<std::uint32_t>(candidates_.size());
          candidates_.push_back(
              {pair, a, b, p.getDistance(), FromBt(p.getPositionWorldOnB()), FromBt(p.m_normalWorldOnB), slot});
          at = candidates_.size() - 1;
          continue;
        }
        at = state.candidate;
      }
      Candidate& c = candidates_[at];
      const float distance = p.getDistance();
      if (distance < c.separation) {
        const Vec3 normalOnB = FromBt(p.m_normalWorldOnB);
        c.separation = distance;
        c.point = FromBt(p.getPositionWorldOnB());
        c.normalOnB = c.a == a ? normalOnB : -normalOnB;
      }
    }
  }

  for (const Candidate& c : candidates_) {
    PairState& state = pairs_[c.at];
    const bool wasTouching = state.touchStep == step_ - 1 && state.trigger == c.pair.trigger;
    // A pair begins to touch at a point of zero or negative distance; once touching it stays so
    // while its manifold keeps any point (up to Bullet's breaking distance of 2 cm), so that a
    // resting contact does not flicker. A switch between trigger and solid is a new touch.
    if (wasTouching || c.separation <= 0) {
      state.touchStep = step_;
      state.trigger = c.pair.trigger;
      if (!wasTouching) events_.push_back({c.a, c.b, c.pair.trigger, c.point, c.normalOnB, c.separation});
    }
  }
}

namespace {

std::size_t SlotOf(std::uint64_t lo, std::uint64_t hi, std::size_t mask) {
  std::uint64_t h = lo * 0x9E3779B97F4A7C15ull ^ hi * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 31;
  return static_cast<std::size_t>(h) & mask;
}

}  // namespace

std::size_t ContactTracker::StateOf(std::uint64_t lo, std::uint64_t hi) {
  if ((used_ + 1) * 4 > pairs_.size() * 3) Rehash();
  const std::size_t mask = pairs_.size() - 1;
  for (std::size_t i = SlotOf(lo, hi, mask);; i = (i + 1) & mask) {
    PairState& s = pairs_[i];
    if (!s.used) {
      s = {lo, hi};
      s.used = true;
      ++used_;
      return i;
    }
    if (s.lo == lo && s.hi == hi) return i;
  }
}

std::size_t ContactTracker::FindState(std::uint64_t lo, std::uint64_t hi) const {
  const std::size_t mask = pairs_.size() - 1;
  for (std::size_t i = SlotOf(lo, hi, mask);; i = (i + 1) & mask) {
    const PairState& s = pairs_[i];
    if (s.used && s.lo == lo && s.hi == hi) return i;
  }
}

void ContactTracker::Rehash() {
  // Only the pairs that touched after the last step or have points in this one still matter.
  // The old table goes to the spare and the spare's storage takes the new one: a rebuild at a
  // size the two have had allocates nothing.
  std::vector<PairState>& old = ltSparePairs;
  old.swap(pairs_);
  std::size_t live = 0;
  for (const PairState& s : old) live += s.used && (s.touchStep + 1 >= step_ || s.seenStep == step_);
  std::size_t size = 16;
  while (size < (live + 1) * 2) size *= 2;
  pairs_.assign(size, PairState{});
  used_ = 0;
  const std::size_t mask = size - 1;
  for (const PairState& s : old) {
    if (!s.used || (s.touchStep + 1 < step_ && s.seenStep != step_)) continue;
    std::size_t i = SlotOf(s.lo, s.hi, mask);
    while (pairs_[i].used) i = (i + 1) & mask;
    pairs_[i] = s;
    ++used_;
  }
  for (Candidate& c : candidates_) c.at = FindState(c.pair.lo, c.pair.hi);
  old.clear();
}

void ContactTracker::Deliver() {
  auto deliver = [](Collider& receiver, auto&& call) {
    Object& own = receiver.GetObject();
    ForEachComponent(own, call);
    if (Rigidbody* body = receiver.body_; body && &body->GetObject() != &own) ForEachComponent(body->GetObject(), call);
  };
  std::vector<PendingEvent> events;
  events.swap(events_);
  for (const PendingEvent& e : events) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) continue;
    if (e.trigger) {
      deliver(*a, [&](Component& comp) { comp.OnTriggerEnter(*b); });
      deliver(*b, [&](Component& comp) { comp.OnTriggerEnter(*a); });
    } else {
      const Contact forA{a, b, &b->GetObject(), b->body_, e.point, e.normalOnB, e.separation};
      deliver(*a, [&](Component& comp) { comp.OnContactEnter(forA); });
      const Contact forB{b, a, &a->GetObject(), a->body_, e.point, -e.normalOnB, e.separation};
      deliver(*b, [&](Component& comp) { comp.OnContactEnter(forB); });
    }
  }
  // Keep the queue's storage for the next step unless a handler queued more meanwhile.
  if (events_.empty()) {
    events.clear();
    events_.swap(events);
  }
}

void ContactTracker::Forget(const Collider& c) {
  const std::uint64_t key = KeyOf(c);
  for (PairState& s : pairs_) {
    if (s.used && (s.lo == key || s.hi == key)) s.touchStep = 0;
  }
}

}  // namespace eng
