#!/usr/bin/env bash
# cmake --install puts the program, its icon and its desktop entry where a
# Linux desktop looks for them, and the manual pages, the copyright file and
# the changelog where Debian keeps them. Usage: install.sh BUILD-FOLDER
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
[[ -x $prefix/bin/mirtabo ]] || fail "no bin/mirtabo"
icon=$prefix/share/icons/hicolor/32x32/apps/mirtabo.png
[[ $(identify -format '%m %wx%h' "$icon") == "PNG 32x32" ]] || fail "no 32 x 32 PNG icon at $icon"
desktop=$prefix/share/applications/org.example.mirtabo.desktop
for zeile in '[Desktop Entry]' 'Type=Application' 'Name=Mirtabo' 'Exec=mirtabo' 'Icon=mirtabo'; do
  grep -qxF "$zeile" "$desktop" || fail "$desktop lacks the line $zeile"
done
for datei in share/man/man1/mirtabo.1.gz share/man/man1/mirtabo-cli.1.gz share/doc/mirtabo/copyright \
  share/doc/mirtabo/changelog.gz share/metainfo/org.example.mirtabo.metainfo.xml; do
  [[ -s $prefix/$datei ]] || fail "no $datei"
done
echo "install: program, icon, desktop entry, manual pages, copyright, changelog and AppStream metainfo in place"
