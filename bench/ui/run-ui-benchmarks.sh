#!/usr/bin/env bash
# The UI benchmarks under Xvfb, with their figures printed at the end:
#  - start-up: process start to the first frame of a bare Qt Quick Controls window, of the sign-in
#    screen, and of the home shell restored from an offline cache of 10,000 tasks; resident memory
#    at idle. Median of $VELKIN_BENCH_RUNS (5) runs, after one warm-up run of each case.
#    Xvfb has no direct rendering, so the app draws with Qt Quick's software renderer while a bare
#    window gets Qt's default, OpenGL on Mesa's software rasterizer. Both windows are also measured
#    with the other one's renderer (QT_QUICK_BACKEND=software, QSG_RHI_BACKEND=opengl).
#  - the real velkin binary started the same way: resident memory at idle (median).
#  - frame times of the task list pane with 10,000 tasks: scrolling and typing into quick add.
# Builds the programs first. The backend points at a closed loopback port, so the session check
# fails at once as "offline" and a cached workspace stays; nothing leaves the machine.
#   VELKIN_BUILD_DIR=... bash bench/ui/run-ui-benchmarks.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${VELKIN_BUILD_DIR:-$here/build}"
runs="${VELKIN_BENCH_RUNS:-5}"
tasks=10000
bin="$build/bench/ui"

if [[ "${VELKIN_SKIP_BUILD:-0}" != 1 ]]; then
    cmake -S "$here" -B "$build" -G Ninja >/dev/null
    ninja -C "$build" -j"${VELKIN_JOBS:-4}" velkin ui_cache_writer ui_launch ui_startup_probe ui_bare_window \
        ui_frame_bench
fi

work="$(mktemp -d /tmp/velkin-uibench.XXXXXX)"
xvfb_pid=""
cleanup() {
    if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# Our own X server; -displayfd tells which display it took.
Xvfb -displayfd 4 -screen 0 1920x1080x24 -nolisten tcp 4>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
export DISPLAY=":$(head -n1 "$work/display")"
mkdir -p "$work/runtime" "$work/cache"
chmod 700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/cache"
export VELKIN_APPWRITE_ENDPOINT="http://127.0.0.1:9/v1"
export TZ="${TZ:-America/New_York}"

# The cache document once; each run gets a fresh copy (the app rewrites it when it quits).
"$bin/ui_cache_writer" "$work/cache-source/Velkin" "$tasks" 4 >/dev/null
cache_bytes=$(stat -c %s "$work/cache-source/Velkin/velkin_offline_cache_v1.json")

fresh_data() { # $1: signin|home -> prints an XDG_DATA_HOME for one run
    local dir
    dir="$(mktemp -d "$work/data.XXXXXX")"
    if [[ "$1" == home ]]; then cp -r "$work/cache-source/Velkin" "$dir/Velkin"; fi
    echo "$dir"
}

median() {
    sort -n | awk '{ v[NR] = $1 }
        END { if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2];
              else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p"; }

probe_once() { # $1: bare|signin|home[-software|-opengl] -> one ui_startup line
    local data screen="${1%%-*}" renderer=()
    data="$(fresh_data "$screen")"
    case "$1" in
        *-software) renderer=(QT_QUICK_BACKEND=software) ;;
        *-opengl) renderer=(QSG_RHI_BACKEND=opengl) ;;
    esac
    if [[ "$screen" == bare ]]; then
        env "${renderer[@]}" XDG_DATA_HOME="$data" "$bin/ui_launch" "$bin/ui_bare_window" 2>/dev/null |
            grep '^ui_startup'
    else
        env "${renderer[@]}" XDG_DATA_HOME="$data" VELKIN_BENCH_EXPECT="$screen" "$bin/ui_launch" \
            "$bin/ui_startup_probe" 2>/dev/null | grep '^ui_startup'
    fi
}

# The real binary: waits for its window, lets it idle, reads VmRSS, ends it.
velkin_rss_once() { # $1: signin|home -> kB
    local data pid rss
    data="$(fresh_data "$1")"
    XDG_DATA_HOME="$data" "$build/src/velkin" >/dev/null 2>&1 &
    pid=$!
    timeout 20 xdotool search --sync --limit 1 --pid "$pid" --name '^Velkin$' >/dev/null 2>&1 || true
    sleep 4
    rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || echo -1)
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    echo "$rss"
}

