#!/usr/bin/env bash
# Installs what is missing, builds the programs and writes the Debian package (sonvia_<version>_<arch>.deb)
# into the current folder, or into the folder given as the first argument.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(realpath "${1:-.}")
"$root/scripts/deps.sh"
"$root/scripts/build.sh" --target sonvia sonvia-overlay sonvia-probeworker sonvia_icons
build=${SONVIA_BUILD_DIR:-$root/build}
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out"
rm -rf "$out/_CPack_Packages"
ls "$out"/sonvia_*.deb
