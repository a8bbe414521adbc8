#!/usr/bin/env bash
# Installs what is missing, builds and starts the Velkin app.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" --target velkin
build="${VELKIN_BUILD_DIR:-$root/build}"
exec "$build/src/velkin" "$@"
