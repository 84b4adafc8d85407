#!/usr/bin/env bash
# The budget of the web build's play: the bot's whole stage without drawing
# (bench/stage_bench.cpp, BM_StagePlayedByTheBot) in the desktop build and as WebAssembly under
# node, and the ratio of the two (the goal: 1.5 at most). Also what the page downloads.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
jobs="${WALLFALL_JOBS:-$(nproc)}"
native="${WALLFALL_BUILD_DIR:-$root/build}"
web="${WALLFALL_WEB_BUILD_DIR:-$root/build-web}"
"$here/build.sh" >/dev/null
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}" CCACHE_DISABLE=1
cmake --build "$web" -j "$jobs" --target stage_bench_web >/dev/null
unset CCACHE_DISABLE
cmake -S "$root" -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG" >/dev/null
cmake --build "$native" -j "$jobs" --target stage_bench >/dev/null
filter=--benchmark_filter=BM_StagePlayedByTheBot
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$native/bench/stage_bench" "$filter" --benchmark_format=json >"$work/native.json" 2>/dev/null
node --no-experimental-fetch "$web/tools/web/stage_bench_web.js" "$filter" --benchmark_format=json >"$work/web.json" 2>/dev/null
python3 - "$work/native.json" "$work/web.json" "$web/app" <<'PY'
import gzip, json, os, sys
def stage_ms(path):
    with open(path) as f:
        run = next(b for b in json.load(f)["benchmarks"] if b["name"].startswith("BM_StagePlayedByTheBot"))
    return run["real_time"] if run["time_unit"] == "ms" else run["real_time"] / 1e6
native, web = stage_ms(sys.argv[1]), stage_ms(sys.argv[2])
print(f"bot stage, no drawing: desktop {native:.1f} ms, WebAssembly under node {web:.1f} ms: {web / native:.2f} x (goal 1.5 x at most)")
total = packed = 0
for name in ("wallfall.wasm", "wallfall.js", "wallfall.data", "index.html", "wallfall-page.js"):
    with open(os.path.join(sys.argv[3], name), "rb") as f:
        data = f.read()
    total += len(data)
    packed += len(gzip.compress(data, 9))
print(f"the page downloads {total / 1e6:.1f} MB, {packed / 1e6:.1f} MB compressed with gzip (goal 12 MB at most)")
PY
