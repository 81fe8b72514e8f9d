#!/usr/bin/env bash
# Runs a command where a screen reader would find it: on a virtual X server,
# with a session bus of its own and on it the accessibility bus of
# at-spi2-core, Qt on its xcb platform with its accessibility on whether or
# not a screen reader has said it listens. Exits with 77, which ctest counts
# as a skip, where the accessibility bus does not start.
# Usage: zugangsbus.sh COMMAND [ARGUMENT...]
set -euo pipefail
# A loaded machine may take many seconds for each step; a minute for each is
# more than a working one ever needs.
frist=60
fail() { echo "zugangsbus: $*" >&2; exit 1; }

if [[ ${1:-} != --im-bus ]]; then
  for tool in Xvfb xdpyinfo dbus-run-session dbus-send; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/install-deps installs it)"
  done
  # Xvfb picks a free display itself and names it on the descriptor it is
  # given. Where other X servers start and stop at the same moment, the one
  # started may lose its display to them and refuse clients moments after it
  # took the first; such a server is ended and a new one started, a few times.
  tmp=$(mktemp -d)
  trap 'kill "$xvfb" 2>/dev/null || true; wait 2>/dev/null; rm -rf "$tmp"' EXIT
  xvfb=
  starte_xvfb() {
    rm -f "$tmp/nummer"
    mkfifo "$tmp/nummer"
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/nummer" 2>"$tmp/xvfb.log" &
    xvfb=$!
    if ! read -r -t "$frist" nummer <"$tmp/nummer"; then
      grund="Xvfb did not start: $(cat "$tmp/xvfb.log")"
      return 1
    fi
    export DISPLAY=:$nummer
    # A loaded machine may name the display before a client gets through to it.
    local ende=$((SECONDS + frist))
    until xdpyinfo >/dev/null 2>&1 || ((SECONDS >= ende)); do sleep 0.2; done
    sleep 0.5
    if ! kill -0 "$xvfb" 2>/dev/null || ! xdpyinfo >/dev/null 2>&1; then
      grund="Xvfb on $DISPLAY takes no client ($(kill -0 "$xvfb" 2>/dev/null && echo runs || echo ended)): $(cat "$tmp/xvfb.log")"
      return 1
    fi
  }
  for versuch in 1 2 3 4 5; do
    starte_xvfb && break
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
    ((versuch < 5)) || fail "$grund"
    echo "zugangsbus: $grund; a new server" >&2
  done
  status=0
  dbus-run-session -- "$0" --im-bus "$@" || status=$?
  exit "$status"
fi
shift

# The session bus starts the accessibility bus (at-spi-bus-launcher) on the
# first question for its address.
if ! adresse=$(timeout "$frist" dbus-send --session --reply-timeout=$((frist * 1000)) --print-reply=literal \
  --dest=org.a11y.Bus /org/a11y/bus \
  org.a11y.Bus.GetAddress 2>&1); then
  echo "zugangsbus: SKIP: the accessibility bus of at-spi2-core did not start: $adresse" >&2
  exit 77
fi
export QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
exec "$@"
