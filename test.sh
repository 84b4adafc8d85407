#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, first in the normal build and
# then with the address and undefined-behaviour sanitizers; last, each fuzz target runs for a few
# seconds on its seed corpus (WALLFALL_FUZZ_SECONDS, default 3).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/tools/setup.sh"
jobs="${WALLFALL_JOBS:-$(nproc)}"
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen

# Tests that open an OpenGL context. The software GL driver keeps allocations that it frees only
# by unloading itself at exit, which the leak checker reports against no known module; these
# tests run without leak checking under the sanitizers (everything else keeps it).
gl_tests='^(Render|Gui|app\.Screenshot)'

# Every build here treats warnings as errors (the CMake option WALLFALL_WERROR, also passed on to
# fuzz/fuzz.sh through the environment).
export WALLFALL_WERROR=ON

build() {
  local dir="$1"; shift
  cmake -S "$here" -B "$dir" -G Ninja -DWALLFALL_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

normal="${WALLFALL_BUILD_DIR:-$here/build}"
# The same build as ./run.sh's, so that neither script rebuilds what the other built: optimised,
# with line tables only (a crash's trace names its lines; full debug information builds a
# quarter slower), and with asserts on (no NDEBUG): the bot's whole stage and the frame
# benchmarks run no slower with them.
build "$normal" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1"
ctest --test-dir "$normal" --output-on-failure -j "$jobs" --timeout 300

sanitize="${WALLFALL_SANITIZE_BUILD_DIR:-$here/build-sanitize}"
# Line tables are enough for the sanitizers' traces and build faster than full debug information.
build "$sanitize" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DWALLFALL_SANITIZE=ON -DWALLFALL_BENCHMARKS=OFF
ctest --test-dir "$sanitize" --output-on-failure -j "$jobs" --timeout 300 -E "$gl_tests"
ASAN_OPTIONS=detect_leaks=0 ctest --test-dir "$sanitize" --output-on-failure -j "$jobs" --timeout 300 -R "$gl_tests"

WALLFALL_JOBS="$jobs" "$here/fuzz/fuzz.sh" "${WALLFALL_FUZZ_SECONDS:-3}"

# The web build, the bot under node and the page in headless chromium (WALLFALL_WEB=0 skips it).
if [ "${WALLFALL_WEB:-1}" != 0 ]; then
  WALLFALL_JOBS="$jobs" WALLFALL_BUILD_DIR="$normal" "$here/tools/web/test.sh"
fi
echo "test: all tests passed"
