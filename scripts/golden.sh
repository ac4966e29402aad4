#!/usr/bin/env bash
# The golden record of the battles: each scenario in historical play, in free play for either
# side (the player gives no orders) and with the computer on both sides, for seeds 1-5 of the
# battle generator. Each battle gives one line of tests/fixtures/golden.txt: scenario, mode,
# seed, the FNV-1a hashes of its --events stream and of the game it saves at the end, and
# the outcome line `brvtool run` prints. Every field is the battle's own (no timings), so a
# clean build on any machine of the same kind writes the same file.
#
#   scripts/golden.sh [--bin DIR] [--jobs N]   plays the battles again and compares; exits 1
#                                              and shows the differences when any battle differs
#   scripts/golden.sh --bless [--bin DIR]      rewrites the record and shows what changed
#
# DIR is the build's bin folder (default $BRV_BIN_DIR, else build/bin): brvtool and the
# scenarios built beside it. The battles run side by side, N at a time (default one per core).
# A change that means to alter a battle re-blesses the record in the same commit.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
record=$root/tests/fixtures/golden.txt
bin=${BRV_BIN_DIR:-$root/build/bin}
bless=0
jobs=$(nproc 2>/dev/null || echo 2)

usage() {
  echo "usage: scripts/golden.sh [--bless] [--bin DIR] [--jobs N]" >&2
  exit 2
}
while [[ $# -gt 0 ]]; do
  case $1 in
    --bless) bless=1 ;;
    --bin) [[ $# -ge 2 ]] || usage; bin=$2; shift ;;
    --jobs) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || usage; jobs=$2; shift ;;
    *) usage ;;
  esac
  shift
done

scenarios=(july1 july2 july3)
modes=(historical free-union free-confederate computer-both)
seeds=(1 2 3 4 5)

tool=$bin/brvtool
[[ -x $tool ]] || { echo "golden.sh: no brvtool in $bin (build first, or give --bin)" >&2; exit 1; }

for s in "${scenarios[@]}"; do
  [[ -f $bin/$s.brv ]] || { echo "golden.sh: no $s.brv in $bin (the build writes the scenarios there)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/brv-golden-XXXXXX")
trap 'rm -rf "$work"' EXIT

# One battle into its own folder; its line goes to the folder's "line".
battle() {
  local scenario=$1 mode=$2 seed=$3
  local dir=$work/$scenario-$mode-$seed
  local -a play
  case $mode in
    historical) play=(--play historical --side both) ;;
    free-union) play=(--play free --side union) ;;
    free-confederate) play=(--play free --side confederate) ;;
    computer-both) play=(--play free --computer-both) ;;
  esac
  mkdir "$dir" || return 1
  local outcome hashes events game
  outcome=$("$tool" run "$bin/$scenario.brv" "${play[@]}" --seed "$seed" \
    --events "$dir/events.jsonl" --save "$dir/game.brv") || {
    echo "golden.sh: $scenario $mode seed $seed: brvtool run failed" >&2
    return 1
  }
  [[ -n $outcome && $outcome != *$'\n'* ]] || {
    echo "golden.sh: $scenario $mode seed $seed: expected one outcome line, got: $outcome" >&2
    return 1
  }
  # Only the game file: what the save writes beside it (the battle record) is not hashed.
  hashes=$("$tool" hash "$dir/events.jsonl" "$dir/game.brv") || return 1
  events=${hashes%%$'\n'*} game=${hashes#*$'\n'}
  printf '%s %s %s %s %s %s\n' "$scenario.brv" "$mode" "$seed" "${events%% *}" "${game%% *}" "$outcome" >"$dir/line"
}
export -f battle
export tool bin work

list() {
  local s m n
  for s in "${scenarios[@]}"; do
    for m in "${modes[@]}"; do
      for n in "${seeds[@]}"; do
        echo "$s $m $n"
      done
    done
  done
}

list | xargs -P "$jobs" -L 1 bash -c 'battle "$@"' battle ||
  { echo "golden.sh: some battles could not be played" >&2; exit 1; }

fresh=$work/golden.txt
{
  echo "# scenario mode seed events-hash game-hash outcome; written by scripts/golden.sh --bless"
  list | while read -r s m n; do cat "$work/$s-$m-$n/line"; done
} >"$fresh"

if [[ $bless == 1 ]]; then
  if [[ -f $record ]] && cmp -s "$record" "$fresh"; then
    echo "golden.sh: the record is unchanged"
  else
    [[ -f $record ]] && diff -U0 "$record" "$fresh" --label "golden.txt (old)" --label "golden.txt (new)" || true
    cp "$fresh" "$record"
    echo "golden.sh: wrote ${record#"$root"/}"
  fi
  exit 0
fi

[[ -f $record ]] || { echo "golden.sh: no record at $record (write one with --bless)" >&2; exit 1; }
if ! diff -U0 "$record" "$fresh" --label "golden.txt (recorded)" --label "golden.txt (played now)"; then
  changed=$(diff "$record" "$fresh" | grep -c '^>' || true)
  echo "golden.sh: $changed battles differ from the record (with $tool)." >&2
  echo "If the change is meant, rewrite it with scripts/golden.sh --bless and commit it with the change." >&2
  exit 1
fi
echo "golden.sh: all $(($(wc -l <"$record") - 1)) battles match the record"
