#pragma once
/// A queue of pooled instances on a ring: appended at the back, taken from either end in
/// constant time.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Object.h"

namespace Tallwick::PoolManager {

/// The inactive instances of a template pool, the one inactive longest at the front. The ring
/// keeps its storage (it only grows, doubling), so that a steady cycle of spawns and despawns
/// allocates nothing. An instance destroyed meanwhile stays queued (its reference reads as
/// none) until it is taken off. Main thread only.
class NaInstanceRing {
 public:
  /// Walks the queue from the front.
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = eng::Ref<eng::Object>;
    using difference_type = std::ptrdiff_t;
    using pointer = const value_type*;
    using reference = const value_type&;

    Iterator() = default;
    reference operator*() const { return (*ring_)[index_]; }
    pointer operator->() const { return &(*ring_)[index_]; }
    Iterator& operator++() {
      ++index_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++index_;
      return was;
    }
    bool operator==(const Iterator& o) const { return index_ == o.index_; }

   private:
    friend class NaInstanceRing;
    Iterator(const NaInstanceRing* ring, std::size_t index) : ring_(ring), index_(index) {}
    const NaInstanceRing* ring_ = nullptr;
    std::size_t index_ = 0;
  };

  /// An empty queue.
  NaInstanceRing() = default;
  NaInstanceRing(const NaInstanceRing&) = default;
  NaInstanceRing& operator=(const NaInstanceRing&) = default;
  /// Takes over the instances of `other`, which is left empty.
  NaInstanceRing(NaInstanceRing&& other) noexcept { Swap(other); }
  /// Takes over the instances of `other`, which is left empty.
  NaInstanceRing& operator=(NaInstanceRing&& other) noexcept {
    NaInstanceRing taken(std::move(other));
    Swap(taken);
    return *this;
  }

  /// Number of queued instances.
  std::size_t size() const { return size_; }
  /// True when nothing is queued.
  bool empty() const { return size_ == 0; }
  /// The instance at `index` from the front.
  const eng::Ref<eng::Object>& operator[](std::size_t index) const {
    assert(index < size_);
    return items_[(head_ + index) & mask_];
  }
  /// The instance at the front (the queue must not be empty).
  const eng::Ref<eng::Object>& front() const { return (*this)[0]; }
  /// The instance at the back (the queue must not be empty).
  const eng::Ref<eng::Object>& back() const { return (*this)[size_ - 1]; }
  /// From the front.
  Iterator begin() const { return {this, 0}; }
  /// Past the back.
  Iterator end() const { return {this, size_}; }

  /// Appends `ref` at the back.
  void push_back(const eng::Ref<eng::Object>& ref) {
    if (size_ == items_.size()) Grow();
    items_[(head_ + size_) & mask_] = ref;
    ++size_;
  }
  /// Takes the front off (the queue must not be empty).
  void pop_front() {
    assert(size_ > 0);
    items_[head_].Reset();
    head_ = (head_ + 1) & mask_;
    --size_;
  }
  /// Takes the back off (the queue must not be empty).
  void pop_back() {
    assert(size_ > 0);
    --size_;
    items_[(head_ + size_) & mask_].Reset();
  }
  /// Takes everything off; the storage stays.
  void clear();

 private:
  void Grow();
  void Swap(NaInstanceRing& other) noexcept {
    items_.swap(other.items_);
    std::swap(mask_, other.mask_);
    std::swap(head_, other.head_);
    std::swap(size_, other.size_);
  }

  std::vector<eng::Ref<eng::Object>> items_;  // a power of two long, or empty
  std::size_t mask_ = 0;                      // its length less one
  std::size_t head_ = 0;
  std::size_t size_ = 0;
};

}  // namespace Tallwick::PoolManager
