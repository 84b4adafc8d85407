#!/usr/bin/env bash
# The web build's tests: builds build-web/, holds the web library's float conversions to the
# desktop's (charconv_check.cpp), checks that the bot under node prints the desktop's
# lines for the same seeds, then plays the page in headless chromium (tools/web/browser_test.py)
# against the local server. Wants the desktop build (WALLFALL_BUILD_DIR, default build/) for
# the lines and the screenshot it compares with.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
native="${WALLFALL_BUILD_DIR:-$root/build}/app/wallfall"
web="${WALLFALL_WEB_BUILD_DIR:-$root/build-web}/app"
"$here/build.sh"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
work_check="$(mktemp -d)"
em++ -std=c++20 -O1 -isystem "$root/engine/web/compat" "$here/charconv_check.cpp" -o "$work_check/charconv_check.js"
node --no-experimental-fetch "$work_check/charconv_check.js"
rm -rf "$work_check"
work="$(mktemp -d)"
server=""
cleanup() {
  if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

cd "$root"
for seed in 1 7 11; do
  "$native" --headless --autoplay --stages 6 --seed "$seed" 2>/dev/null | grep -E '^(stage|autoplay:) ' >"$work/native-$seed.txt"
  # The data package is read from the folder node starts in.
  (cd "$web" && node --no-experimental-fetch wallfall.js --headless --autoplay --stages 6 --seed "$seed" 2>/dev/null) |
    grep -E '^(stage|autoplay:) ' >"$work/web-$seed.txt"
  if ! diff -u "$work/native-$seed.txt" "$work/web-$seed.txt"; then
    echo "web: the bot under node printed other lines than the desktop's for seed $seed" >&2
    exit 1
  fi
done
echo "web: the bot under node prints the desktop's lines for seeds 1, 7 and 11"

"$native" --headless --autoplay --stages 2 --seed 7 2>/dev/null >"$work/native-bot.txt"
"$native" --frames 60 --screenshot "$work/native-start.png" --screen 780x1688 >/dev/null 2>&1

python3 "$here/serve.py" "$web" --port 0 --quiet >"$work/serve.out" 2>&1 &
server=$!
for _ in $(seq 50); do
  [ -s "$work/serve.out" ] && break
  sleep 0.1
done
url="$(head -n1 "$work/serve.out")"
/usr/bin/python3 "$here/browser_test.py" "$url" --native-lines "$work/native-bot.txt" \
  --native-screenshot "$work/native-start.png" --native "$native" --data "$root/data" --page-folder "$web" --stages 2 --seed 7 ${WALLFALL_WEB_SHOTS:+--shots "$WALLFALL_WEB_SHOTS"}