echo "== renderer"
XDG_DATA_HOME="$(fresh_data bare)" QSG_INFO=1 "$bin/ui_launch" "$bin/ui_bare_window" 2>&1 >/dev/null |
    grep -E 'render loop|backend|RENDERER' | sed 's/^qt\.[a-z.]*: /  /' || true

declare -A first target rss restored idle
for kind in bare signin home bare-software signin-opengl home-opengl; do
    probe_once "$kind" >/dev/null || true # warm-up
    : >"$work/$kind.txt"
    for _ in $(seq "$runs"); do
        probe_once "$kind" | tee -a "$work/$kind.txt" | sed 's/^/  /'
    done
    first[$kind]=$(field first_frame_ms <"$work/$kind.txt" | median)
    target[$kind]=$(field target_frame_ms <"$work/$kind.txt" | median)
    rss[$kind]=$(field rss_idle_kb <"$work/$kind.txt" | median)
    restored[$kind]=$(field workspace_restored_ms <"$work/$kind.txt" | median)
    idle[$kind]=$(field idle_frames <"$work/$kind.txt" | median)
done

echo "== real velkin binary, resident memory at idle (4 s after the window appeared)"
declare -A real_rss
for kind in signin home; do
    : >"$work/real-$kind.txt"
    for _ in $(seq "$runs"); do velkin_rss_once "$kind" >>"$work/real-$kind.txt"; done
    real_rss[$kind]=$(median <"$work/real-$kind.txt")
    echo "  $kind: $(tr '\n' ' ' <"$work/real-$kind.txt")kB"
done

echo "== frame times, task list pane with $tasks tasks (1280 x 720)"
"$bin/ui_frame_bench" "$tasks" 2>/dev/null | grep '^ui_frames' | sed 's/^ui_frames /  /'

mb() { awk -v k="$1" 'BEGIN { if (k < 0 || k == "n/a") print "n/a"; else printf "%.1f MB", k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "n/a" }'; }
echo
echo "== start-up summary (median of $runs; cache of $tasks tasks, $cache_bytes bytes)"
echo "  as started (the bare window on OpenGL, the app on the software renderer it picks here):"
printf '  %-46s %8s ms   idle RSS %s\n' "bare Qt Quick Controls window, first frame" "${target[bare]}" \
    "$(mb "${rss[bare]}")"
printf '  %-46s %8s ms   idle RSS %s (velkin binary %s)\n' "sign-in screen, first frame" "${target[signin]}" \
    "$(mb "${rss[signin]}")" "$(mb "${real_rss[signin]}")"
printf '  %-46s %8s ms   (first frame of any screen at %s ms, the workspace restored at %s ms)\n' \
    "home shell restored from the cache, first frame" "${target[home]}" "${first[home]}" "${restored[home]}"
printf '  %-46s %8s      idle RSS %s (velkin binary %s)\n' "" "" "$(mb "${rss[home]}")" \
    "$(mb "${real_rss[home]}")"
echo "  the same renderer for both:"
printf '  %-46s %8s ms   idle RSS %s\n' "software: bare window" "${target[bare-software]}" \
    "$(mb "${rss[bare-software]}")"
printf '  %-46s %8s ms   sign-in / bare = %s\n' "software: sign-in screen" "${target[signin]}" \
    "$(ratio "${target[signin]}" "${target[bare-software]}")"
printf '  %-46s %8s ms   idle RSS %s; sign-in / bare = %s\n' "OpenGL: sign-in screen" "${target[signin-opengl]}" \
    "$(mb "${rss[signin-opengl]}")" "$(ratio "${target[signin-opengl]}" "${target[bare]}")"
printf '  %-46s %8s ms   idle RSS %s\n' "OpenGL: home shell" "${target[home-opengl]}" "$(mb "${rss[home-opengl]}")"
echo "  frames drawn in 1.5 s of idle: bare ${idle[bare]}, sign-in ${idle[signin]}, home shell ${idle[home]}"
echo "  targets: sign-in / bare = $(ratio "${target[signin]}" "${target[bare]}") (target <= 1.3); home shell" \
    "${target[home]} ms (target <= 250); idle RSS with $tasks tasks $(mb "${real_rss[home]}") (target <= 150 MB)"
