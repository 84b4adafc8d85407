#include "engine/core/Handle.h"

#include <cassert>

namespace eng {
namespace {

struct Slot {
  Trackable* target = nullptr;
  std::uint32_t generation = 1;
};

struct SlotTable {
  std::vector<Slot> slots;
  std::vector<std::uint32_t> freeList;
};

SlotTable& Table() {
  static SlotTable table;
  return table;
}

}  // namespace

Trackable::Trackable() {
  SlotTable& t = Table();
  if (!t.freeList.empty()) {
    slot_ = t.freeList.back();
    t.freeList.pop_back();
  } else {
    slot_ = static_cast<std::uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  Slot& s = t.slots[slot_];
  s.target = this;
  generation_ = s.generation;
  registered_ = true;
}

Trackable::~Trackable() { Invalidate(); }

void Trackable::Invalidate() {
  if (!registered_) return;
  SlotTable& t = Table();
  Slot& s = t.slots[slot_];
  assert(s.target == this);
  s.target = nullptr;
  // Generation 0 is reserved for "never set".
  if (++s.generation == 0) s.generation = 1;
  t.freeList.push_back(slot_);
  registered_ = false;
}

Trackable* Trackable::Lookup(std::uint32_t slot, std::uint32_t generation) {
  SlotTable& t = Table();
  if (slot >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[slot];
  return s.generation == generation ? s.target : nullptr;
}

}  // namespace eng
