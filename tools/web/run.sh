#!/usr/bin/env bash
# ./run.sh --web [--port N] [--lan]: installs what is missing, builds build-web/ and serves the
# page on 127.0.0.1 (port 8080 unless given), printing its URL first; --lan serves it to the
# local network too.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
serve=()
while [ $# -gt 0 ]; do
  case "$1" in
    --port) [ $# -ge 2 ] || { echo "run: --port wants a number" >&2; exit 2; }; serve+=(--port "$2"); shift 2 ;;
    --port=*) serve+=(--port "${1#--port=}"); shift ;;
    --lan) serve+=(--lan); shift ;;
    *) echo "run: --web takes --port N and --lan, not '$1'" >&2; exit 2 ;;
  esac
done
"$here/build.sh" >&2
build="${WALLFALL_WEB_BUILD_DIR:-$root/build-web}"
exec python3 "$here/serve.py" "$build/app" "${serve[@]}"
