#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test. Extra arguments go to ctest
# (for example: -L unit, -LE windows, -R tst_sync_queue).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$root/scripts/install-deps.sh"
# Line tables are enough debug information for a failing test's backtrace, and take a fraction of
# full -g's disk and link time (VELKIN_DEBUG_INFO=full keeps -g).
export VELKIN_CMAKE_ARGS="-DVELKIN_DEBUG_INFO=${VELKIN_DEBUG_INFO:-lines} ${VELKIN_CMAKE_ARGS:-}"
"$root/scripts/build.sh"
# The QML against the C++ types it uses: any qmllint warning fails the run.
"$root/scripts/build.sh" --target all_qmllint
# The C++ files as .clang-format has them (VELKIN_CHECK_FORMAT=0 skips the check).
if [ "${VELKIN_CHECK_FORMAT:-1}" != 0 ]; then
    "$root/scripts/check-format.sh"
fi
# velkin.exe for the Wine tests (label windows_app), built once per run; without the Qt kit for
# Windows those tests report themselves skipped.
if [ -f "$root/../shared/windows-kit/qt6-mingw-6.4.2-x86_64-w64-mingw32.tar.xz" ]; then
    # zlib: the installer is made and unpacked once per run; solid LZMA takes minutes more.
    VELKIN_INSTALLER_COMPRESSION="${VELKIN_INSTALLER_COMPRESSION:-zlib}" "$root/scripts/build-windows.sh"
else
    echo "run-tests: no ../shared/windows-kit; velkin.exe is not built and its Wine tests are skipped"
fi
build="${VELKIN_BUILD_DIR:-$root/build}"
cd "$build"
export QT_QPA_PLATFORM=offscreen
ctest --output-on-failure --parallel "${VELKIN_TEST_JOBS:-$(nproc)}" "$@"
# The state and services tests once more, built with AddressSanitizer and UndefinedBehaviorSanitizer
# in build-sanitize/, which the script deletes when it is done: in a whole run only (no ctest
# arguments), and VELKIN_SANITIZED_TESTS=0 skips it.
if [ $# -eq 0 ] && [ "${VELKIN_SANITIZED_TESTS:-1}" != 0 ]; then
    "$root/scripts/run-sanitized-tests.sh" state services
fi
