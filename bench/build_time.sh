#!/usr/bin/env bash
# A cold build as a fresh CI machine does it: clones the committed tree into a temporary folder,
# configures it as .ci/run's scripts/test.sh configures its ordinary build (no debug info, warnings
# are errors, no UBSan copy of the core: CI's sanitizer run checks the core; SONVIA_OPT_LEVEL and
# SONVIA_CORE_UBSAN_COPY=ON in the environment pass on to scripts/build.sh),
# builds everything with the compiler cache off, and prints the wall time, the total time of the
# build steps, the average parallelism (steps' time / wall time, from .ninja_log), the processor
# time the build took (user + system, which depends least on what else runs) and the ten longest
# steps.
#   bench/build_time.sh [options] [git revision, default HEAD]
#     --cores <n>     pin the build (and the tests) to cores 0..n-1 and build with n jobs
#                     (default: every core this process may use)
#     --cpus <list>   pin to these cores instead (taskset list, e.g. 2,3 or 4-11)
#     --jobs <n>      build with n jobs, unpinned (on a machine shared with other builds)
#     --tests         then run every test on the same cores, as scripts/test.sh runs them (the
#                     benchmarks built beside them at the lowest priority), and
#                     print their time and the total
#     --keep <dir>    keep the logs, .ninja_log, every step's time and every test's time there
# Run it on an otherwise idle machine: the figures depend on what else runs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rev=HEAD cores="" cpus="" jobs="" tests=0 keep=""
while [ $# -gt 0 ]; do
  case $1 in
    --cores) cores=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --jobs) jobs=$2; shift 2 ;;
    --tests) tests=1; shift ;;
    --keep) keep=$2; shift 2 ;;
    -h|--help) sed -n '2,19p' "$0"; exit 0 ;;
    -*) echo "unknown option $1 (see --help)" >&2; exit 2 ;;
    *) rev=$1; shift ;;
  esac
done
if [ -n "$cores" ]; then
  [[ $cores =~ ^[1-9][0-9]*$ ]] || { echo "--cores needs a positive number" >&2; exit 2; }
  cpus=0-$((cores - 1))
fi
pin=()
if [ -n "$cpus" ]; then pin=(taskset -c "$cpus"); fi
# The build's job count: the cores it may use.
if [ -z "$jobs" ]; then jobs=$("${pin[@]}" nproc); fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
git clone -q "$root" "$work/src"
git -C "$work/src" checkout -q "$rev"
"$root/scripts/deps.sh" >/dev/null
export CCACHE_DISABLE=1
export SONVIA_CORE_UBSAN_COPY=${SONVIA_CORE_UBSAN_COPY:-OFF}
load=$(cut -d' ' -f1-3 /proc/loadavg)
start=$(date +%s.%N)
make_build=(env SONVIA_BUILD_DIR="$work/build" SONVIA_DEBUG_INFO=OFF SONVIA_WERROR=ON
  "$work/src/scripts/build.sh" -j "$jobs")
# With the tests, as scripts/test.sh does: everything but the benchmarks, then the benchmarks at
# the lowest priority beside the tests.
first=()
if [ "$tests" = 1 ]; then first=(--target sonvia_without_bench); fi
# GNU time's user + system time of the build covers every compiler and linker it ran.
/usr/bin/time -o "$work/cpu.txt" -f '%U %S' "${pin[@]}" "${make_build[@]}" "${first[@]}" >"$work/build.log" 2>&1 \
  || { tail -50 "$work/build.log"; exit 1; }
built=$(date +%s.%N)

