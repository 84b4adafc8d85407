#include "engine/physics/BulletMemory.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>

#include <LinearMath/btAlignedAllocator.h>

#if defined(__SANITIZE_ADDRESS__)
#define WALLFALL_BULLET_PLAIN_MEMORY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define WALLFALL_BULLET_PLAIN_MEMORY 1
#endif
#endif

namespace eng {

namespace {

constexpr std::size_t kGranule = 16;                 // block sizes step by this, and it is the alignment the cache serves
constexpr std::uint32_t kClasses = 32;               // cached sizes: 16, 32, ... 512 bytes
constexpr std::size_t kCachedBytesPerClass = 64 * 1024;  // at most this much of each size waits in a thread's cache
constexpr std::uint64_t kMagic = 0x5741'4c4c'4641'4c4cull;

// Written right before every block this allocator hands out.
struct Header {
  std::uint32_t sizeClass;  // kClasses for a block that is never cached (large or over-aligned)
  std::uint32_t offset;     // from the start of the C library's block to the block
  std::uint64_t check;      // tells these blocks from those Bullet's own allocator made
};
static_assert(sizeof(Header) == kGranule);

struct FreeBlock {
  FreeBlock* next;
};

// Trivially destructible, so that it can still be read while the thread's other thread-locals
// are being destroyed (a physics world torn down then frees through it).
struct ThreadCache {
  FreeBlock* head[kClasses];
  std::uint32_t count[kClasses];
  bool drainerSet;
  bool closed;  // the thread is ending: blocks go back to the C library
};
thread_local ThreadCache t_cache{};
std::atomic<bool> g_inUse{false};

// The sanitizer build leaves Bullet's own allocator in place and needs none of what follows.
#if !defined(WALLFALL_BULLET_PLAIN_MEMORY)
std::uint64_t CheckOf(const void* block, std::uint32_t sizeClass, std::uint32_t offset) {
  return kMagic ^ reinterpret_cast<std::uintptr_t>(block) ^ (std::uint64_t{sizeClass} << 32 | offset);
}

void* Stamp(void* raw, std::size_t offset, std::uint32_t sizeClass) {
  char* block = static_cast<char*>(raw) + offset;
  Header* h = reinterpret_cast<Header*>(block) - 1;
  h->sizeClass = sizeClass;
  h->offset = static_cast<std::uint32_t>(offset);
  h->check = CheckOf(block, sizeClass, h->offset);
  return block;
}

std::uint32_t CacheLimit(std::uint32_t sizeClass) {
  return static_cast<std::uint32_t>(kCachedBytesPerClass / ((sizeClass + 1) * kGranule));
}

// Hands the cached blocks of a thread back to the C library when the thread ends.
struct Drainer {
  ~Drainer() {
    ThreadCache& c = t_cache;
    c.closed = true;
    for (std::uint32_t k = 0; k < kClasses; ++k) {
      while (FreeBlock* b = c.head[k]) {
        c.head[k] = b->next;
        std::free(reinterpret_cast<char*>(b) - reinterpret_cast<Header*>(b)[-1].offset);
      }
      c.count[k] = 0;
    }
  }
};

// Allocate and Release go unused in a sanitizer build, which keeps Bullet's own allocator.
[[maybe_unused]] void* Allocate(std::size_t size, int alignment) {
  if (alignment <= static_cast<int>(kGranule)) {
    const std::uint32_t sizeClass = size == 0 ? 0 : static_cast<std::uint32_t>((size - 1) / kGranule);
    if (sizeClass < kClasses) {
      ThreadCache& c = t_cache;
      if (FreeBlock* b = c.head[sizeClass]) {
        c.head[sizeClass] = b->next;
        --c.count[sizeClass];
        return b;
      }
      // The C library's blocks are aligned to 16 bytes, so the block after the header is too.
      void* raw = std::malloc(kGranule + (sizeClass + 1) * kGranule);
      return raw ? Stamp(raw, kGranule, sizeClass) : nullptr;
    }
  }
  const std::size_t align = alignment > static_cast<int>(kGranule) ? static_cast<std::size_t>(alignment) : kGranule;
  void* raw = std::malloc(size + align + kGranule);
  if (!raw) return nullptr;
  const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(raw) + kGranule;
  const std::uintptr_t block = (start + align - 1) & ~(std::uintptr_t{align} - 1);
  return Stamp(raw, block - reinterpret_cast<std::uintptr_t>(raw), kClasses);
}

[[maybe_unused]] void Release(void* block) {
  if (!block) return;
  const Header* h = static_cast<const Header*>(block) - 1;
  if (h->check != CheckOf(block, h->sizeClass, h->offset)) {
    // Made before the cache was in use, by Bullet's own aligned allocator, which keeps the C
    // library's pointer right before the block (the 16 bytes read above lie inside that block).
    std::free(*(static_cast<void**>(block) - 1));
    return;
  }
  const std::uint32_t sizeClass = h->sizeClass;
  ThreadCache& c = t_cache;
  if (sizeClass < kClasses && !c.closed && c.count[sizeClass] < CacheLimit(sizeClass)) {
    if (!c.drainerSet) {
      c.drainerSet = true;
      static thread_local Drainer drainer;
      (void)drainer;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = c.head[sizeClass];
    c.head[sizeClass] = b;
    ++c.count[sizeClass];
    return;
  }
  std::free(static_cast<char*>(block) - h->offset);
}

#endif  // !WALLFALL_BULLET_PLAIN_MEMORY

}  // namespace

void UseBulletBlockCache() {
#if !defined(WALLFALL_BULLET_PLAIN_MEMORY)
  static std::once_flag once;
  std::call_once(once, [] {
    btAlignedAllocSetCustomAligned(&Allocate, &Release);
    g_inUse.store(true, std::memory_order_release);
  });
#endif
}

bool BulletBlockCacheInUse() { return g_inUse.load(std::memory_order_acquire); }

int CachedBulletBlocks() {
  int n = 0;
  for (std::uint32_t k = 0; k < kClasses; ++k) n += static_cast<int>(t_cache.count[k]);
  return n;
}

}  // namespace eng
