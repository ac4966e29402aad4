#!/usr/bin/env bash
# Each GoogleTest program of a build run whole, every test in one process: once in its own order
# and once shuffled. CTest gives every test a process of its own, which hides whatever one test
# leaves behind for the next; here a test that depends on another's leftovers, or on running
# first, fails. The shuffle's seed is printed ("shuffle seed N") so that a failure can be repeated.
#
#   scripts/whole-tests.sh [--seed N] [BUILD_DIR]
#
# BUILD_DIR is the build folder (default build); its bin/ holds the programs. The seed is 1-99999,
# by default a new one each run (BRV_SHUFFLE_SEED sets it too). The runs go side by side; each
# program's output is kept in BUILD_DIR/whole-tests/ and shown only when it fails. Exits 1 when
# any run fails.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
seed=${BRV_SHUFFLE_SEED:-}

usage() {
  echo "usage: scripts/whole-tests.sh [--seed N] [BUILD_DIR]" >&2
  exit 2
}
while [[ $# -gt 0 ]]; do
  case $1 in
    --seed) [[ $# -ge 2 ]] || usage; seed=$2; shift ;;
    -*) usage ;;
    *) build=$(cd "$1" && pwd) ;;
  esac
  shift
done
if [[ -z $seed ]]; then
  seed=$(( ($(date +%s) + RANDOM) % 99999 + 1 ))
fi
[[ $seed =~ ^[1-9][0-9]*$ && $seed -le 99999 ]] || { echo "whole-tests: the seed is 1-99999, not '$seed'" >&2; exit 2; }

bin=$build/bin
# core_tests, tool_tests and qtnet_tests are always built; the others come with the desktop (av_tests with
# the media libraries as well).
required=(core_tests tool_tests qtnet_tests)
optional=(desktop_tests av_tests assetgen_tests)
programs=()
for p in "${required[@]}"; do
  [[ -x $bin/$p ]] || { echo "whole-tests: $bin/$p is not built" >&2; exit 1; }
  programs+=("$p")
done
for p in "${optional[@]}"; do
  [[ -x $bin/$p ]] && programs+=("$p")
done

logs=$build/whole-tests
rm -rf "$logs"
mkdir -p "$logs"
# What tests/CMakeLists.txt gives every test.
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy

echo "whole-tests: ${programs[*]}, each in order and shuffled; shuffle seed $seed"
names=()
pids=()
for p in "${programs[@]}"; do
  timeout 900 "$bin/$p" >"$logs/$p.in-order.log" 2>&1 &
  names+=("$p in order")
  pids+=($!)
  timeout 900 "$bin/$p" --gtest_shuffle --gtest_random_seed="$seed" >"$logs/$p.shuffled.log" 2>&1 &
  names+=("$p shuffled")
  pids+=($!)
done

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  log=$logs/${name%% *}.$([[ $name == *shuffled ]] && echo shuffled || echo in-order).log
  if wait "${pids[$i]}"; then
    echo "whole-tests: $name: ok, $(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' "$log") tests"
  else
    rc=$?
    failed=1
    echo "whole-tests: $name: FAILED (exit $rc); the end of $log:"
    tail -n 60 "$log"
    if [[ $name == *shuffled ]]; then
      echo "whole-tests: repeat with: QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy $bin/${name%% *} --gtest_shuffle --gtest_random_seed=$seed"
    fi
  fi
done
if [[ $failed -ne 0 ]]; then
  echo "whole-tests: failed (shuffle seed $seed)"
  exit 1
fi
echo "whole-tests: every program passed whole, in order and with shuffle seed $seed"
