#!/usr/bin/env bash
# Builds the web version into build-web/ (WALLFALL_WEB_BUILD_DIR): the libraries once into the
# cache (tools/web/deps.sh), then the game as WebAssembly with its page, in build-web/app/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
"$here/setup.sh"
jobs="${WALLFALL_JOBS:-$(nproc)}"
# Emscripten's optimiser loads its modules from Debian's folder, which another node on PATH
# does not search.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
# The compatibility headers shadow others by name, which the compiler cache's direct mode does
# not notice; the web build compiles without it.
export CCACHE_DISABLE=1
deps="$(WALLFALL_JOBS="$jobs" "$here/deps.sh" | tail -n1)"
build="${WALLFALL_WEB_BUILD_DIR:-$root/build-web}"
emcmake cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DWALLFALL_WEB_DEPS="$deps" >/dev/null
cmake --build "$build" -j "$jobs"
echo "web: the page is in $build/app/"
