#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR, checks every installed file a desktop and the
# program read, validates the desktop entry and the metainfo, and starts the installed program
# offscreen until it has shown its window.
set -euo pipefail
build=$1
tmp=$(mktemp -d)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill -9 -- "-$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
DESTDIR=$tmp/dest cmake --install "$build" --prefix /usr >/dev/null
root=$tmp/dest/usr
app_id=invalid.sonvia.Sonvia
files=(bin/sonvia bin/sonvia-overlay share/applications/sonvia.desktop
       share/metainfo/$app_id.metainfo.xml share/icons/hicolor/scalable/apps/sonvia.svg)
for s in 48 128 256; do files+=("share/icons/hicolor/${s}x${s}/apps/sonvia.png"); done
for f in "${files[@]}"; do
  [ -s "$root/$f" ] || { echo "not installed: $f"; exit 1; }
done
for f in bin/sonvia bin/sonvia-overlay; do
  [ -x "$root/$f" ] || { echo "not executable: $f"; exit 1; }
done
# A PNG's width and height are the big-endian words at bytes 16 and 20.
for s in 48 128 256; do
  read -r w h < <(od -An -tu1 -j16 -N8 "$root/share/icons/hicolor/${s}x${s}/apps/sonvia.png" |
                  awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$s" ] && [ "$h" = "$s" ] || { echo "icon ${s}: ${w}x${h}"; exit 1; }
done
desktop-file-validate "$root/share/applications/sonvia.desktop"
grep -qx 'Exec=sonvia %U' "$root/share/applications/sonvia.desktop"
grep -q '^MimeType=.*x-scheme-handler/sonvia;' "$root/share/applications/sonvia.desktop"
if grep '^MimeType=' "$root/share/applications/sonvia.desktop" | tr '=;' '\n\n' | sed 1d |
   grep -v '^$' | grep -Ev '^(audio|video)/|^x-scheme-handler/sonvia$'; then
  echo "MimeType holds a type that is neither audio nor video"; exit 1
fi
appstreamcli validate --no-net "$root/share/metainfo/$app_id.metainfo.xml" >/dev/null

# Starts `$1` (a program path) offscreen with a home of its own under $tmp/$2, as a user would from
# the menu; waits until it has shown its window.
start() {
  local home=$tmp/$2
  mkdir -p "$home" "$tmp/run-$2"
  chmod 700 "$tmp/run-$2"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_DATA_HOME=$home/.local/share XDG_CACHE_HOME=$home/.cache \
  XDG_RUNTIME_DIR=$tmp/run-$2 QT_QPA_PLATFORM=offscreen SONVIA_AUTOMATION=1 SONVIA_AUDIO_OUTPUT=null \
  SONVIA_LAN_BIND=127.0.0.1 SONVIA_LAN_TARGETS=127.0.0.1 \
    setsid "$1" >"$tmp/out-$2" 2>"$tmp/err-$2" </dev/null &
  pid=$!
  for _ in $(seq 600); do
    grep -q '^ready ' "$tmp/out-$2" && return 0
    kill -0 "$pid" 2>/dev/null || { echo "$1 ended"; cat "$tmp/err-$2"; exit 1; }
    sleep 0.1
  done
  echo "$1 did not show its window in 60 s"; tail -20 "$tmp/err-$2"; exit 1
}
stop() { kill -9 -- "-$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; pid=""; }

# Run from the build, the program writes its own menu entry (it is not installed) ...
start "$build/src/app/sonvia" uninstalled
for _ in $(seq 300); do
  [ -f "$tmp/uninstalled/.local/share/applications/sonvia.desktop" ] && break
  sleep 0.1
done
[ -f "$tmp/uninstalled/.local/share/applications/sonvia.desktop" ] ||
  { echo "the program run from the build wrote no menu entry"; exit 1; }
stop
# ... installed, it writes none and takes no defaults.
start "$root/bin/sonvia" installed
sleep 5
if [ -e "$tmp/installed/.local/share/applications/sonvia.desktop" ] || [ -e "$tmp/installed/.config/mimeapps.list" ]; then
  echo "the installed program wrote a menu entry or defaults of its own"; exit 1
fi
