/*
 * Logs what is missing and where, then aborts, so Wired goes on only with a non-null pointer.
 */
#include "engine/core/Wired.h"

#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace eng {

void WiringFault(std::string_view what, const char* file, int line) {
  Log::Error("wiring fault: " + std::string(what) + " is missing (" + file + ":" +
             std::to_string(line) + ")");
  std::abort();
}

}  // namespace eng
