#!/usr/bin/env bash
# Configures and builds Velkin into build/ (or $VELKIN_BUILD_DIR). Extra arguments go to cmake --build.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELKIN_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${VELKIN_BUILD_TYPE:-RelWithDebInfo}" ${VELKIN_CMAKE_ARGS:-}
jobs="${VELKIN_JOBS:-$(nproc)}"
cmake --build "$build" --parallel "$jobs" "$@"
