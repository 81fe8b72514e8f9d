#!/usr/bin/env bash
# KlickBisGezeichnet at 999,999 places where a screen reader would run: on
# the xcb platform under Xvfb, with a session bus and the accessibility bus
# (tests/ui/zugangsbus.sh). Three cases: Qt's accessibility off, as without a
# screen reader; on, with nobody listening; on, with a stand-in for a screen
# reader (a pyatspi script) listening to every text event. Prints the median
# of nine repetitions of each.
# Usage: bench/fenster/mit-zugang.sh FENSTER-BENCH
set -euo pipefail
if [[ ${1:-} != --im-bus ]]; then
  exec "$(dirname "$0")/../../tests/ui/zugangsbus.sh" "$0" --im-bus "$@"
fi
bench=$2

median() {
  "$@" --benchmark_filter=KlickBisGezeichnet --benchmark_repetitions=9 --benchmark_report_aggregates_only=true \
    2>/dev/null | grep _median
}

echo "accessibility off:"
median env -u QT_LINUX_ACCESSIBILITY_ALWAYS_ON "$bench"
echo "accessibility on, nobody listening:"
median "$bench"

/usr/bin/python3 -c '
import pyatspi
pyatspi.Registry.registerEventListener(lambda e: None, "object:text-changed", "object:text-caret-moved",
                                       "object:text-selection-changed")
pyatspi.Registry.start()
' &
lauscher=$!
trap 'kill "$lauscher" 2>/dev/null || true' EXIT
sleep 2
echo "accessibility on, a listener for every text event:"
median "$bench"
