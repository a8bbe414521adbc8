#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer) and runs them
# side by side for a longer time: scripts/fuzz-long.sh [SECONDS (default 600)] [TARGET...]
# Each target's corpus grows in $VELKIN_FUZZ_BUILD_DIR/runs/<target>; crashes land in its
# artifacts folder. Prints executions, coverage, corpus size and findings per target; the exit
# status is non-zero when any target found a fault.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds="${1:-600}"
shift || true
build="${VELKIN_FUZZ_BUILD_DIR:-$root/build-fuzz}"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVELKIN_FUZZ=ON -DVELKIN_BUILD_TESTS=OFF -DVELKIN_BUILD_BENCHMARKS=OFF
cmake --build "$build" --target velkin_fuzz_targets --parallel "${VELKIN_JOBS:-$(nproc)}"

if [ $# -gt 0 ]; then
  targets=("$@")
else
  mapfile -t targets < <(sed -n '/set(VELKIN_FUZZ_TARGETS/,/)/p' "$root/fuzz/target_list.cmake" \
    | sed 's/set(VELKIN_FUZZ_TARGETS//; s/)//' | tr ' ' '\n' | sed '/^$/d')
fi

pids=()
for t in "${targets[@]}"; do
  work="$build/runs/$t"
  mkdir -p "$work"
  "$root/fuzz/run_target.sh" "$build/fuzz/fuzz_$t" "$root/tests/fuzz-corpus/$t" "$work" "$seconds" \
    >"$work/log.txt" 2>&1 &
  pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || status=1
done

printf '%-18s %12s %8s %8s %8s %s\n' target executions exec/s cov corpus findings
for t in "${targets[@]}"; do
  work="$build/runs/$t"
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log.txt" | tail -1)
  cov=$(grep -o 'cov: [0-9]*' "$work/log.txt" | tail -1 | sed 's/cov: //')
  corpus=$(find "$work/corpus" -type f | wc -l)
  findings=$(find "$work/artifacts" -type f | wc -l)
  printf '%-18s %12s %8s %8s %8s %s\n' "$t" "${runs:-?}" "${speed:-?}" "${cov:-?}" "$corpus" "$findings"
done
exit $status
