#!/usr/bin/env bash
# Builds the Debian package from the build and checks its file list and dependencies.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/log" 2>&1 || { cat "$tmp/log"; exit 1; }
deb=$(ls "$tmp"/sonvia_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$tmp/files"
for f in /usr/bin/sonvia /usr/bin/sonvia-overlay /usr/share/applications/sonvia.desktop \
         /usr/share/metainfo/invalid.sonvia.Sonvia.metainfo.xml \
         /usr/share/icons/hicolor/48x48/apps/sonvia.png /usr/share/icons/hicolor/128x128/apps/sonvia.png \
         /usr/share/icons/hicolor/256x256/apps/sonvia.png /usr/share/icons/hicolor/scalable/apps/sonvia.svg; do
  grep -qx "$f" "$tmp/files" || { echo "not in the package: $f"; cat "$tmp/files"; exit 1; }
done
if grep -v '^/usr/\(bin\|share\)/\|^/$\|^/usr/$' "$tmp/files"; then
  echo "the package holds files outside /usr/bin and /usr/share"; exit 1
fi
depends=$(dpkg-deb -f "$deb" Depends)
for lib in ffmpeg libmpv2 libqt6widgets6 libqt6svg6 libqt6httpserver6 libsqlite3-0 libtag1v5 libqrencode4 \
           libqt6keychain1 libavformat59 libopencc1.1; do
  grep -q "\b$lib\b" <<<"$depends" || { echo "Depends lacks $lib: $depends"; exit 1; }
done
[ "$(dpkg-deb -f "$deb" Package)" = sonvia ]
[ "$(dpkg-deb -f "$deb" Architecture)" = "$(dpkg --print-architecture)" ]
