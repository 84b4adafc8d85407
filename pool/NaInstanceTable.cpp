/*
 * Moves entries between a chain, neither chain and the free list. Add yields an entry on neither
 * chain, which the caller links with Append; Remove unlinks it if needed and puts it on the free
 * list, where the next Add finds it. TakeAll and Clear empty a chain by removing its front until
 * its size is zero.
 */
#include "pool/NaInstanceTable.h"

#include <algorithm>
#include <cassert>

namespace Tallwick::PoolManager {

NaInstanceTable::NaInstanceTable() : entries_(2) {
  for (const Place place : {Place::Inactive, Place::Active}) {
    Entry& head = entries_[HeadOf(place)];
    head.place = Place::Head;
    // An empty chain's head points at itself, so Append and Unlink need no empty case.
    head.prev = head.next = HeadOf(place);
  }
}

std::uint32_t NaInstanceTable::Add(eng::Object& instance) {
  std::uint32_t entry = free_;
  if (entry != kNone) {
    free_ = entries_[entry].next;
  } else {
    entry = static_cast<std::uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[entry];
  e.ref = &instance;
  e.object = &instance;
  e.prev = e.next = kNone;
  e.place = Place::Out;
  const std::uint32_t slot = instance.SlotIndex();
  if (slot >= entryOfSlot_.size()) {
    // Growing to at least double spares a resize for each new slot: slot 64 in a vector of 64
    // makes it 128 long.
    entryOfSlot_.resize(std::max<std::size_t>(slot + std::size_t{1}, entryOfSlot_.size() * 2), kNone);
  }
  entryOfSlot_[slot] = entry;
  return entry;
}

void NaInstanceTable::Remove(std::uint32_t entry) {
  Entry& e = entries_[entry];
  assert(e.place != Place::Head);
  if (e.place == Place::Free) return;
  if (e.place != Place::Out) Unlink(entry);
  // A slot whose instance is gone may hold a newer instance's entry by now; only this one goes.
  const std::uint32_t slot = e.ref.SlotIndex();
  if (entryOfSlot_[slot] == entry) entryOfSlot_[slot] = kNone;
  e.ref.Reset();
  e.object = nullptr;
  e.place = Place::Free;
  e.prev = kNone;
  e.next = free_;
  free_ = entry;
}

std::vector<eng::Ref<eng::Object>> NaInstanceTable::TakeAll(Place place) {
  std::vector<eng::Ref<eng::Object>> taken;
  taken.reserve(Size(place));
  while (Size(place) > 0) {
    const std::uint32_t entry = Front(place);
    // Copied first, because Remove resets the entry's reference.
    taken.push_back(entries_[entry].ref);
    Remove(entry);
  }
  return taken;
}

void NaInstanceTable::Clear() {
  for (const Place place : {Place::Inactive, Place::Active}) {
    while (Size(place) > 0) Remove(Front(place));
  }
}

}  // namespace Tallwick::PoolManager
