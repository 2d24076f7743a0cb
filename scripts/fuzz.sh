#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz/fuzz_*.cpp) with Debian's clang into build-fuzz/ (or
# $SONVIA_FUZZ_BUILD_DIR) and runs each for a few seconds ($SONVIA_FUZZ_SECONDS, default 5) over
# its seed inputs. Only the fuzz targets and what they link are built; ccache is shared with the
# usual build. A crash, a sanitizer report or a failed build fails the script.
#   scripts/fuzz.sh                 all targets
#   scripts/fuzz.sh lrc media_src   the named targets
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SONVIA_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${SONVIA_FUZZ_SECONDS:-5}
"$root/scripts/deps.sh" --fuzz
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DSONVIA_BUILD_FUZZ=ON -DSONVIA_DEBUG_INFO=OFF -DSONVIA_LINKER=lld >/dev/null
fi
names=("$@")
if ((${#names[@]} == 0)); then
  for src in "$root"/tests/fuzz/fuzz_*.cpp; do
    n=$(basename "$src" .cpp)
    names+=("${n#fuzz_}")
  done
fi
targets=()
for n in "${names[@]}"; do targets+=("fuzz_$n"); done
# clang with the sanitizers: about 1.5 GB a compile.
cmake --build "$build" -j "$("$root/scripts/build_jobs.sh" 1500)" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
for n in "${names[@]}"; do
  mkdir -p "$work/$n"
  dirs=("$work/$n")
  [ -d "$root/tests/fuzz/corpus/$n" ] && dirs+=("$root/tests/fuzz/corpus/$n")
  # New inputs go to the scratch folder; the seed folder is only read.
  if "$build/tests/fuzz/fuzz_$n" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$work/$n-" "${dirs[@]}" >"$work/$n.log" 2>&1; then
    echo "fuzz $n: ok ($(grep -o 'stat::number_of_executed_units: [0-9]*' "$work/$n.log" | grep -o '[0-9]*$' || echo '?') runs)"
  else
    echo "fuzz $n: FAILED" >&2
    tail -n 40 "$work/$n.log" >&2
    status=1
  fi
done
exit $status
