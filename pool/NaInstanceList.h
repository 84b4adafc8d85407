#pragma once
/// An ordered list of pooled instances: appended at the back, taken from either end, and taken
/// out from anywhere by the instance itself, each in constant time.

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/scene/Object.h"

namespace Tallwick::PoolManager {

/// The inactive or the active instances of a template pool, in the order they joined. A
/// doubly linked list over one array of nodes, with the node of each instance found by its
/// handle slot: a list keeps its storage, so that a steady cycle of spawns and despawns
/// allocates nothing. An instance destroyed meanwhile stays listed (its reference reads as
/// none) until it is taken off. Main thread only.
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
    reference operator*() const { return list_->nodes_[node_].ref; }
    pointer operator->() const { return &list_->nodes_[node_].ref; }
    Iterator& operator++() {
      node_ = list_->nodes_[node_].next;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++*this;
      return was;
    }
    bool operator==(const Iterator& o) const { return node_ == o.node_; }

   private:
    friend class NaInstanceList;
    Iterator(const NaInstanceList* list, std::uint32_t node) : list_(list), node_(node) {}
    const NaInstanceList* list_ = nullptr;
    std::uint32_t node_ = kNone;
  };

  /// An empty list.
  NaInstanceList() = default;
  NaInstanceList(const NaInstanceList&) = default;
  NaInstanceList& operator=(const NaInstanceList&) = default;
  /// Takes over the instances of `other`, which is left empty.
  NaInstanceList(NaInstanceList&& other) noexcept { Swap(other); }
  /// Takes over the instances of `other`, which is left empty.
  NaInstanceList& operator=(NaInstanceList&& other) noexcept {
    NaInstanceList taken(std::move(other));
    Swap(taken);
    return *this;
  }

  /// Number of listed instances.
  std::size_t size() const { return size_; }
  /// True when nothing is listed.
  bool empty() const { return size_ == 0; }
  /// The instance at the front (the list must not be empty).
  const eng::Ref<eng::Object>& front() const { return nodes_[head_].ref; }
  /// The instance at the back (the list must not be empty).
  const eng::Ref<eng::Object>& back() const { return nodes_[tail_].ref; }
  /// The instance at `index` from the front, walking from the nearer end (for views and tests).
  const eng::Ref<eng::Object>& operator[](std::size_t index) const;
  /// From the front.
  Iterator begin() const { return {this, head_}; }
  /// Past the back.
  Iterator end() const { return {this, kNone}; }

  /// Appends `instance` at the back; none is listed as a destroyed instance.
  void push_back(eng::Object* instance) {
    const std::uint32_t node = free_ != kNone ? free_ : NewNode();
    Node& n = nodes_[node];
    free_ = n.next;
    n.ref = instance;
    n.slot = kNone;
    if (instance) {
      n.slot = instance->SlotIndex();
      n.generation = instance->Generation();
      if (n.slot >= nodeOfSlot_.size()) GrowSlots(n.slot);
      nodeOfSlot_[n.slot] = node;
    }
    n.prev = tail_;
    n.next = kNone;
    (tail_ != kNone ? nodes_[tail_].next : head_) = node;
    tail_ = node;
    ++size_;
  }
  /// Appends what `ref` refers to (none, when it has been destroyed) at the back.
  void push_back(const eng::Ref<eng::Object>& ref) { push_back(ref.Get()); }
  /// Takes the front off (the list must not be empty).
  void pop_front() { Unlink(head_); }
  /// Takes the back off (the list must not be empty).
  void pop_back() { Unlink(tail_); }
  /// Takes `instance` off wherever it is; false when it is not listed.
  bool erase(const eng::Object& instance) {
    const std::uint32_t node = Find(instance);
    if (node == kNone) return false;
    Unlink(node);
    return true;
  }
  /// True when `instance` is listed.
  bool contains(const eng::Object& instance) const { return Find(instance) != kNone; }
  /// Takes everything off; the storage stays.
  void clear();

 private:
  static constexpr std::uint32_t kNone = 0xffffffffu;

  struct Node {
    eng::Ref<eng::Object> ref;
    std::uint32_t slot = kNone;    // the instance's handle slot when it was listed; none for a destroyed one
    std::uint32_t generation = 0;  // and its generation
    std::uint32_t prev = kNone;
    std::uint32_t next = kNone;    // the next node, or the next free node
  };

  void Swap(NaInstanceList& other) noexcept;
  std::uint32_t NewNode();
  void GrowSlots(std::uint32_t slot);
  std::uint32_t Find(const eng::Object& instance) const {
    const std::uint32_t slot = instance.SlotIndex();
    if (slot >= nodeOfSlot_.size()) return kNone;
    const std::uint32_t node = nodeOfSlot_[slot];
    return node != kNone && nodes_[node].generation == instance.Generation() ? node : kNone;
  }
  void Unlink(std::uint32_t node) {
    assert(node != kNone && size_ > 0);
    Node& n = nodes_[node];
    (n.prev != kNone ? nodes_[n.prev].next : head_) = n.next;
    (n.next != kNone ? nodes_[n.next].prev : tail_) = n.prev;
    // A slot whose instance is gone may list a newer instance by now; only this node's entry goes.
    if (n.slot != kNone && nodeOfSlot_[n.slot] == node) nodeOfSlot_[n.slot] = kNone;
    n.ref.Reset();
    n.slot = kNone;
    n.next = free_;
    free_ = node;
    --size_;
  }

  std::vector<Node> nodes_;
  std::vector<std::uint32_t> nodeOfSlot_;  // by handle slot: the node listing it, or none
  std::uint32_t head_ = kNone;
  std::uint32_t tail_ = kNone;
  std::uint32_t free_ = kNone;  // unused nodes, linked through `next`
  std::size_t size_ = 0;
};

}  // namespace Tallwick::PoolManager
