#pragma once
/// A check for what a scene must have wired: a missing object is a fault in the set-up, so it
/// stops the run with a message instead of being skipped in silence. It is on in every build.

#include <string_view>

namespace eng {

/// Writes "wiring fault: <what> is missing (file:line)" as an error line and aborts.
[[noreturn]] void WiringFault(std::string_view what, const char* file, int line);

/// `*object`; when `object` is null, a wiring fault naming `what` (for example "the stage's
/// GameManager") and the caller's file and line.
template <class T>
T& Wired(T* object, std::string_view what, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
  if (!object) WiringFault(what, file, line);
  return *object;
}

/// A wiring fault naming `what` unless `condition` holds.
inline void ExpectWired(bool condition, std::string_view what, const char* file = __builtin_FILE(),
                        int line = __builtin_LINE()) {
  if (!condition) WiringFault(what, file, line);
}

}  // namespace eng
