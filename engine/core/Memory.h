#pragma once
/// Process-wide memory settings.

namespace eng {

/// Keeps freed heap memory in the process instead of handing it back to the system at once:
/// mesh breaking and scene loads allocate and free in bursts, and pages given back must be
/// faulted in again on the next burst. Call once at start-up.
void KeepFreedMemory();

}  // namespace eng
