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
  # images, codes, platform layers
  libqrencode-dev libgif-dev libpulse-dev libx11-dev libxcb1-dev libxcb-keysyms1-dev
  libgupnp-1.6-dev libgupnp-av-1.0-dev
  # desktop entry and scheme handler registration (file associations, "sonvia://" links)
  xdg-utils desktop-file-utils
  # the install checks: metainfo validation and the Debian package (dpkg-shlibdeps)
  appstream dpkg-dev
  # fonts
  fonts-noto-cjk
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth dbus dbus-x11 rclone gmediarender
  # the system media controls client the MPRIS tests drive
  playerctl
  # presses keys on the X server for the global hot key tests
  xdotool
  # software OpenGL under Xvfb: the video view's libmpv render context
  libgl1-mesa-dri libglx-mesa0
  apache2 apache2-utils
  # a real keyring (Secret Service) for the end-to-end account tests
  gnome-keyring
  # a compositing manager on the tests' X server (the screen mask needs one)
  xcompmgr
)
# The fuzz build (tests/fuzz, scripts/fuzz.sh) needs Debian's clang and its sanitizer runtimes;
# with --fuzz (scripts/test.sh and scripts/fuzz.sh pass it).
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev llvm)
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
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
