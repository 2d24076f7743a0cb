#!/usr/bin/env bash
# Gives a build folder's ctest the tests' times when it has none of its own yet, so that a fresh
# build starts the longest tests first instead of in the order they are listed (a unit-test shard
# of a minute listed near the end ran alone while the cores idled). The times are a whole run's on
# two cores, tests/test_times.txt ("<seconds> <test name>" a line, as bench/build_time.sh --keep
# writes them); a test not in it starts last. ctest keeps its own times after each run.
#   scripts/test_costs.sh <build folder>
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
costs=$1/Testing/Temporary/CTestCostData.txt
[ -s "$costs" ] && exit 0
mkdir -p "$(dirname "$costs")"
# ctest's own form: "<name> <runs> <average seconds>".
awk 'NF == 2 { print $2, 1, $1 }' "$root/tests/test_times.txt" >"$costs"
