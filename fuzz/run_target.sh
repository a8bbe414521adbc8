#!/usr/bin/env bash
# Runs one fuzz target for a while: run_target.sh BINARY SEEDS WORKDIR SECONDS [libFuzzer options...]
# New inputs go to WORKDIR/corpus (the committed seeds stay as they are), crashes to
# WORKDIR/artifacts; the exit status is libFuzzer's (non-zero when it found a fault).
set -euo pipefail
binary=$1 seeds=$2 work=$3 seconds=$4
shift 4
mkdir -p "$work/corpus" "$work/artifacts"
# Calendar dates are local: a fixed zone keeps findings reproducible.
export TZ="${TZ:-America/New_York}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
exec "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=16384 -print_final_stats=1 \
    -artifact_prefix="$work/artifacts/" "$@" "$work/corpus" "$seeds"
