#!/usr/bin/env bash
# Installs the build into a staged tree (DESTDIR) as the package does, then uses the installed
# programs as a player would: from an unrelated folder, with nothing but what was installed.
#   installed_tree_test.sh BUILD_DIR
set -euo pipefail
build=$1
stage=$(mktemp -d "${TMPDIR:-/tmp}/brv-install-XXXXXX")
game= xvfb=
cleanup() {
  [[ -z $game ]] || kill -KILL "$game" 2> /dev/null || true
  [[ -z $xvfb ]] || kill "$xvfb" 2> /dev/null || true
  rm -rf "$stage"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

DESTDIR="$stage/root" cmake --install "$build" --prefix /usr > "$stage/install.log"
usr=$stage/root/usr
data=$usr/share/brellhaven

for program in brellhaven brvtool; do
  [[ -f $usr/bin/$program && -x $usr/bin/$program ]] || fail "bin/$program is not an installed program"
done
[[ $(readlink "$usr/games/brellhaven") == ../bin/brellhaven ]] || fail "games/brellhaven is not a link to bin/"
for file in july1.brv july2.brv july3.brv BMP/terrain.bmp BMP/sepia.bmp BMP/MAINTITL.BMP BMP/about.bmp \
            SOUND/drum.wav SOUND/march1.mid VIDEO/ENDDAY1.AVI INFO/script.txt INFO/history.txt \
            INFO/SNDLIST1.TXT INFO/help.html; do
  [[ -s $data/$file ]] || fail "share/brellhaven/$file is missing or empty"
done
for file in applications/brellhaven.desktop metainfo/com.tessalyoffice.brellhaven.metainfo.xml \
            man/man1/brvtool.1.gz man/man6/brellhaven.6.gz doc/brellhaven/copyright doc/brellhaven/changelog.gz; do
  [[ -s $usr/share/$file ]] || fail "share/$file is missing or empty"
done
grep -qx 'Categories=Game;StrategyGame;' "$usr/share/applications/brellhaven.desktop" ||
  fail "the desktop entry's categories"

# Each icon is a PNG of its folder's size (width and height are bytes 16..23 of the file).
for size in 16 22 24 32 48 64 128 256; do
  icon=$usr/share/icons/hicolor/${size}x${size}/apps/brellhaven.png
  if [[ ! -f $icon ]]; then
    fail "no ${size}x${size} icon"
    continue
  fi
  read -r -a header <<< "$(od -An -tu1 -N24 "$icon" | tr -s " \n" "  ")"
  [[ "${header[*]:1:3}" == "80 78 71" ]] || fail "${size}x${size} icon is not a PNG"
  width=$(( (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19] ))
  height=$(( (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23] ))
  [[ $width == "$size" && $height == "$size" ]] || fail "${size}x${size} icon is ${width}x${height}"
done

# Data files are never executable.
executable=$(find "$data" -type f -perm /111 | head -3)
[[ -z $executable ]] || fail "executable data files: $executable"

# The installed brvtool, started elsewhere, on the installed scenarios.
cd "$stage"
for scenario in july1 july2 july3; do
  "$usr/bin/brvtool" check "$data/$scenario.brv" || fail "brvtool check $scenario.brv"
done
# The morning's historical notes come from the installed INFO folder, found beside bin/.
"$usr/bin/brvtool" run "$data/july1.brv" --until "7/1/00 9:00 AM" --events "$stage/events.jsonl" > /dev/null ||
  fail "brvtool run july1.brv"
grep -q '"event":"note","category":3' "$stage/events.jsonl" ||
  fail "the installed brvtool did not find the historical notes in share/brellhaven/INFO"

# The installed game, started from another folder on a server of its own, opens the installed
# July 1 (the game writes the games it opened into its settings when it ends).
if command -v Xvfb > /dev/null && command -v xdotool > /dev/null; then
  mkdir -p "$stage/home" "$stage/elsewhere"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$stage/display" 2> /dev/null &
  xvfb=$!
  for _ in $(seq 100); do [[ -s $stage/display ]] && break; sleep 0.1; done
  display=:$(cat "$stage/display")
  (cd "$stage/elsewhere" && exec env -u XDG_CONFIG_HOME HOME="$stage/home" DISPLAY="$display" \
     QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy "$usr/bin/brellhaven") > "$stage/game.log" 2>&1 &
  game=$!
  shown=
  for _ in $(seq 300); do
    if DISPLAY=$display xdotool search --onlyvisible --name '^1863: Brellhaven$' > /dev/null 2>&1; then
      shown=yes
      break
    fi
    sleep 0.1
  done
  kill -TERM "$game" 2> /dev/null || true
  for _ in $(seq 100); do kill -0 "$game" 2> /dev/null || break; sleep 0.1; done
  kill -KILL "$game" 2> /dev/null || true
  wait "$game" 2> /dev/null || true
  game=
  kill "$xvfb" 2> /dev/null || true
  wait "$xvfb" 2> /dev/null || true
  xvfb=
  [[ $shown == yes ]] || { cat "$stage/game.log" >&2; fail "the installed game never showed its main window"; }
  settings="$stage/home/.config/Tessaly Office/1863: Brellhaven.ini"
  grep -qF "File1=$data/july1.brv" "$settings" 2> /dev/null ||
    fail "the installed game did not open $data/july1.brv from another folder"
fi

if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$usr/share/metainfo/com.tessalyoffice.brellhaven.metainfo.xml" > "$stage/appstream.log" ||
    { cat "$stage/appstream.log" >&2; fail "appstreamcli validate"; }
fi
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$usr/share/applications/brellhaven.desktop" || fail "desktop-file-validate"
fi

if (( failures > 0 )); then
  echo "$failures problem(s) in the installed tree" >&2
  exit 1
fi
echo "installed tree complete; brvtool checked the three installed scenarios"
