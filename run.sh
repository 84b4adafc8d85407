#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it: in a window when there is a display,
# otherwise as a headless run that prints what happened. Extra arguments go to the game.
# WALLFALL_BUILD_DIR names another build folder; WALLFALL_NO_BUILD=1 starts what that folder
# holds without installing or building (the README's test runs the commands so).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# ./run.sh --web [--port N] [--lan]: the game in a web page (see tools/web/run.sh).
if [ "${1:-}" = "--web" ]; then
  shift
  exec "$here/tools/web/run.sh" "$@"
fi
build="${WALLFALL_BUILD_DIR:-$here/build}"
if [ "${WALLFALL_NO_BUILD:-0}" != 1 ]; then
  "$here/tools/setup.sh"
  # The same flags as ./test.sh's normal build, so that either script reuses what the other built.
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1" >/dev/null
  cmake --build "$build" --target wallfall wallfall-packet-server
fi
cd "$here"
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found, the bot plays three stages headless"
  exec "$build/app/wallfall" --headless --autoplay --stages 3
fi
exec "$build/app/wallfall" "$@"
