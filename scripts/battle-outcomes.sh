#!/usr/bin/env bash
# Plays the three scenarios in free play (the computer against an idle Union, against idle
# Confederates, on both sides) and July 1 in historical play over a range of seeds of the
# battle generator (default 1-50) and prints, for each scenario and mode, the batch summary
# of its battles and whether each outcome the data is tuned to holds in at least 80% of them.
#
#   scripts/battle-outcomes.sh [A-B]
#   scripts/battle-outcomes.sh --hard [A-B]
#
# --hard measures the computer's commanders against the player's plans (brvtool --policy,
# docs/player_plans.md) instead, over seeds 1-30 unless told: for each scenario the wins of
# the side named first (its losses and the battles neither side won beside them) of the
# plans against the Classic computer, of both sides played by plans, and of every plan against
# the Hard computer, of the Hard computer on both sides (with the battles that were a real
# fight: each side at least 10 points above the casualties it started with and at most 45%),
# and of three pairings with the look-ahead switched off beside their wins with it, with the
# goals the Hard computer is meant to reach, each marked held or not held. A goal not held is reported, not a failure: the script exits 0 once the battles
# are played. The goals are given for 30 battles and scale with the number of seeds.
# Build first (cmake --build build); the battles run on all cores.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} != --hard ]]; then
  seeds=${1:-1-50}
  BRV_OUTCOME_SEEDS="$seeds" build/bin/tool_tests --gtest_filter='*BattleOutcomes*' --gtest_color=no |
    grep -v -E '^\[ (RUN|      OK) |^Running main|^Note: Google Test filter|^\[-+\]|^$'
  exit 0
fi

seeds=${2:-1-30}
if [[ $seeds =~ ^([0-9]+)-([0-9]+)$ ]]; then
  battles=$((BASH_REMATCH[2] - BASH_REMATCH[1] + 1))
elif [[ $seeds =~ ^[0-9]+$ ]]; then
  battles=1
else
  echo "usage: scripts/battle-outcomes.sh [--hard] [A-B]" >&2
  exit 2
fi
((battles > 0)) || { echo "scripts/battle-outcomes.sh: the seeds $seeds run downwards" >&2; exit 2; }

brvtool=build/bin/brvtool
union_plans=(none guns dig high-ground attack objective hold)
confederate_plans=(none guns dig high-ground attack objective flank infiltrate attrition)

# The winners of one batch: "UNION CONFEDERATES NEITHER".
play() {
  local scenario=$1
  shift
  local summary
  summary=$("$brvtool" batch "build/bin/$scenario.brv" --play free --seeds "$seeds" "$@" | tail -n 1)
  sed -n 's/.*"winner":{"0":\([0-9]*\),"1":\([0-9]*\),"2":\([0-9]*\),"none":\([0-9]*\)}.*/\1 \2 \3 \4/p' \
    <<<"$summary" | awk '{ print $1, $2, $3 + $4 }'
}

# Whether count meets the goal "wins<=N", "wins>=N" or "losses>=N", N of 30 battles.
judge() {
  local goal=$1 wins=$2 losses=$3
  local what=${goal%%[<>]=*} limit=${goal##*=} op
  op=$([[ $goal == *'<='* ]] && echo le || echo ge)
  local count=$wins
  [[ $what == losses ]] && count=$losses
  local held
  if [[ $op == le ]]; then held=$((count * 30 <= limit * battles)); else held=$((count * 30 >= limit * battles)); fi
  local text="${what} ${goal#"$what"} of 30"
  text=${text/<=/≤ }
  text=${text/>=/≥ }
  ((held)) && echo "$text: held" || echo "$text: NOT HELD"
}

# row LABEL FIRST GOAL SCENARIO ARGS...: one batch, the wins of FIRST (union or confederates).
# Sets last_union and last_confederates.
row() {
  local label=$1 first=$2 goal=$3 scenario=$4
  shift 4
  local u c n
  read -r u c n < <(play "$scenario" "$@")
  last_union=$u
  last_confederates=$c
  local wins=$u losses=$c
  [[ $first == confederates ]] && { wins=$c; losses=$u; }
  local verdict=""
  [[ $goal != - ]] && verdict=$(judge "$goal" "$wins" "$losses")
  printf '    %-52s %5d %7d %8d   %s\n' "$label" "$wins" "$losses" "$n" "$verdict"
}

heading() {
  printf '  %-54s %5s %7s %8s\n' "$1" wins losses neither
}

# The Hard commanders on both sides: "UNION CONFEDERATES NEITHER FIGHTS", where FIGHTS counts
# the battles in which each side ended at least 10 points above the casualties it started with
# (July 1: 0 and 0, July 2: 16 and 14, July 3: 20 and 20) and at most 45%.
hard_fight() {
  local scenario=$1 start_u start_c
  case $scenario in
    july1) start_u=0 start_c=0 ;;
    july2) start_u=16 start_c=14 ;;
    *) start_u=20 start_c=20 ;;
  esac
  "$brvtool" batch "build/bin/$scenario.brv" --play free --seeds "$seeds" --computer-both --opponent hard |
    awk -v su="$start_u" -v sc="$start_c" '
      /"summary"/ { next }
      {
        w = $0; sub(/.*"winner":/, "", w); w = substr(w, 1, 1)
        if (w == "0") u++; else if (w == "1") c++; else n++
        line = $0; k = 0
        while (match(line, /"casualtyPercent":[0-9]+/)) {
          p[k++] = substr(line, RSTART + 18, RLENGTH - 18) + 0
          line = substr(line, RSTART + RLENGTH)
        }
        if (p[0] >= su + 10 && p[1] >= sc + 10 && p[0] <= 45 && p[1] <= 45) f++
      }
      END { print u + 0, c + 0, n + 0, f + 0 }'
}

