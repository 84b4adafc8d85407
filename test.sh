#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test, first in the normal build and
# then with the address and undefined-behaviour sanitizers.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/tools/setup.sh"
jobs="$(nproc)"
export ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen

run_suite() {
  local dir="$1"; shift
  cmake -S "$here" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 300
}

run_suite "${WALLFALL_BUILD_DIR:-$here/build}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite "${WALLFALL_SANITIZE_BUILD_DIR:-$here/build-sanitize}" -DCMAKE_BUILD_TYPE=Debug \
  -DWALLFALL_SANITIZE=ON -DWALLFALL_BENCHMARKS=OFF
echo "test: all tests passed"
