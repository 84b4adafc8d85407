#!/usr/bin/env bash
# Builds the fuzz targets with clang 14 (in build-fuzz/) and runs each on its corpus.
#
#   fuzz/fuzz.sh                         regression: every target for a few seconds, in turn
#   fuzz/fuzz.sh 600                     every target for ten minutes, one after the other
#   fuzz/fuzz.sh --parallel 600          every target for ten minutes, all at once (one process each)
#   fuzz/fuzz.sh 600 packet_stream       the named targets only
#
# Each run starts from the corpus in fuzz/corpus/<target>/ and what earlier runs added in
# build-fuzz/corpus/<target>/; new inputs go to the latter, crashing inputs to
# build-fuzz/artifacts/<target>/. A run of a minute or more then merges what it found into
# fuzz/corpus/<target>/ (only the inputs that reach code no input there reaches), so that the
# next run, and the short runs of ./test.sh, start where it ended: commit them. A crash ends the
# run with a non-zero exit; copy its input into fuzz/corpus/<target>/ once it is fixed. The
# table at the end gives, per target, the inputs run, the code edges (cov) and features (ft)
# reached, and the corpus size.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
parallel=0
if [ "${1:-}" = "--parallel" ]; then
  parallel=1
  shift
fi
seconds="${1:-3}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(stage_files balance string_file packet_stream input_script preferences)
fi
dir="${WALLFALL_FUZZ_BUILD_DIR:-$here/build-fuzz}"
jobs="${WALLFALL_JOBS:-$(nproc)}"

# Asserts stay on (no NDEBUG), as in every test build.
cmake -S "$here" -B "$dir" -G Ninja -DWALLFALL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g" \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DWALLFALL_WERROR="${WALLFALL_WERROR:-OFF}" >/dev/null
cmake --build "$dir" -j "$jobs" --target wallfall_fuzz

# The largest input per target. The JSON readers stay below the depths at which the JSON
# library's recursive printing of an error would run out of stack; a preferences input holds a
# database file of small pages with its journal or log.
max_len() {
  case "$1" in
    packet_stream) echo 20000 ;;
    input_script) echo 4096 ;;
    *) echo 8192 ;;
  esac
}

# Runs one target; its exit status is the fuzzer's.
run() {
  local t="$1"
  local corpus="$dir/corpus/$t" artifacts="$dir/artifacts/$t" log="$dir/logs/$t.log"
  mkdir -p "$corpus" "$artifacts" "$dir/logs" "$here/fuzz/corpus/$t"
  "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "$here/fuzz/corpus/$t" >"$log" 2>&1 || return $?
  if [ "$seconds" -ge 60 ]; then
    "$dir/fuzz/fuzz_$t" -merge=1 -max_len="$(max_len "$t")" -timeout=10 \
      "$here/fuzz/corpus/$t" "$corpus" >"$dir/logs/$t.merge.log" 2>&1 || return $?
  fi
}

# One line of the table: target, inputs run, edges, features, corpus, outcome.
report() {
  local t="$1" status="$2" log="$dir/logs/$1.log"
  local runs last cov ft corp
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  last="$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)"
  cov="$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")"
  ft="$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")"
  corp="$(sed -n 's/.* corp: \([0-9]*\/[0-9]*[a-zA-Z]*\).*/\1/p' <<<"$last")"
  local outcome="clean"
  [ "$status" -ne 0 ] && outcome="FAILED (exit $status; log $log, input in $dir/artifacts/$t/)"
  printf 'fuzz: %-14s %10s inputs  cov %-6s ft %-6s corpus %-12s %s\n' "$t" "${runs:-?}" "${cov:-?}" "${ft:-?}" \
    "${corp:-?}" "$outcome"
}

declare -A status
if [ "$parallel" -eq 1 ]; then
  declare -A pids
  for t in "${targets[@]}"; do
    run "$t" &
    pids[$t]=$!
  done
  for t in "${targets[@]}"; do
    status[$t]=0
    wait "${pids[$t]}" || status[$t]=$?
  done
else
  for t in "${targets[@]}"; do
    status[$t]=0
    run "$t" || status[$t]=$?
    [ "${status[$t]}" -ne 0 ] && break
  done
fi

failed=0
echo "fuzz: ${seconds} s per target"
for t in "${targets[@]}"; do
  [ -n "${status[$t]+set}" ] || continue
  report "$t" "${status[$t]}"
  if [ "${status[$t]}" -ne 0 ]; then
    failed=1
    grep -E "fuzz check failed|==ERROR|SUMMARY|Test unit written|Timeout|out-of-memory" "$dir/logs/$t.log" || \
      tail -n 20 "$dir/logs/$t.log"
  fi
done
[ "$failed" -eq 0 ] || exit 1
echo "fuzz: every target ran clean"
