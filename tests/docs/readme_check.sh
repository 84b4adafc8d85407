#!/usr/bin/env bash
# Runs the commands and examples of README.md as a new user would, top to bottom, and fails on
# the first that does not work as shown.
#
#   tests/docs/readme_check.sh README BUILD_DIR SCRATCH
#
# What is run, block by block (only fenced blocks; inline code in the prose is not run):
#
# - A ```sh block: each line that is not blank or a comment runs with bash in the scratch clone
#   (a copy of the clone's data folder and scripts, `build` pointing at the build under test,
#   HOME and the user folder inside it), one after the other in README order, and must exit 0.
#   `./run.sh ARGS` runs the clone's run.sh with WALLFALL_NO_BUILD=1 on the build under test
#   (its setup and build are what made that build); `./test.sh` is not run (it runs this
#   check). A run that would open a window (no --headless, --check-stages, --screenshot or
#   --help, and a display or a video driver set) runs under SDL's offscreen driver and gets
#   `--frames 120` unless it names --frames, so it ends; without any display run.sh's own
#   headless choice stands. A line ending in `&` starts in the background and is stopped when
#   its block has run.
# - A marker comment on the line before a block changes what happens to it:
#     <!-- readme-test: skip: WHY -->         the block is not run (say why)
#     <!-- readme-test: stop-after N -->      a line still running after N seconds is stopped and
#                                             counts as run (a server that serves until stopped)
#     <!-- readme-test: input-script -->      the block is an input script: replayed headless,
#                                             it must exit 0
#     <!-- readme-test: output-of CMD -->     each line of the block must appear in the output
#                                             (standard output and error) of CMD, run as above
# - Any other block (JSON, plain text without a marker) is a format, not a command: not run.
set -uo pipefail

readme="$1" build="$2" scratch="$3"
source_dir="$(cd "$(dirname "$readme")" && pwd)"
rm -rf "$scratch"
mkdir -p "$scratch/clone" "$scratch/home" "$scratch/blocks"
clone="$scratch/clone"
cp -r "$source_dir/data" "$clone/data"
cp -r "$source_dir/tools" "$source_dir/fuzz" "$clone/" 2>/dev/null
cp "$source_dir/test.sh" "$clone/test.sh"
cp "$source_dir/run.sh" "$clone/run-real.sh"
ln -s "$build" "$clone/build"
# ./run.sh as the clone has it, without its setup and build (which made the build under test);
# a run that would open a window goes offscreen and, unless it names --frames, stops.
cat >"$clone/run.sh" <<EOF
#!/usr/bin/env bash
args=("\$@")
windowed=1 drawn=1
for a in "\$@"; do
  case "\$a" in
    --headless|--check-stages|--help|-h) windowed=0 drawn=0 ;;
    --screenshot) windowed=0 ;;
  esac
done
if [ \$drawn = 1 ]; then
  # As for the tests that draw (see test.sh): the software GL driver frees its memory only by
  # unloading itself at exit, which the sanitizers' leak checker would report.
  export ASAN_OPTIONS="\${ASAN_OPTIONS:+\$ASAN_OPTIONS:}detect_leaks=0"
fi
if [ \$windowed = 1 ] && [ -n "\${DISPLAY:-}\${WAYLAND_DISPLAY:-}\${SDL_VIDEODRIVER:-}" ]; then
  export SDL_VIDEODRIVER=offscreen
  case " \$* " in *" --frames "*) ;; *) args+=(--frames 120) ;; esac
fi
WALLFALL_NO_BUILD=1 WALLFALL_BUILD_DIR="$build" exec "$clone/run-real.sh" "\${args[@]}"
EOF
chmod +x "$clone/run.sh"
export HOME="$scratch/home" XDG_DATA_HOME="$scratch/home/.local/share" ALSOFT_DRIVERS=null
unset WALLFALL_ANALYTICS_URL WALLFALL_SIM_COUNTRY WALLFALL_LOG

# Splits the README into blocks/NNN.body files, each with a NNN.info line: "LANG|MARKER|LINE".
awk -v out="$scratch/blocks" '
  /^<!-- readme-test: .* -->$/ { marker = $0; sub(/^<!-- readme-test: /, "", marker); sub(/ -->$/, "", marker); next }
  /^```/ {
    if (!inside) {
      inside = 1; n++; lang = substr($0, 4); file = sprintf("%s/%03d", out, n)
      printf "%s|%s|%d\n", lang, marker, NR > file ".info"; printf "" > file ".body"; marker = ""
    } else { inside = 0; close(file ".body"); close(file ".info") }
    next
  }
  inside { print > (file ".body") }
  /[^ ]/ && !inside { marker = "" }
' "$readme"

failures=0
fail() { echo "README line $1: $2" >&2; failures=$((failures + 1)); }

# run LINE TIMEOUT STOP_OK: one command line in the clone; prints its output.
run() {
  local line="$1" limit="$2" stopOk="$3" rc
  timeout --signal=TERM --kill-after=5 "$limit" bash -c "$line" 2>&1
  rc=$?
  if [ $rc = 124 ] && [ "$stopOk" = 1 ]; then return 0; fi
  return $rc
}

for info in "$scratch"/blocks/*.info; do
  body="${info%.info}.body"
  IFS='|' read -r lang marker at <"$info"
  case "$marker" in
    skip:*) continue ;;
    input-script)
      cp "$body" "$scratch/example-script.txt"
      out=$(cd "$clone" && run "./run.sh --headless --input '$scratch/example-script.txt'" 300 0) ||
        fail "$at" "the input script example does not replay (exit $?):"$'\n'"$out"
      continue ;;
    output-of\ *)
      cmd="${marker#output-of }"
      out=$(cd "$clone" && run "$cmd" 300 0) || { fail "$at" "'$cmd' failed (exit $?)"; continue; }
      while IFS= read -r want; do
        [ -z "$want" ] && continue
        grep -qF -- "$want" <<<"$out" || fail "$at" "'$cmd' does not print '$want'; it printed:"$'\n'"$out"
      done <"$body"
      continue ;;
  esac
  [ "$lang" = sh ] || continue
  limit=300 stopOk=0
  case "$marker" in stop-after\ *) limit="${marker#stop-after }" stopOk=1 ;; esac
  background=()
  n=0
  while IFS= read -r line; do
    n=$((n + 1))
    code="${line%%#*}"  # the comment after a command explains it
    code="${code%"${code##*[! ]}"}"
    [ -z "$code" ] && continue
    [ "$code" = ./test.sh ] && continue
    if [[ "$code" == *"&" ]]; then
      (cd "$clone" && exec bash -c "exec ${code%&}") >"$scratch/background-$n.log" 2>&1 &
      background+=($!)
      sleep 1
      continue
    fi
    out=$(cd "$clone" && run "$code" "$limit" "$stopOk") || fail "$((at + n))" "'$code' exits $?:"$'\n'"$out"
  done <"$body"
  for pid in "${background[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
done

if [ $failures -gt 0 ]; then
  echo "readme: $failures command(s) of $readme do not work as shown" >&2
  exit 1
fi
echo "readme: every command and example of $readme works as shown"
