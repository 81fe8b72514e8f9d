#!/usr/bin/env bash
# mirtabo where no display can be reached: nothing set, and a display with no
# server behind it. Either way one sentence on standard error and exit code 1,
# no abort. The offscreen platform needs no display and starts.
# Usage: ohne-anzeige.sh MIRTABO
set -euo pipefail
mirtabo=$1
satz='Mirtabo erreicht keine Anzeige: starten Sie es in einer Desktop-Sitzung oder setzen Sie DISPLAY auf eine laufende Anzeige.'
fail() { echo "ohne-anzeige: $*" >&2; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A display number that no X server holds.
nummer=4711
while [[ -e /tmp/.X11-unix/X$nummer || -e /tmp/.X$nummer-lock ]]; do nummer=$((nummer + 1)); done

pruefe() {
  local fall=$1
  shift
  local status=0
  # No default Wayland socket either, whatever the session running the tests has.
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$tmp" "$@" "$mirtabo" 2>"$tmp/fehler" || status=$?
  [[ $status == 1 ]] || fail "$fall: exit code $status, not 1; standard error: $(cat "$tmp/fehler")"
  [[ $(cat "$tmp/fehler") == "$satz" ]] || fail "$fall: standard error is not the one sentence: $(cat "$tmp/fehler")"
}
pruefe "no display set"
pruefe "DISPLAY=:$nummer without a server" DISPLAY=":$nummer"
pruefe "X11 chosen, no display" QT_QPA_PLATFORM=xcb
pruefe "Wayland chosen, no socket" QT_QPA_PLATFORM=wayland

# Still running after two seconds: it started; timeout ends it with 124.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen timeout 2 "$mirtabo" 2>"$tmp/fehler" || status=$?
[[ $status == 124 ]] || fail "offscreen: exit code $status, the window did not stay up; standard error: $(cat "$tmp/fehler")"
! grep -qF "$satz" "$tmp/fehler" || fail "offscreen: the no-display sentence although offscreen needs no display"
echo "ohne-anzeige: one sentence and exit code 1 without a display; offscreen starts"
