#!/usr/bin/env bash
# Configures and builds Sonvia into build/ (or $SONVIA_BUILD_DIR). Extra arguments go to the build.
# SONVIA_DEBUG_INFO=OFF configures a fresh build without debug info; SONVIA_WERROR=ON one that
# fails on any compiler warning (GCC); SONVIA_OPT_LEVEL=1 one whose program compiles at -O1
# (see CMakeLists.txt); SONVIA_CORE_UBSAN_COPY=OFF one without the core's sanitizer-checked copy and its
# tests (where the sanitizer build runs them). Without a -j among the arguments it runs as many
# jobs as scripts/build_jobs.sh says (SONVIA_BUILD_JOB_MB: the memory one compile takes).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SONVIA_BUILD_DIR:-$root/build}
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
# Paths inside the tree are hashed relative, so other checkouts share the cache.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
# A fast linker: lld, else mold, else the default. lld first: mold 1.10 (Debian 12) can write a
# broken RELRO segment that the loader refuses ("cannot apply additional memory protection").
linker=""
if command -v ld.lld >/dev/null; then linker=lld; elif command -v mold >/dev/null; then linker=mold; fi
# Source bytes per unity unit: about 90 kB on ten cores or more, so that the longest unit stays
# short next to the whole build. On fewer cores the build lasts its total work over the cores, and
# larger units do less work in all (a module of 400 kB in one unit takes a fifth less than in
# four): 900 kB over the cores, at most 450 kB. SONVIA_UNITY_BYTES=<n> sets it.
unity=$(( 900000 / $(nproc) ))
if [ "$unity" -lt 90000 ]; then unity=90000; elif [ "$unity" -gt 450000 ]; then unity=450000; fi
unity=${SONVIA_UNITY_BYTES:-$unity}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONVIA_LINKER="$linker" \
    -DSONVIA_DEBUG_INFO="${SONVIA_DEBUG_INFO:-ON}" -DSONVIA_WERROR="${SONVIA_WERROR:-OFF}" \
    -DSONVIA_UNITY_BYTES="$unity" -DSONVIA_OPT_LEVEL="${SONVIA_OPT_LEVEL:-}" \
    -DSONVIA_CORE_UBSAN_COPY="${SONVIA_CORE_UBSAN_COPY:-ON}" >/dev/null
fi
jobs=()
case " $* " in
  *" -j"*) ;;
  *) jobs=(-j "$("$root/scripts/build_jobs.sh" "${SONVIA_BUILD_JOB_MB:-1200}")") ;;
esac
cmake --build "$build" "${jobs[@]}" "$@"
