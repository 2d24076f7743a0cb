#!/usr/bin/env bash
# Installs every Debian 12 package that building, running and testing Sonvia needs.
# Idempotent: quiet when everything is present; runs apt-get update only when something is missing.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git curl lld mold
  # Qt 6 and coroutines
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-httpserver-dev qt6-websockets-dev
  libqt6opengl6-dev libgl-dev qcoro-qt6-dev
  # playback and media
  libmpv-dev ffmpeg
  # the probe worker reads media information in-process
  libavformat-dev libavcodec-dev libavutil-dev
  # storage, crypto, text
  libsqlitecpp-dev libsqlite3-dev libssl-dev libopencc-dev opencc libtag1-dev
  qtkeychain-qt6-dev unicode-data
  # function names in the stack traces of the fatal error screen
  libdw-dev
  # images, codes, platform layers
  libqrencode-dev libgif-dev libpulse-dev libx11-dev libxcb1-dev libxcb-keysyms1-dev libxcb-render0-dev
  libxcb-shape0-dev libxcb-xfixes0-dev
  libgupnp-1.6-dev libgupnp-av-1.0-dev
  # desktop entry and scheme handler registration (file associations, "sonvia://" links)
  xdg-utils desktop-file-utils
  # the install checks: metainfo validation and the Debian package (dpkg-shlibdeps, lintian)
  appstream dpkg-dev lintian
  # fonts
  fonts-noto-cjk qt6-translations-l10n
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libpng-dev xvfb xauth dbus dbus-x11 rclone gmediarender
  # the system media controls client the MPRIS tests drive
  playerctl
  # presses keys on the X server for the global hot key tests
  xdotool
  # software OpenGL under Xvfb: the video view's libmpv render context
  libgl1-mesa-dri libglx-mesa0
  apache2 apache2-utils
  # a real keyring (Secret Service) for the end-to-end account tests
  gnome-keyring
  # the tests' desktop: a reparenting window manager, a compositing manager and a system tray
  # (XEmbed) on each test's X server
  openbox xcompmgr trayer
  # keeps every core busy beside the suite (its runs under load)
  stress-ng
)
# The fuzz build (tests/fuzz, scripts/fuzz.sh) needs Debian's clang and its sanitizer runtimes;
# with --fuzz (scripts/test.sh and scripts/fuzz.sh pass it).
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev llvm)
fi
# The programs the benches compare with (bench/README.md), with --bench; neither the build nor
# the tests need them. Their services must not start: the benches run them on loopback only.
bench_services=()
if [ "${1:-}" = "--bench" ]; then
  # Every player of bench/compare plays to a PulseAudio null sink the bench starts; clrc (an
  # LRC parser) comes from npm.
  packages+=(mpv strawberry mpd nginx pulseaudio pulseaudio-utils util-linux)
  # perf, to see where a row's time goes.
  packages+=(linux-perf)
  # A node from elsewhere brings its own npm (Debian's npm conflicts with it).
  command -v npm >/dev/null || packages+=(nodejs npm)
  bench_services=(nginx.service mpd.service mpd.socket pulseaudio.service pulseaudio.socket)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "deps: installing ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
  # While installing the bench programs, no package may start a service (exit 101: "not allowed").
  policy=/usr/sbin/policy-rc.d
  if ((${#bench_services[@]})) && [ ! -e "$policy" ]; then
    printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
    $SUDO chmod 755 "$policy"
    trap '$SUDO rm -f "$policy"' EXIT
  fi
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if [ "${1:-}" = "--bench" ] && ! npm ls -g clrc >/dev/null 2>&1; then
  npm install -g --silent clrc >/dev/null
fi
# Services a package enabled stay off: the benches start their own, bound to 127.0.0.1.
if ((${#bench_services[@]})) && [ -d /run/systemd/system ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  $SUDO systemctl disable --now "${bench_services[@]}" >/dev/null 2>&1 || true
fi
