#pragma once
/// Bullet's memory: the small blocks that Bullet frees are kept for its next allocations of the
/// same size instead of going back to the C library.

namespace eng {

/// Routes Bullet's allocations through a per-thread cache of small blocks, so that what a
/// collider switched off gives back (its broadphase proxy and tree node) serves it when it is
/// switched on again: a steady cycle of switching allocates nothing. Bullet's own calls and their
/// order are unchanged, so the simulation is exactly what it was. Idempotent and thread-safe;
/// the physics world calls it before it makes anything of Bullet's. Blocks Bullet made before
/// are still freed correctly. Builds with the address sanitizer leave Bullet's allocator alone,
/// so that it sees every block.
void UseBulletBlockCache();

/// True once Bullet allocates through the cache (never with the address sanitizer).
bool BulletBlockCacheInUse();

/// Number of blocks waiting in the calling thread's cache (for tests).
int CachedBulletBlocks();

}  // namespace eng
