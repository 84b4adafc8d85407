#!/usr/bin/env bash
# Builds the fuzz targets with clang 14 (in build-fuzz/) and runs each on its seed corpus.
#
#   fuzz/fuzz.sh                         regression: every target for a few seconds
#   fuzz/fuzz.sh 600                     every target for ten minutes, one after the other
#   fuzz/fuzz.sh 600 packet_stream       the named targets only
#
# The seed corpora in fuzz/corpus/<target>/ are read, never written: what a run adds goes to
# build-fuzz/corpus/<target>/ and crashing inputs to build-fuzz/artifacts/<target>/. A crash
# ends the run with a non-zero exit; copy its input into the seed corpus once it is fixed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-3}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(stage_files balance string_file packet_stream input_script preferences)
fi
dir="${WALLFALL_FUZZ_BUILD_DIR:-$here/build-fuzz}"
jobs="${WALLFALL_JOBS:-$(nproc)}"

cmake -S "$here" -B "$dir" -G Ninja -DWALLFALL_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 -DWALLFALL_WERROR="${WALLFALL_WERROR:-OFF}" >/dev/null
cmake --build "$dir" -j "$jobs" --target wallfall_fuzz

# The largest input per target. The JSON readers stay below the depths at which the JSON
# library's recursive printing of an error would run out of stack.
max_len() {
  case "$1" in
    packet_stream) echo 20000 ;;
    preferences|input_script) echo 4096 ;;
    *) echo 8192 ;;
  esac
}

for t in "${targets[@]}"; do
  corpus="$dir/corpus/$t"
  artifacts="$dir/artifacts/$t"
  log="$dir/logs/$t.log"
  mkdir -p "$corpus" "$artifacts" "$dir/logs"
  status=0
  "$dir/fuzz/fuzz_$t" -max_total_time="$seconds" -max_len="$(max_len "$t")" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "$here/fuzz/corpus/$t" >"$log" 2>&1 || status=$?
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
  if [ "$status" -ne 0 ]; then
    grep -E "fuzz check failed|==ERROR|SUMMARY|Test unit written|Timeout|out-of-memory" "$log" || tail -n 20 "$log"
    echo "fuzz: $t failed (exit $status); log $log, input in $artifacts/"
    exit 1
  fi
  echo "fuzz: $t ran ${runs:-?} inputs in ${seconds} s"
done
echo "fuzz: every target ran clean"
