#!/usr/bin/env bash
# Peak resident memory (VmHWM, in MiB) of the real game after start-up, on an Xvfb screen of its own.
#
#   scripts/measure-memory.sh [--bare] [--seconds N] [--runs N] [--game PATH]
#
# By default the game runs under openbox, which maximises its frame to the whole 1920 x 1080
# screen, as a player's desktop would. With --bare there is no window manager: the frame keeps
# its own, unmaximised size. The figures are read N seconds (default 5) after the main window is
# mapped, from /proc/PID/status; the game starts in a home folder of its own (fresh settings), in
# the build's bin folder, with SDL's silent audio driver. Prints one line per run and the median.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
game="$here/build/bin/brellhaven"
seconds=5
runs=1
wm=openbox
while [[ $# -gt 0 ]]; do
  case "$1" in
    --bare) wm=none ;;
    --seconds) seconds=$2; shift ;;
    --runs) runs=$2; shift ;;
    --game) game=$2; shift ;;
    -h|--help) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "measure-memory: unknown argument '$1'" >&2; exit 2 ;;
  esac
  shift
done
[[ -x "$game" ]] || { echo "measure-memory: no game at $game (build it first)" >&2; exit 1; }
game=$(realpath "$game")
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "measure-memory: $tool is missing (scripts/setup-deps.sh)" >&2; exit 1; }
done

work=$(mktemp -d)
server=""
manager=""
pid=""
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true
  [[ -n "$manager" ]] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null || true
  [[ -n "$server" ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display and writes its number when it is ready.
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1920x1080x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
server=$!
display=""
for _ in $(seq 100); do
  if read -r -t 0.1 -u "$fd" display && [[ -n "$display" ]]; then break; fi
done
exec {fd}>&-
[[ -n "$display" ]] || { echo "measure-memory: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$display"
export QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy
unset WAYLAND_DISPLAY

if [[ "$wm" == openbox ]]; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  manager=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
fi

kib() { awk -v key="$1:" '$1 == key { print $2 }' "/proc/$2/status"; }
peaks=()
for run in $(seq "$runs"); do
  home="$work/home$run"
  mkdir -p "$home"
  (cd "$(dirname "$game")" && HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    exec "$game" >"$work/game$run.log" 2>&1) &
  pid=$!
  window=""
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^1863: Brellhaven$' 2>/dev/null | head -1 || true)
    [[ -n "$window" ]] && break
    kill -0 "$pid" 2>/dev/null || { echo "measure-memory: the game ended:" >&2; cat "$work/game$run.log" >&2; exit 1; }
    sleep 0.1
  done
  [[ -n "$window" ]] || { echo "measure-memory: the game showed no window" >&2; exit 1; }
  sleep "$seconds"
  geometry=$(xdotool getwindowgeometry "$window" | awk '/Geometry/ { print $2 }')
  hwm=$(kib VmHWM "$pid")
  rss=$(kib VmRSS "$pid")
  awk -v run="$run" -v g="$geometry" -v hwm="$hwm" -v rss="$rss" -v wm="${wm/none/no window manager}" \
    'BEGIN { printf "run %d: window %s, VmHWM %.1f MiB, VmRSS %.1f MiB (%s)\n", run, g, hwm / 1024, rss / 1024, wm }'
  peaks+=("$hwm")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  pid=""
done
median=$(printf '%s\n' "${peaks[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }')
awk -v m="$median" -v n="$runs" 'BEGIN { printf "median VmHWM %.1f MiB over %d run(s)\n", m / 1024, n }'
