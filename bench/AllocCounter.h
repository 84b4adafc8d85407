#pragma once
/// A heap allocation counter for benchmarks. Include it in exactly one source file of a
/// benchmark program: that program's `malloc`, `calloc` and `realloc` then count every call
/// (C++ `new` and the physics library's allocator both end there) before handing it to the C
/// library's own allocator.

#include <atomic>
#include <cstddef>

extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
}

namespace bench {

/// Heap allocations since the program started.
inline std::atomic<std::size_t> g_allocations{0};

/// The number of heap allocations so far.
inline std::size_t Allocations() { return g_allocations.load(std::memory_order_relaxed); }

}  // namespace bench

extern "C" {
void* malloc(std::size_t size) {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) {
  bench::g_allocations.fetch_add(1, std::memory_order_relaxed);
  return __libc_realloc(p, size);
}
}
