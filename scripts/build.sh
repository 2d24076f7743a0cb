#!/usr/bin/env bash
# Configures and builds Sonvia into build/ (or $SONVIA_BUILD_DIR). Extra arguments go to the build.
# SONVIA_DEBUG_INFO=OFF configures a fresh build without debug info.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SONVIA_BUILD_DIR:-$root/build}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths inside the tree are hashed relative, so other checkouts share the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
# The fastest linker present: mold, else lld, else the default.
linker=""
if command -v mold >/dev/null; then linker=mold; elif command -v ld.lld >/dev/null; then linker=lld; fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONVIA_LINKER="$linker" \
    -DSONVIA_DEBUG_INFO="${SONVIA_DEBUG_INFO:-ON}" >/dev/null
fi
cmake --build "$build" "$@"
