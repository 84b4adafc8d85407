/*
 * Grows the ring into a larger vector and empties it by popping.
 */
#include "pool/NaInstanceRing.h"

namespace Tallwick::PoolManager {

void NaInstanceRing::Grow() {
  std::vector<eng::Ref<eng::Object>> grown(items_.empty() ? 8 : items_.size() * 2);
  // Reading through operator[] undoes any wrap, so the front lands in slot 0.
  for (std::size_t i = 0; i < size_; ++i) grown[i] = (*this)[i];
  items_.swap(grown);
  mask_ = items_.size() - 1;
  head_ = 0;
}

void NaInstanceRing::clear() {
  while (size_ > 0) pop_front();
  head_ = 0;
}

}  // namespace Tallwick::PoolManager
