#!/usr/bin/env bash
# Prints how many compile jobs to run at a time: one per core and two more, but no more than the
# available memory holds at the given size of one compile (GCC keeps up to about 1 GB of garbage
# before its first collection: a unity unit of the usual build takes 0.7-1.1 GB, one of the
# sanitizer build about 2.2 GB). A machine short of memory evicts its page cache and stalls
# instead of failing. SONVIA_BUILD_JOBS=<n> sets it.
#   scripts/build_jobs.sh [MB a compile takes, default 1200]
set -euo pipefail
if [ -n "${SONVIA_BUILD_JOBS:-}" ]; then echo "$SONVIA_BUILD_JOBS"; exit 0; fi
per_job=${1:-1200}
jobs=$(($(nproc) + 2))
fit=$(awk -v mb="$per_job" '/^MemAvailable:/ { print int($2 / (mb * 1024)) }' /proc/meminfo)
if [ -n "$fit" ] && [ "$fit" -lt "$jobs" ]; then jobs=$fit; fi
if [ "$jobs" -lt 1 ]; then jobs=1; fi
echo "$jobs"
