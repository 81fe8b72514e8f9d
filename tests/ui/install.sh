#!/usr/bin/env bash
# cmake --install puts the program, its icon and its desktop entry where a
# Linux desktop looks for them. Usage: install.sh BUILD-FOLDER
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
[[ -x $prefix/bin/mirtabo ]] || fail "no bin/mirtabo"
icon=$prefix/share/icons/hicolor/32x32/apps/mirtabo.png
[[ $(identify -format '%m %wx%h' "$icon") == "PNG 32x32" ]] || fail "no 32 x 32 PNG icon at $icon"
desktop=$prefix/share/applications/mirtabo.desktop
for zeile in '[Desktop Entry]' 'Type=Application' 'Name=Mirtabo' 'Exec=mirtabo' 'Icon=mirtabo'; do
  grep -qxF "$zeile" "$desktop" || fail "$desktop lacks the line $zeile"
done
echo "install: program, icon and desktop entry in place"
