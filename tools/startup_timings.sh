#!/usr/bin/env bash
# Times kalgame's start-up on a copy of the sample world under a virtual screen: from the program's start
# to the main menu's first frame, and from the play button to the first in-game frame (single player, the
# first bookmark and its first character). Runs it N times (default 5) and prints each run and the
# medians. Needs xvfb-run; builds kalgame first unless KALGAME names a program.
#   tools/startup_timings.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-5}"
if [ -z "${KALGAME:-}" ]; then
  tools/build.sh --target kalgame >/dev/null
  KALGAME="$PWD/build/kalgame"
fi
world="$(mktemp -d -t kalgame_timings.XXXXXX)"
trap 'rm -rf "$world"' EXIT
cp -r data/. "$world/"
cat >"$world/timings_script.txt" <<'SCRIPT'
wait element single_player_button 3000
click single_player_button
wait element bookmark#0 3000
click bookmark#0
wait element bookmark_characters/frame#0 3000
click bookmark_characters/frame#0
wait 2
click play_button
wait screen ingame 3000
wait 2
quit
SCRIPT
menu=()
play=()
for ((i = 1; i <= runs; i++)); do
  rm -rf "$world/logs"
  (cd "$world" && SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1280x1024x24" "$KALGAME" replay=timings_script.txt \
    >/dev/null 2>&1) || echo "run $i: kalgame or the virtual screen failed (exit $?)" >&2
  sleep 1
  [ -f "$world/logs/game.log" ] || touch "$world/logs/game.log" 2>/dev/null || { mkdir -p "$world/logs"; touch "$world/logs/game.log"; }
  m="$(sed -n "s/.*Timing: the main menu's first frame \([0-9.]*\) s after start.*/\1/p" "$world/logs/game.log")"
  p="$(sed -n "s/.*Timing: the first in-game frame \([0-9.]*\) s after play.*/\1/p" "$world/logs/game.log")"
  echo "run $i: main menu ${m:-?} s, in-game ${p:-?} s"
  menu+=("${m:-999}")
  play+=("${p:-999}")
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
echo "median: main menu $(median "${menu[@]}") s, in-game $(median "${play[@]}") s (of $runs runs)"
