#pragma once
/// A read-only view of the inactive or the active instances of a template pool, in order.

#include <cstddef>
#include <iterator>

#include "engine/core/Handle.h"
#include "engine/scene/Object.h"
#include "pool/NaInstanceTable.h"

namespace Tallwick::PoolManager {

/// The instances of one chain of a template pool's table (the inactive ones, the one inactive
/// longest first, or the active ones, the earliest handed out first), readable by index and by
/// iteration. A view, not a copy: it always shows the chain as it is now. An instance destroyed
/// meanwhile stays listed (its reference reads as none) until the pool takes it off. Main
/// thread only.
class NaInstanceList {
 public:
  /// Walks the list from the front.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = eng::Ref<eng::Object>;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    Iterator() = default;
    reference operator*() const { return table_->At(entry_).ref; }
    pointer operator->() const { return &table_->At(entry_).ref; }
    Iterator& operator++() {
      entry_ = table_->At(entry_).next;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const Iterator& o) const { return entry_ == o.entry_; }

   private:
    friend class NaInstanceList;
    Iterator(const NaInstanceTable* table, std::uint32_t entry) : table_(table), entry_(entry) {}
    const NaInstanceTable* table_ = nullptr;
    std::uint32_t entry_ = NaInstanceTable::kNone;
  };

  /// The chain of `place` (Inactive or Active) in `table`, which must outlive the view.
  NaInstanceList(const NaInstanceTable& table, NaInstanceTable::Place place) : table_(&table), place_(place) {}

  /// Number of listed instances.
  std::size_t size() const { return table_->Size(place_); }
  /// True when nothing is listed.
  bool empty() const { return size() == 0; }
  /// The instance at the front (the list must not be empty).
  const eng::Ref<eng::Object>& front() const { return table_->At(table_->Front(place_)).ref; }
  /// The instance at the back (the list must not be empty).
  const eng::Ref<eng::Object>& back() const { return table_->At(table_->Back(place_)).ref; }
  /// The instance at `index` from the front, walking from the nearer end (for views and tests).
  const eng::Ref<eng::Object>& operator[](std::size_t index) const;
  /// From the front.
  Iterator begin() const { return {table_, table_->Front(place_)}; }
  /// Past the back.
  Iterator end() const { return {table_, NaInstanceTable::HeadOf(place_)}; }

 private:
  const NaInstanceTable* table_;
  NaInstanceTable::Place place_;
};

}  // namespace Tallwick::PoolManager