status=0
if [ "$tests" = 1 ]; then
  /usr/bin/time -o "$work/bench-cpu.txt" -f '%U %S' "${pin[@]}" nice -n 19 "${make_build[@]}" \
    >"$work/bench-build.log" 2>&1 &
  bench_build=$!
  cd "$work/build"
  test_jobs=$("${pin[@]}" "$work/src/scripts/test_jobs.sh")
  "$work/src/scripts/test_costs.sh" "$work/build"
  # As for the build: user + system time of the tests and every program and display they start.
  /usr/bin/time -o "$work/test-cpu.txt" -f '%U %S' "${pin[@]}" \
    xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
    ctest --output-on-failure --timeout 300 -j "$test_jobs" >"$work/test.log" 2>&1 || status=$?
  wait "$bench_build" || { tail -50 "$work/bench-build.log"; exit 1; }
  # The benchmarks' processor time counts as the build's.
  read -r buser bsys < <(tail -1 "$work/bench-cpu.txt")
  read -r user sys <"$work/cpu.txt"
  echo "$user + $buser $sys + $bsys" | awk '{ printf "%.2f %.2f\n", $1 + $3, $4 + $6 }' >"$work/cpu.txt"
  cd "$root"
fi
done=$(date +%s.%N)

# .ninja_log (v5): start end mtime output command-hash, in ms; a step with several outputs has a
# line for each, with the same times and hash.
steps=$work/steps.txt
awk '!/^#/ && !seen[$1 " " $2 " " $5]++ {printf "%.1f %s\n", ($2 - $1) / 1000, $4}' \
  "$work/build/.ninja_log" | sort -rn >"$steps"
echo "revision $(git -C "$work/src" rev-parse --short HEAD), cores ${cpus:-all} ($jobs build jobs)," \
  "load average before $load, at the end $(cut -d' ' -f1-3 /proc/loadavg)"
read -r user sys <"$work/cpu.txt"
awk -v start="$start" -v built="$built" -v user="$user" -v sys="$sys" -v benches="$tests" '
  BEGIN { wall = built - start }
  { total += $1; n++ }
  END {
    printf "cold build (no compiler cache): %dm%04.1fs wall\n", int(wall / 60), wall - 60 * int(wall / 60)
    if (benches) printf "  (all but the benchmarks, which build beside the tests: their steps and processor time count below)\n"
    if (benches) printf "build steps: %d, total step time %.0fs (parallelism: measure without --tests)\n", n, total
    else printf "build steps: %d, total step time %.0fs, average parallelism %.1f\n", n, total, total / wall
    printf "processor time of the build: %.0fs (user %.0fs, system %.0fs)\n", user + sys, user, sys
  }' "$steps"
echo "ten longest steps (s):"
head -10 "$steps" | sed 's/^/  /'
if [ "$tests" = 1 ]; then
  echo "tests ($test_jobs at a time): $(grep -m1 'tests passed' "$work/test.log" || echo 'see the test log')"
  awk -v start="$start" -v built="$built" -v done="$done" 'BEGIN {
    t = done - built; a = done - start
    printf "tests: %dm%02ds\nbuild + tests: %dm%02ds\n", t / 60, t % 60, a / 60, a % 60 }'
  # The processor time of build and tests over the cores: what the run takes at the least on
  # these cores with nothing else running, whatever the load was. GNU time writes its figures on
  # the last line (a failed run's exit status comes first).
  read -r tuser tsys < <(tail -1 "$work/test-cpu.txt")
  awk -v u="$user" -v s="$sys" -v tu="$tuser" -v ts="$tsys" -v n="$("${pin[@]}" nproc)" 'BEGIN {
    b = u + s; t = tu + ts; f = (b + t) / n
    printf "processor time of the tests: %.0fs; build + tests over %d cores: %dm%02ds\n", t, n, f / 60, f % 60 }'
  if [ "$status" != 0 ]; then grep -E '^\s+[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Subprocess aborted)' "$work/test.log" | head -20 || true; fi
fi
if [ -n "$keep" ]; then
  mkdir -p "$keep"
  cp "$work/build.log" "$work/cpu.txt" "$steps" "$keep/"
  if [ "$tests" = 1 ]; then cp "$work/test-cpu.txt" "$keep/"; fi
  cp "$work/build/.ninja_log" "$keep/ninja_log"
  if [ "$tests" = 1 ]; then
    cp "$work/test.log" "$keep/"
    # ctest lines: "  12/340 Test  #12: name ......   Passed   3.21 sec"
    grep -E ' Test +#[0-9]+: ' "$work/test.log" \
      | sed -E 's/^.*Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/' | sort -rn >"$keep/test-times.txt" || true
  fi
fi
exit $status
