#!/usr/bin/env bash
# Plays the three scenarios in free play (the computer against an idle Union, against idle
# Confederates, on both sides) and July 1 in historical play over a range of seeds of the
# battle generator (default 1-50) and prints, for each scenario and mode, the batch summary
# of its battles and whether each outcome the data is tuned to holds in at least 80% of them.
# Build first (cmake --build build); the battles run on all cores.
set -euo pipefail
cd "$(dirname "$0")/.."
seeds=${1:-1-50}
BRV_OUTCOME_SEEDS="$seeds" build/bin/tool_tests --gtest_filter='*BattleOutcomes*' --gtest_color=no |
  grep -v -E '^\[ (RUN|      OK) |^Running main|^Note: Google Test filter|^\[-+\]|^$'
