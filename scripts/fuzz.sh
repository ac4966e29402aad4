#!/usr/bin/env bash
# fuzz.sh DURATION [TARGET...] : builds the libFuzzer targets with clang and runs each
# for DURATION seconds (all fuzz_* targets when none is named), one after another.
# Corpora grow in build-fuzz/corpus/<target>/; crashes land in build-fuzz/crashes/.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -lt 1 || ! "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh DURATION_SECONDS [TARGET...]" >&2
  exit 2
fi
duration=$1
shift

cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j "$(nproc)"

bin=build-fuzz/bin
corpus=build-fuzz/corpus
crashes=build-fuzz/crashes
mkdir -p "$corpus" "$crashes"

# Seeds of the game-file targets come from the test game, those of the picture and MIDI readers
# from code.
"$bin/game_seeds" build-fuzz/seeds
"$bin/dib_seeds" build-fuzz/seeds
"$bin/midi_seeds" build-fuzz/seeds
# The land reader starts from the battlefield's own description.
mkdir -p build-fuzz/seeds/land_reader
cp data/land/*.txt build-fuzz/seeds/land_reader/

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for t in "$bin"/fuzz_*; do targets+=("$(basename "$t" | sed 's/^fuzz_//')"); done
fi

status=0
for name in "${targets[@]}"; do
  exe="$bin/fuzz_$name"
  [[ -x "$exe" ]] || { echo "fuzz.sh: no target fuzz_$name" >&2; exit 2; }
  mkdir -p "$corpus/$name"
  inputs=("$corpus/$name")
  [[ -d "build-fuzz/seeds/$name" ]] && inputs+=("build-fuzz/seeds/$name")
  options=(-max_total_time="$duration" -artifact_prefix="$crashes/$name-" -malloc_limit_mb=256
           -timeout=10 -print_final_stats=1)
  case "$name" in game_*) options+=(-dict=fuzz/game_file.dict -max_len=400000) ;; esac
  echo "== fuzz_$name for ${duration}s"
  "$exe" "${options[@]}" "${inputs[@]}" || status=$?
done
exit $status
