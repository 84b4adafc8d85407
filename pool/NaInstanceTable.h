#pragma once
/// The instances of one template pool in one table: the inactive and the active ones as two
/// ordered chains through it, so that moving an instance between them relinks one entry.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Object.h"

namespace Tallwick::PoolManager {

/// One entry per instance, kept from the instance's making to its leaving the pool, so that an
/// entry's number names the instance while it moves between the chains; the spawn pool's note
/// of an instance holds that number. Each chain is a ring through a head entry of its own (the
/// first two entries), so that linking and unlinking never branch on an end. Entries are
/// reused, and the table only grows, so that a steady cycle of spawns and despawns allocates
/// nothing. An instance destroyed meanwhile keeps its entry (its reference reads as none) until
/// it is taken off. Main thread only.
class NaInstanceTable {
 public:
  /// Where an entry is.
  enum class Place : std::uint8_t {
    Inactive,  // in the inactive chain, the one inactive longest first
    Active,    // in the active chain, the earliest handed out first
    Out,       // on neither chain: being handed out or taken back
    Free,      // unused
    Head,      // the head of a chain
  };
  /// No entry.
  static constexpr std::uint32_t kNone = 0xffffffffu;

  /// One instance.
  struct Entry {
    eng::Ref<eng::Object> ref;
    eng::Object* object = nullptr;  // its address, to be used only once the handle table says it lives
    std::uint32_t prev = kNone;
    std::uint32_t next = kNone;  // the next entry of the chain, or the next free entry
    Place place = Place::Free;
  };

  /// A table with two empty chains.
  NaInstanceTable();

  /// Number of entries in the chain of `place` (Inactive or Active).
  std::size_t Size(Place place) const { return sizes_[Index(place)]; }
  /// The head of the chain of `place`: the entry before the first and after the last.
  static std::uint32_t HeadOf(Place place) { return static_cast<std::uint32_t>(Index(place)); }
  /// The first entry of the chain of `place` (its head when the chain is empty).
  std::uint32_t Front(Place place) const { return entries_[HeadOf(place)].next; }
  /// The last entry of the chain of `place` (its head when the chain is empty).
  std::uint32_t Back(Place place) const { return entries_[HeadOf(place)].prev; }
  /// The entry numbered `entry` (which must exist).
  const Entry& At(std::uint32_t entry) const { return entries_[entry]; }
  /// The instance of `entry`, or null once it has been destroyed.
  eng::Object* Get(std::uint32_t entry) const {
    const Entry& e = entries_[entry];
    // Its address comes from the entry, not from the handle table, so that a spawn can go on
    // with it while the table confirms that it lives.
    return eng::Trackable::Lookup(e.ref.SlotIndex(), e.ref.Generation()) ? e.object : nullptr;
  }

  /// The entry made last for the handle slot of `instance` (a head when there is none);
  /// `Holds` tells whether it is the instance's.
  std::uint32_t Find(const eng::Object& instance) const {
    const std::uint32_t slot = instance.SlotIndex();
    const std::uint32_t entry = slot < entryOfSlot_.size() ? entryOfSlot_[slot] : kNone;
    return entry != kNone ? entry : HeadOf(Place::Inactive);
  }
  /// True when `entry` (a number this table gave) is the entry of `instance` and lies in the
  /// chain of `place`.
  bool Holds(std::uint32_t entry, const eng::Object& instance, Place place) const {
    // Entries are never taken out of the table, only freed: every number it gave stays valid.
    assert(entry < entries_.size());
    const Entry& e = entries_[entry];
    return e.place == place && e.ref.SlotIndex() == instance.SlotIndex() && e.ref.Generation() == instance.Generation();
  }

  /// A new entry for `instance`, on neither chain.
  std::uint32_t Add(eng::Object& instance);
  /// Appends `entry` (on neither chain) to the chain of `place`.
  void Append(std::uint32_t entry, Place place) {
    Entry& e = entries_[entry];
    assert(e.place == Place::Out && (place == Place::Inactive || place == Place::Active));
    const std::uint32_t head = HeadOf(place);
    const std::uint32_t last = entries_[head].prev;
    e.place = place;
    e.prev = last;
    e.next = head;
    entries_[last].next = entry;
    entries_[head].prev = entry;
    ++sizes_[Index(place)];
  }
  /// Takes `entry` off its chain; it stays the instance's entry.
  void Unlink(std::uint32_t entry) {
    Entry& e = entries_[entry];
    assert(e.place == Place::Inactive || e.place == Place::Active);
    entries_[e.prev].next = e.next;
    entries_[e.next].prev = e.prev;
    --sizes_[Index(e.place)];
    e.place = Place::Out;
  }
  /// Takes the first entry off the chain of `place` (which must not be empty) and returns it.
  std::uint32_t PopFront(Place place) {
    const std::uint32_t head = HeadOf(place);
    const std::uint32_t entry = entries_[head].next;
    Entry& e = entries_[entry];
    assert(e.place == place);
    entries_[head].next = e.next;
    entries_[e.next].prev = head;
    --sizes_[Index(place)];
    e.place = Place::Out;
    return entry;
  }
  /// Takes `entry` off its chain, if it is on one, and frees it.
  void Remove(std::uint32_t entry);
  /// Takes every instance off the chain of `place` and frees their entries; returns them in
  /// chain order.
  std::vector<eng::Ref<eng::Object>> TakeAll(Place place);
  /// Frees every entry on a chain; the storage stays. An entry on neither chain (an instance
  /// being handed out or taken back) stays, so that it can join the chains made afresh.
  void Clear();

 private:
  static std::size_t Index(Place place) { return static_cast<std::size_t>(place); }

  std::vector<Entry> entries_;              // the two heads, then the instances' entries
  std::vector<std::uint32_t> entryOfSlot_;  // by handle slot: the entry of the instance there, or none
  std::size_t sizes_[2] = {0, 0};           // of the inactive and the active chain
  std::uint32_t free_ = kNone;              // unused entries, linked through `next`
};

}  // namespace Tallwick::PoolManager
