#!/usr/bin/env bash
# Installs what is missing, builds everything, and runs every test. Exits non-zero on a failure.
# Then it builds the fuzz targets with clang and runs each for a few seconds (scripts/fuzz.sh; a
# cold fuzz build compiles only the few modules the targets read: about 7 minutes on 2 cores);
# SONVIA_TEST_FUZZ=0 leaves that out. SONVIA_TEST_ASAN=1 runs the end-to-end tests again under the
# sanitizers (see the end).
# A fresh clone builds and runs its ~1350 tests in about 15 minutes on 8 cores (compiling dominates;
# the tests take about four minutes); bench/build_time.sh measures the cold run on 2 cores.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${SONVIA_BUILD_DIR:-$root/build}
if [ "${SONVIA_TEST_FUZZ:-1}" = 1 ]; then "$root/scripts/deps.sh" --fuzz; else "$root/scripts/deps.sh"; fi
# A fresh build for the tests carries no debug info: it compiles in half the time.
# A warning fails the build, so that none comes back unseen.
# With the sanitizer run (below) the core's unit tests run under ASAN + UBSan there, so the
# ordinary build leaves out the core's UBSan-checked copy and its tests.
ubsan_copy=ON
[ "${SONVIA_TEST_ASAN:-0}" = 1 ] && ubsan_copy=OFF
# Everything but the benchmarks first; they build at the lowest priority while the tests run (the
# tests leave cores idle as they wait on the program), and a failed benchmark build fails the run.
make_build=(env SONVIA_DEBUG_INFO="${SONVIA_DEBUG_INFO:-OFF}" SONVIA_WERROR="${SONVIA_WERROR:-ON}"
  SONVIA_CORE_UBSAN_COPY="${SONVIA_CORE_UBSAN_COPY:-$ubsan_copy}" "$root/scripts/build.sh")
"${make_build[@]}" --target sonvia_without_bench
nice -n 19 "${make_build[@]}" >"$build/bench-build.log" 2>&1 &
bench_build=$!

asan=${SONVIA_ASAN_BUILD_DIR:-$root/build-asan}

cd "$build"
export QT_QPA_PLATFORM=offscreen
# A private X display and session bus for the tests that need a real window system or D-Bus.
# Every test runs behind tests/support/network_shim.c, which refuses and records in
# network-guard.log each packet bound outside loopback ("packet") and each name it kept from the
# DNS server ("lookup"); one refused packet fails the run.
guard=$build/network-guard.log
rm -f "$guard"
status=0
# The longest tests first, from the kept times when the build folder has none of its own.
"$root/scripts/test_costs.sh" "$build"
# Six tests a core (scripts/test_jobs.sh): they mostly wait.
xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
  ctest --output-on-failure --timeout 300 -j "$("$root/scripts/test_jobs.sh")" "$@" || status=$?
if [ -f "$guard" ]; then
  echo "network guard: $(grep -c '^lookup ' "$guard" || true) name lookups kept from the DNS server" >&2
  if grep -q '^packet ' "$guard"; then
    echo "network guard: packets bound outside loopback were refused:" >&2
    grep '^packet ' "$guard" | sort | uniq -c | sort -rn | head -20 >&2
    status=1
  fi
fi
if ! wait "$bench_build"; then
  tail -50 "$build/bench-build.log" >&2
  echo "the benchmarks' build failed (its whole output: $build/bench-build.log)" >&2
  status=1
fi
[ "$status" = 0 ] || exit "$status"

# The Debian package as Debian checks it (lintian, desktop-file-validate, appstreamcli).
"$root/scripts/package_check.sh" "$build"

# The fuzz build (build-fuzz/, clang, ccache): only the fuzz targets and what they link.
if [ "${SONVIA_TEST_FUZZ:-1}" = 1 ]; then
  "$root/scripts/fuzz.sh"
fi
[ "${SONVIA_TEST_ASAN:-0}" = 1 ] || exit 0

# SONVIA_TEST_ASAN=1: the end-to-end tests and the core's unit tests once more, the program and
# the tests built with the address and undefined-behaviour sanitizers (build-asan/, line tables
# only). Each report is written to build-asan/sanitizer/; any report fails the step. Qt's leaks at
# exit are not checked.
# The sanitizer build (build-asan/) comes after the other steps, not beside them: one of its
# compiles takes about 2.2 GB, and beside the tests and the fuzz build a 24 GB machine ran out of
# memory and stalled.
if [ ! -f "$asan/build.ninja" ]; then
  # The linker the build above chose.
  linker=$(sed -n "s/^SONVIA_LINKER:STRING=//p" "$build/CMakeCache.txt")
  cmake -S "$root" -B "$asan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSONVIA_ASAN=ON \
    -DSONVIA_DEBUG_INFO=OFF -DSONVIA_LINKER="$linker" >/dev/null
fi
# Built as the build above is (scripts/build.sh: its compiler cache settings).
if ! SONVIA_BUILD_DIR=$asan SONVIA_BUILD_JOB_MB=2300 "$root/scripts/build.sh" \
    --target sonvia sonvia-overlay test_app test_core >"$build/asan-build.log" 2>&1; then
  tail -50 "$build/asan-build.log" >&2
  echo "the sanitizer build failed (its whole output: $build/asan-build.log)" >&2
  exit 1
fi
reports=$asan/sanitizer
rm -rf "$reports" && mkdir -p "$reports"
cd "$asan"
status=0
"$root/scripts/test_costs.sh" "$asan"
# A test and the program it starts take about 2.5 GB together under the sanitizers.
jobs=${SONVIA_ASAN_JOBS:-$(env -u SONVIA_TEST_JOBS "$root/scripts/test_jobs.sh" 2500)}
# verify_asan_link_order=0: every test and program runs with the network shim preloaded.
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:verify_asan_link_order=0:log_path=$reports/asan" \
UBSAN_OPTIONS="print_stacktrace=1:log_path=$reports/ubsan" \
  xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
  ctest --output-on-failure --timeout 600 -j "$jobs" -L '^(e2e|core)$' || status=$?
if compgen -G "$reports/*" >/dev/null; then
  echo "sanitizer reports in $reports:" >&2
  ls "$reports" >&2
  status=1
fi
exit $status
