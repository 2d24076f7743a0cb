#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test. Exits non-zero on a failure.
# A fresh clone builds and runs its ~1350 tests in about 15 minutes on 8 cores (compiling dominates;
# the tests take about four minutes); bench/build_time.sh measures the cold run on 2 cores.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SONVIA_BUILD_DIR:-$root/build}
"$root/scripts/deps.sh"
# A fresh build for the tests carries no debug info: it compiles in half the time.
SONVIA_DEBUG_INFO=${SONVIA_DEBUG_INFO:-OFF} "$root/scripts/build.sh"
cd "$build"
export QT_QPA_PLATFORM=offscreen
# A private X display and session bus for the tests that need a real window system or D-Bus.
exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
  ctest --output-on-failure --timeout 300 -j "$(nproc)" "$@"
