/*
 * Turns an index into an instance by following table links, so a lookup takes at most half as many
 * steps as there are instances.
 */
#include "pool/NaInstanceList.h"

#include <cassert>

namespace Tallwick::PoolManager {

const eng::Ref<eng::Object>& NaInstanceList::operator[](std::size_t index) const {
  const std::size_t n = size();
  assert(index < n);
  std::uint32_t entry = NaInstanceTable::kNone;
  if (index < n / 2) {
    entry = table_->Front(place_);
    for (std::size_t i = 0; i < index; ++i) entry = table_->At(entry).next;
  } else {
    entry = table_->Back(place_);
    // Of five instances, index 3 takes one step back from 4.
    for (std::size_t i = n - 1; i > index; --i) entry = table_->At(entry).prev;
  }
  return table_->At(entry).ref;
}

}  // namespace Tallwick::PoolManager
