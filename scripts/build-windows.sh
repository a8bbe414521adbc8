#!/usr/bin/env bash
# Cross-builds velkin.exe and the dev server for Windows into build-windows/ (or $VELKIN_WINDOWS_BUILD_DIR)
# against the Qt mingw kit, makes the deployment folder build-windows/deploy/Velkin, the installer
# and the portable zip. Installs what is missing and unpacks the kit to /opt/qt6-mingw when needed.
# Environment: VELKIN_WINDOWS_KIT_DIR (default ../shared/windows-kit), VELKIN_JOBS,
# VELKIN_WINDOWS_CMAKE_ARGS (extra configure arguments), VELKIN_WINDOWS_PACKAGE=0 (no installer, no zip).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELKIN_WINDOWS_BUILD_DIR:-$root/build-windows}"
kit_dir="${VELKIN_WINDOWS_KIT_DIR:-$root/../shared/windows-kit}"
kit_archive="$kit_dir/qt6-mingw-6.4.2-x86_64-w64-mingw32.tar.xz"
kit_sha256=4a09ef5ce39d14b106b88be040f0d3c60919a74c8dcf496f301a3859fdb038fd
kit=/opt/qt6-mingw
jobs="${VELKIN_JOBS:-$(nproc)}"

"$root/scripts/install-deps.sh"

# The kit's cmake files name /opt/qt6-mingw, so it is unpacked there; a marker keeps the checksum
# of the archive it came from, so a changed archive is unpacked again.
if [ "$(cat "$kit/.velkin-kit-sha256" 2>/dev/null || true)" != "$kit_sha256" ]; then
    [ -f "$kit_archive" ] || { echo "build-windows: no Qt kit at $kit_archive" >&2; exit 1; }
    echo "build-windows: checking and unpacking $kit_archive"
    echo "$kit_sha256  $kit_archive" | sha256sum --check --quiet -
    rm -rf "$kit.unpacking"
    mkdir -p "$kit.unpacking"
    tar -C "$kit.unpacking" -xJf "$kit_archive"
    rm -rf "$kit"
    mv "$kit.unpacking/qt6-mingw" "$kit"
    rmdir "$kit.unpacking"
    echo "$kit_sha256" >"$kit/.velkin-kit-sha256"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$kit/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DVELKIN_BUILD_TESTS=OFF -DVELKIN_BUILD_BENCHMARKS=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON \
    ${VELKIN_WINDOWS_CMAKE_ARGS-${VELKIN_CMAKE_ARGS:-}}
cmake --build "$build" --parallel "$jobs" --target velkin appwrite-dev-server

bash "$root/windows/packaging/deploy.sh" "$kit" "$build" "$build/deploy/Velkin"
if [ "${VELKIN_WINDOWS_PACKAGE:-1}" != 0 ]; then
    bash "$root/windows/packaging/package.sh" "$build" "$build/deploy/Velkin"
fi