hard_union_wins=0
hard_confederate_wins=0
# What the look-ahead is worth: the Hard side's wins with it and without it in each pairing,
# over the scenarios.
pairings=("Hard Confederates vs Union hold|confederates|--side union --opponent hard --policy hold"
  "Hard Confederates vs Classic Union|confederates|--computer-both --opponent classic,hard"
  "Hard Union vs Classic Confederates|union|--computer-both --opponent hard,classic")
with_look_ahead=(0 0 0)
without_look_ahead=(0 0 0)
for scenario in july1 july2 july3; do
  echo "$scenario.brv, seeds $seeds ($battles battles each; wins of the side named first)"
  heading "plans against the Classic computer"
  row "Union hold vs Classic Confederates" union - "$scenario" --side union --policy hold
  row "Confederates objective vs Classic Union" confederates - "$scenario" --side confederate --policy objective
  heading "both sides by plans"
  row "Confederates flank --firm vs Union hold" confederates - "$scenario" --side both --policy hold,flank --firm
  row "Confederates objective vs Union high-ground" confederates - "$scenario" --side both --policy high-ground,objective
  heading "Confederate plans against the Hard Union"
  for plan in "${confederate_plans[@]}"; do
    for firm in "" --firm; do
      row "Confederates $plan${firm:+ $firm} vs Hard Union" confederates "wins<=6" "$scenario" \
        --side confederate --opponent hard --policy "$plan" $firm
    done
  done
  heading "Union plans against the Hard Confederates"
  for plan in "${union_plans[@]}"; do
    for firm in "" --firm; do
      row "Union $plan${firm:+ $firm} vs Hard Confederates" union "wins<=18" "$scenario" \
        --side union --opponent hard --policy "$plan" $firm
      if [[ $plan == none && -z $firm ]]; then
        printf '    %-52s %5d %7d %8s   %s\n' "Union none (idle) loses to Hard Confederates" "$last_union" \
          "$last_confederates" "" "$(judge "losses>=24" "$last_union" "$last_confederates")"
      fi
    done
  done
  heading "Hard against Classic, computer on both sides"
  row "Hard Confederates vs Classic Union" confederates "wins>=27" "$scenario" --computer-both --opponent classic,hard
  row "Hard Union vs Classic Confederates" union "wins>=29" "$scenario" --computer-both --opponent hard,classic
  read -r u c n f < <(hard_fight "$scenario")
  printf '    %-52s %5d %7d %8d   %s\n' "Union vs Confederates, both Hard (a real fight: $f)" "$u" "$c" "$n" \
    "$(judge "wins>=24" "$f" 0 | sed 's/^wins/real fights/')"
  hard_union_wins=$((hard_union_wins + u))
  hard_confederate_wins=$((hard_confederate_wins + c))
  heading "the look-ahead switched off (--no-look-ahead)"
  for k in 0 1 2; do
    IFS='|' read -r label first args <<<"${pairings[k]}"
    # shellcheck disable=SC2086
    read -r u c n < <(play "$scenario" $args)
    on=$u; [[ $first == confederates ]] && on=$c
    # shellcheck disable=SC2086
    read -r u c n < <(play "$scenario" $args --no-look-ahead)
    off=$u; [[ $first == confederates ]] && off=$c
    printf '    %-52s %5d %7s %8s   with it: %d\n' "$label" "$off" "" "" "$on"
    with_look_ahead[k]=$((with_look_ahead[k] + on))
    without_look_ahead[k]=$((without_look_ahead[k] + off))
  done
  echo
done

all=$((3 * battles))
each_side() {
  local wins=$1
  ((wins * 90 >= 15 * all)) && echo held || echo "NOT HELD"
}
for k in 0 1 2; do
  label=${pairings[k]%%|*}
  worth=$((with_look_ahead[k] - without_look_ahead[k]))
  echo "The look-ahead, $label: ${with_look_ahead[k]} of $all won with it, ${without_look_ahead[k]} without;" \
    "at least 10 of 90 more with it: $( ((worth * 90 >= 10 * all)) && echo held || echo "NOT HELD")"
done
echo "Hard vs Hard over the three scenarios ($all battles): the Union won $hard_union_wins," \
  "the Confederates $hard_confederate_wins; each side ≥ 15 of 90:" \
  "Union $(each_side "$hard_union_wins"), Confederates $(each_side "$hard_confederate_wins")"
