#include "pool/NaInstanceList.h"

#include <algorithm>
#include <cassert>

namespace Tallwick::PoolManager {

const eng::Ref<eng::Object>& NaInstanceList::operator[](std::size_t index) const {
  assert(index < size_);
  std::uint32_t node = kNone;
  if (index < size_ / 2) {
    node = head_;
    for (std::size_t i = 0; i < index; ++i) node = nodes_[node].next;
  } else {
    node = tail_;
    for (std::size_t i = size_ - 1; i > index; --i) node = nodes_[node].prev;
  }
  return nodes_[node].ref;
}

std::uint32_t NaInstanceList::NewNode() {
  nodes_.emplace_back();
  nodes_.back().next = kNone;
  return static_cast<std::uint32_t>(nodes_.size() - 1);
}

void NaInstanceList::GrowSlots(std::uint32_t slot) {
  nodeOfSlot_.resize(std::max<std::size_t>(slot + std::size_t{1}, nodeOfSlot_.size() * 2), kNone);
}

void NaInstanceList::Swap(NaInstanceList& other) noexcept {
  nodes_.swap(other.nodes_);
  nodeOfSlot_.swap(other.nodeOfSlot_);
  std::swap(head_, other.head_);
  std::swap(tail_, other.tail_);
  std::swap(free_, other.free_);
  std::swap(size_, other.size_);
}

void NaInstanceList::clear() {
  while (size_ > 0) Unlink(head_);
}

}  // namespace Tallwick::PoolManager
