#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it: in a window when there is a display,
# otherwise as a headless run that prints what happened. Extra arguments go to the game.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# ./run.sh --web [--port N] [--lan]: the game in a web page (see tools/web/run.sh).
if [ "${1:-}" = "--web" ]; then
  shift
  exec "$here/tools/web/run.sh" "$@"
fi
"$here/tools/setup.sh"
build="${WALLFALL_BUILD_DIR:-$here/build}"
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target wallfall
cd "$here"
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display found, the bot plays three stages headless"
  exec "$build/app/wallfall" --headless --autoplay --stages 3
fi
exec "$build/app/wallfall" "$@"
