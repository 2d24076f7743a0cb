#!/usr/bin/env bash
# Builds the Debian package from a build folder (the first argument, else $SONVIA_BUILD_DIR, else
# build/) and checks it as Debian would: lintian at its default profile, desktop-file-validate on
# the menu entry and appstreamcli on the metainfo, both as the package installs them. Any error or
# warning fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath "${1:-${SONVIA_BUILD_DIR:-$root/build}}")
cmake --build "$build" --target sonvia sonvia-overlay sonvia-probeworker sonvia_icons sonvia_docs
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$tmp" >"$tmp/cpack.log" 2>&1 || { cat "$tmp/cpack.log"; exit 1; }
deb=$(ls "$tmp"/sonvia_*.deb)
status=0

# lintian refuses nothing as root, but says so on stderr: only its findings count.
if ! lintian --fail-on error,warning --no-tag-display-limit "$deb" >"$tmp/lintian.log" 2>"$tmp/lintian.err"; then
  echo "package check: lintian:" >&2
  cat "$tmp/lintian.log" "$tmp/lintian.err" >&2
  status=1
fi

dpkg-deb -x "$deb" "$tmp/root"
entry=$tmp/root/usr/share/applications/sonvia.desktop
if ! out=$(desktop-file-validate "$entry" 2>&1) || [ -n "$out" ]; then
  echo "package check: desktop-file-validate:" >&2
  echo "$out" >&2
  status=1
fi
for metainfo in "$tmp"/root/usr/share/metainfo/*.xml; do
  if ! appstreamcli validate --no-net --no-color "$metainfo" >"$tmp/appstream.log" 2>&1; then
    echo "package check: appstreamcli:" >&2
    cat "$tmp/appstream.log" >&2
    status=1
  fi
done
[ "$status" = 0 ] && echo "package check: $(basename "$deb") is clean"
exit $status
