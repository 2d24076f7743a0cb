#!/usr/bin/env bash
# Prints how many tests to run at a time on the cores this process may use: six per core, as
# a test spends most of its time waiting for the program's timers, its display and its servers
# (one takes 15-35 % of a core: on two cores the whole suite took 545 s at eight at a time and
# 452 s at twelve, both passing), but no more than the available memory holds at about 600 MB a
# test (the test, the program it starts and a private display). SONVIA_TEST_JOBS=<n> sets it.
#   scripts/test_jobs.sh [MB a test takes, default 600]
set -euo pipefail
if [ -n "${SONVIA_TEST_JOBS:-}" ]; then echo "$SONVIA_TEST_JOBS"; exit 0; fi
per_test=${1:-600}
cores=$(nproc)
jobs=$((6 * cores))
# On many cores the programs' own threads and displays fill them: at most four more than cores
# (38 at a time on 15 cores made load-dependent timing faults in the end-to-end tests), or twelve.
cap=$((cores + 4))
if [ "$cap" -lt 12 ]; then cap=12; fi
if [ "$jobs" -gt "$cap" ]; then jobs=$cap; fi
fit=$(awk -v mb="$per_test" '/^MemAvailable:/ { print int($2 / (mb * 1024)) }' /proc/meminfo)
if [ -n "$fit" ] && [ "$fit" -lt "$jobs" ]; then jobs=$fit; fi
if [ "$jobs" -lt 1 ]; then jobs=1; fi
echo "$jobs"
