#!/usr/bin/env bash
# Cold build and whole test run on two cores, as a fresh CI machine would do them: clones the
# committed tree into a temp folder, builds it with the compiler cache off and every job pinned to
# cores 0 and 1, runs every test on the same cores, and prints the times. The CPU time (user +
# system) is the figure to compare when the machine is busy with other work.
#   bench/build_time.sh [git revision, default HEAD]     SONVIA_BENCH_CPUS=2,3 pins other cores
#   SONVIA_BENCH_KEEP=<folder> keeps the build and test logs, every test's time (slowest first) and
#   the 20 slowest build steps there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rev=${1:-HEAD}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/src"
git -C "$work/src" checkout -q "$rev"
"$root/scripts/deps.sh"
export CCACHE_DISABLE=1
# Configured as scripts/test.sh configures a fresh build.
export SONVIA_DEBUG_INFO=OFF
cpus=${SONVIA_BENCH_CPUS:-0,1}
TIMEFORMAT='%U %S'
start=$(date +%s)
{ time taskset -c "$cpus" env SONVIA_BUILD_DIR="$work/build" "$work/src/scripts/build.sh" -j 2 >"$work/build.log" 2>&1 \
  || { tail -50 "$work/build.log"; exit 1; } ; } 2>"$work/build.cpu"
built=$(date +%s)
cd "$work/build"
status=0
# As many tests at a time as the revision's test script runs on these cores (2 before it had
# scripts/test_jobs.sh).
jobs=2
if [ -x "$work/src/scripts/test_jobs.sh" ]; then jobs=$(taskset -c "$cpus" "$work/src/scripts/test_jobs.sh"); fi
taskset -c "$cpus" xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
  ctest --timeout 300 -j "$jobs" >"$work/test.log" 2>&1 || status=$?
done=$(date +%s)
tail -3 "$work/test.log"
steps=$(grep -c '' "$work/build.log" || true)
awk '{printf "build CPU time (user+system): %.0fs\n", $1 + $2}' "$work/build.cpu"
printf 'revision %s\ntests at a time: %s\ncold build (2 cores, no cache): %dm%02ds (%s log lines)\ntests (2 cores): %dm%02ds\ntotal: %dm%02ds\n' \
  "$(git -C "$work/src" rev-parse --short HEAD)" "$jobs" $(((built-start)/60)) $(((built-start)%60)) "$steps" \
  $(((done-built)/60)) $(((done-built)%60)) $(((done-start)/60)) $(((done-start)%60))
keep=${SONVIA_BENCH_KEEP:-}
if [ -n "$keep" ]; then
  mkdir -p "$keep"
  cp "$work/build.log" "$work/test.log" "$keep/"
  # ctest lines: "  12/340 Test  #12: name ......   Passed   3.21 sec"
  grep -E ' Test +#[0-9]+: ' "$work/test.log" \
    | sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' | sort -rn >"$keep/test-times.txt" || true
  # .ninja_log: start end mtime output hash (ms); a step with several outputs is listed once.
  awk '!/^#/ && !seen[$5]++ {printf "%.1f %s\n", ($2 - $1) / 1000, $4}' "$work/build/.ninja_log" \
    | sort -rn >"$keep/build-steps.txt"
  head -20 "$keep/build-steps.txt" >"$keep/build-slowest.txt"
  cp "$work/build/.ninja_log" "$keep/ninja_log"
fi
exit $status
