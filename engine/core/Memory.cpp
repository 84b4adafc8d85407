#include "engine/core/Memory.h"

#include <malloc.h>

namespace eng {

void KeepFreedMemory() {
  // Blocks up to 64 MB come from the heap rather than their own mappings, and the heap is
  // trimmed only when 256 MB lie free at its top.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

}  // namespace eng
