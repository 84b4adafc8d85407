/*
 * Gives each Trackable a slot in the shared handle table and retires it on invalidation, raising
 * the slot's generation so that old handles no longer match, even once the slot has a new owner.
 */
#include "engine/core/Handle.h"

#include <cassert>

namespace eng {

Trackable::Trackable() {
  auto& slots = detail::g_handleSlots;
  auto& freeList = detail::g_freeHandleSlots;
  if (!freeList.empty()) {
    slot_ = freeList.back();
    freeList.pop_back();
  } else {
    slot_ = static_cast<std::uint32_t>(slots.size());
    slots.emplace_back();
  }
  detail::HandleSlot& s = slots[slot_];
  s.target = this;
  generation_ = s.generation;
  registered_ = true;
}

Trackable::~Trackable() { Invalidate(); }

void Trackable::Invalidate() {
  // The destructor calls this again after an explicit Invalidate; freeing the slot twice would
  // hand it to two objects.
  if (!registered_) return;
  detail::HandleSlot& s = detail::g_handleSlots[slot_];
  assert(s.target == this);
  s.target = nullptr;
  // Generation 0 is reserved for "never set".
  if (++s.generation == 0) s.generation = 1;
  detail::g_freeHandleSlots.push_back(slot_);
  registered_ = false;
}

}  // namespace eng
