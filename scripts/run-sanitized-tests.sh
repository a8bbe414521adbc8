#!/usr/bin/env bash
# Builds the tests of some areas with AddressSanitizer and UndefinedBehaviorSanitizer
# (VELKIN_SANITIZE) in a build folder of their own and runs them. Only the targets those tests
# need are built, which keeps the second build short. Arguments: the areas (ctest labels);
# default: state services.
# The folder is deleted when the run ends, passed or failed (CI has little disk);
# VELKIN_SANITIZE_KEEP_BUILD=1 keeps it for the next run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELKIN_SANITIZE_BUILD_DIR:-$root/build-sanitize}"
labels=("$@")
[ ${#labels[@]} -gt 0 ] || labels=(state services)
regex="^($(IFS='|'; echo "${labels[*]}"))\$"

if [ "${VELKIN_SANITIZE_KEEP_BUILD:-0}" = 0 ]; then
    # Only a folder this script configures is removed, never another build.
    remove_build() {
        if [ -f "$build/CMakeCache.txt" ] && grep -q '^VELKIN_SANITIZE:BOOL=ON$' "$build/CMakeCache.txt"; then
            rm -rf "$build"
        fi
    }
    trap remove_build EXIT
fi

# Line tables are enough for the sanitizers' backtraces, and much smaller than full -g. No
# precompiled headers: without them the folder peaks at about 1.3 GB instead of 2.8, and building
# these thirty programs is hardly slower (about 6 minutes at 4 jobs either way).
# VELKIN_CMAKE_ARGS, coming later, can still change both.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELKIN_SANITIZE=ON \
    -DVELKIN_BUILD_BENCHMARKS=OFF -DVELKIN_DEBUG_INFO=lines -DVELKIN_PRECOMPILED_HEADERS=OFF \
    ${VELKIN_CMAKE_ARGS:-} >/dev/null
# The test executables of those labels, plus the dev server the integration tests start.
mapfile -t tests < <(cd "$build" && ctest -N -L "$regex" | sed -n 's/^ *Test *#[0-9]*: //p')
[ ${#tests[@]} -gt 0 ] || { echo "run-sanitized-tests: no tests labelled ${labels[*]}" >&2; exit 1; }
cmake --build "$build" --parallel "${VELKIN_JOBS:-$(nproc)}" --target "${tests[@]}" appwrite-dev-server

cd "$build"
export QT_QPA_PLATFORM=offscreen
# Leaks are reported too; a report fails the test like any other sanitizer finding.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --output-on-failure --parallel "${VELKIN_TEST_JOBS:-$(nproc)}" -L "$regex"
