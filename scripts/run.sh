#!/usr/bin/env bash
# Installs what is missing, builds, and starts Sonvia with the given media files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh"
"$root/scripts/build.sh" --target sonvia
exec "${SONVIA_BUILD_DIR:-$root/build}/src/app/sonvia" "$@"
