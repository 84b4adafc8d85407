#pragma once
/// What every fuzz harness shares: a quiet log, a check that stops the run with a message, and
/// a private scratch folder per process (several fuzzers may run side by side).

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "engine/core/Log.h"

namespace wffuzz {

/// Stops the fuzzer with `what` when `condition` does not hold: libFuzzer keeps the input.
inline void Check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

/// Turns the console log off (a reader logs every failure, and the fuzzer feeds millions),
/// unless WALLFALL_FUZZ_LOG is set, for looking into one input.
inline void QuietLog() { eng::Log::SetConsoleEnabled(std::getenv("WALLFALL_FUZZ_LOG") != nullptr); }

/// A folder of this process's own under the system's temporary folder, made on first use and
/// removed at exit.
inline const std::filesystem::path& ScratchDir() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path p = std::filesystem::temp_directory_path() / ("wallfall-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(p);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchDir(), ignored);
    });
    return p;
  }();
  return dir;
}

}  // namespace wffuzz
