#!/usr/bin/env bash
# fuzz.sh DURATION [TARGET...] : builds the libFuzzer targets with clang and runs each
# for DURATION seconds (all fuzz_* targets when none is named).
# Corpora grow in build-fuzz/corpus/<target>/; crashes land in build-fuzz/crashes/; each run's
# output is kept in build-fuzz/logs/<target>.log and a table of executions, coverage and faults
# ends the run.
#   FUZZ_JOBS      build jobs (default 4: the machine is shared)
#   FUZZ_WORKERS   processes fuzzing each target (default 1; more runs libFuzzer's fork mode)
#   FUZZ_PARALLEL  targets run at the same time (default 1)
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ $# -lt 1 || ! "$1" =~ ^[0-9]+$ ]]; then
  echo "usage: scripts/fuzz.sh DURATION_SECONDS [TARGET...]" >&2
  exit 2
fi
duration=$1
shift
jobs=${FUZZ_JOBS:-4}
workers=${FUZZ_WORKERS:-1}
parallel=${FUZZ_PARALLEL:-1}

cmake --preset fuzz >/dev/null
cmake --build build-fuzz -j "$jobs"

bin=build-fuzz/bin
corpus=build-fuzz/corpus
crashes=build-fuzz/crashes
logs=build-fuzz/logs
seeds=build-fuzz/seeds
mkdir -p "$corpus" "$crashes" "$logs"

# Every seed corpus is written by code: the game-file targets' from the test game, the picture,
# MIDI, cursor, sound and film readers' by their own writers, the text readers' from the
# authored data (and the game's tables built from it) and a first run's settings.
"$bin/game_seeds" "$seeds"
"$bin/dib_seeds" "$seeds"
"$bin/midi_seeds" "$seeds"
"$bin/text_seeds" data "$seeds"
"$bin/media_seeds" "$seeds"
# The land reader starts from the battlefield's own description.
mkdir -p "$seeds/land_reader"
cp data/land/*.txt "$seeds/land_reader/"

targets=("$@")
if [[ ${#targets[@]} -eq 0 ]]; then
  for t in "$bin"/fuzz_*; do targets+=("$(basename "$t" | sed 's/^fuzz_//')"); done
fi
for name in "${targets[@]}"; do
  [[ -x "$bin/fuzz_$name" ]] || { echo "fuzz.sh: no target fuzz_$name" >&2; exit 2; }
done

run_target() {
  local name=$1
  local exe="$bin/fuzz_$name"
  mkdir -p "$corpus/$name"
  local inputs=("$corpus/$name")
  [[ -d "$seeds/$name" ]] && inputs+=("$seeds/$name")
  local options=(-max_total_time="$duration" -artifact_prefix="$crashes/$name-" -malloc_limit_mb=256
                 -rss_limit_mb=2048 -timeout=10 -print_final_stats=1)
  [[ "$workers" -gt 1 ]] && options+=(-fork="$workers")
  case "$name" in
    game_*) options+=(-dict=fuzz/game_file.dict -max_len=400000) ;;
    replay_file) options+=(-max_len=400000) ;;
  esac
  echo "== fuzz_$name for ${duration}s with $workers worker(s)"
  "$exe" "${options[@]}" "${inputs[@]}" >"$logs/$name.log" 2>&1
}

# Executions, coverage (edges and features) and corpus size from the last status line; faults
# are the files the run left in the crashes folder.
summary() {
  printf '%-22s %12s %8s %8s %8s %s\n' target executions cov ft corpus faults
  for name in "${targets[@]}"; do
    local log="$logs/$name.log" line execs cov ft corp faults
    line=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
    execs=$(grep -oE 'stat::number_of_executed_units: [0-9]+' "$log" | tail -n 1 | grep -oE '[0-9]+$' || true)
    [[ -n "$execs" ]] || execs=$(sed -E 's/^#([0-9]+).*/\1/' <<<"$line")
    cov=$(grep -oE 'cov: [0-9]+' <<<"$line" | grep -oE '[0-9]+' || true)
    ft=$(grep -oE 'ft: [0-9]+' <<<"$line" | grep -oE '[0-9]+' || true)
    corp=$(grep -oE 'corp: [0-9]+' <<<"$line" | grep -oE '[0-9]+' || true)
    faults=$(find "$crashes" -name "$name-*" -newer "$log.start" 2>/dev/null | wc -l)
    printf '%-22s %12s %8s %8s %8s %s\n' "$name" "${execs:-?}" "${cov:-?}" "${ft:-?}" "${corp:-?}" "$faults"
  done
}

status=0
running=0
for name in "${targets[@]}"; do
  touch "$logs/$name.log.start"
  run_target "$name" &
  running=$((running + 1))
  if [[ $running -ge $parallel ]]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [[ $running -gt 0 ]]; do
  wait -n || status=1
  running=$((running - 1))
done
summary
[[ $status -eq 0 ]] || echo "fuzz.sh: a target found a fault; see $crashes and $logs" >&2
exit $status
