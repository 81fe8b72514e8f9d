#!/usr/bin/env bash
# Starts the real mirtabo on a virtual X server (the xcb platform, as on a
# desktop), finds its window by the caption "Mirtabo", checks its client size
# and centring, saves a screenshot and closes it as a window manager would;
# the program must then end with exit code 0.
# Usage: smoke.sh MIRTABO FENSTERSCHLIESSEN SCREENSHOT.png
set -euo pipefail
mirtabo=$1 schliessen=$2 screenshot=$3
breite=1024 hoehe=768

fail() { echo "smoke: $*" >&2; exit 1; }
for tool in Xvfb xdotool xwininfo import; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps installs it)"
done

# Xvfb picks a free display itself and names it on the descriptor it is given.
tmp=$(mktemp -d)
mkfifo "$tmp/nummer"
Xvfb -displayfd 3 -screen 0 "${breite}x${hoehe}x24" -nolisten tcp 3>"$tmp/nummer" 2>"$tmp/xvfb.log" &
xvfb=$!
programm=
aufraeumen() {
  [[ -n $programm ]] && kill "$programm" 2>/dev/null
  kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap aufraeumen EXIT
read -r -t 20 nummer <"$tmp/nummer" || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=:$nummer
export QT_QPA_PLATFORM=xcb

"$mirtabo" &
programm=$!
fenster=$(timeout 20 xdotool search --sync --onlyvisible --name '^Mirtabo$' | head -n 1) ||
  fail "no window with the caption Mirtabo"

info=$(xwininfo -id "$fenster")
feld() { sed -n "s/^ *$1: *//p" <<<"$info"; }
[[ $(feld Width) == 550 && $(feld Height) == 276 ]] || fail "client area $(feld Width) x $(feld Height), not 550 x 276"
x=$(feld 'Absolute upper-left X') y=$(feld 'Absolute upper-left Y')
[[ $x == $(((breite - 550) / 2)) && $y == $(((hoehe - 276) / 2)) ]] || fail "window at $x, $y, not centred"

sleep 1  # the first paint
import -window root "$screenshot"

"$schliessen" "$fenster"
for _ in $(seq 100); do
  kill -0 "$programm" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$programm" 2>/dev/null && fail "mirtabo still runs after its window was closed"
status=0
wait "$programm" || status=$?
programm=
[[ $status == 0 ]] || fail "mirtabo ended with exit code $status"
echo "smoke: window shown, screenshot in $screenshot, closed with exit code 0"
