#!/usr/bin/env bash
# Starts the real mirtabo on a virtual X server (the xcb platform, as on a
# desktop), finds its window by the caption "Mirtabo", checks its client size
# and centring, saves a screenshot, types with the dead keys of a German
# keyboard, starts a run by Return on the focused "Rechne", reads the lines
# through the clipboard, pastes a bad radicand and finds the error box titled
# "Mirtabo", and closes box and window as a window manager would; the program
# must then end with exit code 0.
# Usage: smoke.sh MIRTABO FENSTERSCHLIESSEN SCREENSHOT.png
set -euo pipefail
mirtabo=$1 schliessen=$2 screenshot=$3
breite=1024 hoehe=768

fail() { echo "smoke: $*" >&2; exit 1; }
for tool in Xvfb xdotool xwininfo import setxkbmap xclip; do
  command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps installs it)"
done

# Xvfb picks a free display itself and names it on the descriptor it is given.
tmp=$(mktemp -d)
mkfifo "$tmp/nummer"
Xvfb -displayfd 3 -screen 0 "${breite}x${hoehe}x24" -nolisten tcp 3>"$tmp/nummer" 2>"$tmp/xvfb.log" &
xvfb=$!
programm=
aufraeumen() {
  [[ -n $programm ]] && kill "$programm" 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  wait 2>/dev/null
  rm -rf "$tmp"
}
trap aufraeumen EXIT
read -r -t 20 nummer <"$tmp/nummer" || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
export DISPLAY=:$nummer
export QT_QPA_PLATFORM=xcb
# The German layout: acute, circumflex and diaeresis are dead keys.
setxkbmap -layout de || fail "setxkbmap could not set the German layout"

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

# The focus starts in EditR with "2" selected. A dead key with a letter would
# compose "é" or "ü", the circumflex with 2 "²"; the edits take digits only,
# so EditR ends as "25" and EditNK as "2". Then Tab twice to "Rechne" and
# Return on it; Shift+Tab back to Ausgabe, whose lines are copied.
xdotool key --delay 50 dead_acute e dead_circumflex 2 dead_diaeresis u 5 Tab dead_acute e 2 Tab Tab Return
xdotool key --delay 50 shift+Tab ctrl+a ctrl+c
erwartet=$'Wurzel=\n5,00\nKontrolle=\n25,0000'
zeilen=
for _ in $(seq 50); do
  zeilen=$(timeout 5 xclip -o -selection clipboard 2>/dev/null) && [[ $zeilen == "$erwartet" ]] && break
  sleep 0.1
done
[[ $zeilen == "$erwartet" ]] || fail "after the dead keys and Return on Rechne, Ausgabe holds: $zeilen"

# Shift+Tab twice to EditR, Shift+Insert pastes "1x" over its text (pasting
# passes no filter), then Return on Rechne: the error box comes up.
timeout 10 xclip -i -selection clipboard -loops 1 <<<"1x" &
xdotool key --delay 50 shift+Tab shift+Tab shift+Insert Tab Tab Tab Return
box=
for _ in $(seq 100); do
  box=$(xdotool search --onlyvisible --name '^Mirtabo$' | grep -vx "$fenster" | head -n 1) && break
  sleep 0.1
done
[[ -n $box ]] || fail "no error box after a bad radicand"
# xdotool's search ignores case.
titel=$(xdotool getwindowname "$box")
[[ $titel == Mirtabo ]] || fail "the error box is titled '$titel', not Mirtabo"
"$schliessen" "$box"

# Closes the window as a window manager would; the program must end with 0.
schliesse() {
  local wie=$1
  "$schliessen" "$fenster"
  timeout 10 tail -s 0.1 --pid="$programm" -f /dev/null || fail "mirtabo $wie still runs after its window was closed"
  local status=0
  wait "$programm" || status=$?
  programm=
  [[ $status == 0 ]] || fail "mirtabo $wie ended with exit code $status"
}
schliesse "started in DISPLAY"

# Qt's -display names the display as well as DISPLAY does.
env -u DISPLAY "$mirtabo" -display "$DISPLAY" 2>"$tmp/display.log" &
programm=$!
fenster=$(timeout 20 xdotool search --sync --onlyvisible --name '^Mirtabo$' | head -n 1) ||
  fail "no window with -display $DISPLAY and no DISPLAY: $(cat "$tmp/display.log")"
schliesse "started by -display"
echo "smoke: window shown, screenshot in $screenshot, dead keys dropped, Return ran, error box titled Mirtabo, closed with exit code 0; started by -display too"
