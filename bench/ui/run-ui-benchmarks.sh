#!/usr/bin/env bash
# The UI benchmarks under Xvfb, with their figures printed at the end:
#  - start-up: process start to the first frame of a bare Qt Quick Controls window, of the sign-in
#    screen, and of the home shell restored from an offline cache of 10,000 and of 100,000 tasks;
#    resident memory at idle. Median of $VELKIN_BENCH_RUNS (5) runs, after one warm-up run of each
#    case. Ratios compare like with like: the app and the bare window on the same renderer. Xvfb
#    has no direct rendering, so the app's default here is Qt Quick's software renderer (what it
#    picks for itself); OpenGL (Mesa's software rasterizer) is measured for both as well.
#  - the real velkin binary started the same way: resident memory at idle (median).
#  - input to frame in the app as users start it (ui_input_bench), at 10,000 and 100,000 tasks:
#    search keys, list clicks, ticking, quick add, opening a task; then the CPU time, frames and
#    wake-ups of 30 s at rest, offline (the backend unreachable); then 30 s at rest signed in
#    against the dev server on loopback (its rows the cache's, the realtime connection up).
#  - frame times of the task list pane: scrolling and typing into quick add.
# Builds the programs first. The backend points at a closed loopback port, so the session check
# fails at once as "offline" and a cached workspace stays; the signed-in rest talks to a dev server
# of its own on loopback. Nothing leaves the machine.
#   VELKIN_BUILD_DIR=... bash bench/ui/run-ui-benchmarks.sh
# VELKIN_BASELINE_BUILD_DIR=... also runs the start-up, input and idle cases with the programs of
# another build, interleaved run by run with this one, so before and after share the machine's load.
# VELKIN_BENCH_TASKS="10000 100000" chooses the workspace sizes, VELKIN_BENCH_PARTS="startup rss input
# online frames" the parts run (all by default), VELKIN_BENCH_RENDERERS="software opengl" the renderers
# of the start-up part.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${VELKIN_BUILD_DIR:-$here/build}"
baseline="${VELKIN_BASELINE_BUILD_DIR:-}"
runs="${VELKIN_BENCH_RUNS:-5}"
sizes="${VELKIN_BENCH_TASKS:-10000 100000}"
idle_s="${VELKIN_BENCH_IDLE_S:-30}"
parts=" ${VELKIN_BENCH_PARTS:-startup rss input online frames} "
renderers=" ${VELKIN_BENCH_RENDERERS:-software opengl} "
wants() { [[ "$parts" == *" $1 "* ]]; }
builds=(now)
declare -A bin_of=([now]="$build/bench/ui")
if [[ -n "$baseline" ]]; then
    builds=(before now)
    bin_of[before]="$baseline/bench/ui"
fi

if [[ "${VELKIN_SKIP_BUILD:-0}" != 1 ]]; then
    cmake -S "$here" -B "$build" -G Ninja >/dev/null
    ninja -C "$build" -j"${VELKIN_JOBS:-4}" velkin ui_cache_writer ui_launch ui_startup_probe ui_bare_window \
        ui_frame_bench ui_input_bench ui_server_seeder appwrite-dev-server
fi
bin="$build/bench/ui"

server_pid=""
bench_cleanup() { if [[ -n "$server_pid" ]]; then kill "$server_pid" 2>/dev/null || true; fi; }
source "$here/bench/ui/bench-session.sh"
bench_session_start velkin-uibench

# The cache documents once; each run gets a fresh copy (the app rewrites it when it quits).
declare -A cache_bytes
for n in $sizes; do
    "$bin/ui_cache_writer" "$work/cache-$n/Velkin" "$n" 4 >/dev/null
    cache_bytes[$n]=$(stat -c %s "$work/cache-$n/Velkin/velkin_offline_cache_v1.json")
done

fresh_data() { # $1: signin|<task count> -> prints an XDG_DATA_HOME for one run
    local dir
    dir="$(mktemp -d "$work/data.XXXXXX")"
    if [[ "$1" != signin && "$1" != bare ]]; then cp -r "$work/cache-$1/Velkin" "$dir/Velkin"; fi
    echo "$dir"
}

median() {
    sort -n | awk '{ v[NR] = $1 }
        END { if (NR == 0) print "n/a"; else if (NR % 2) print v[(NR + 1) / 2];
              else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
field() { sed -n "s/.* $1=\([^ ]*\).*/\1/p"; }

probe_once() { # $1: build, $2: bare|signin|home<count> with -software|-opengl -> one ui_startup line
    local data screen="${2%%-*}" renderer=() b="${bin_of[$1]}" size
    size="${screen#home}"
    data="$(fresh_data "${size:-$screen}")"
    case "$2" in
        *-software) renderer=(QT_QUICK_BACKEND=software) ;;
        *-opengl) renderer=(QSG_RHI_BACKEND=opengl) ;;
    esac
    if [[ "$screen" == bare ]]; then
        env "${renderer[@]}" XDG_DATA_HOME="$data" "$b/ui_launch" "$b/ui_bare_window" 2>/dev/null | grep '^ui_startup'
    else
        env "${renderer[@]}" XDG_DATA_HOME="$data" VELKIN_BENCH_EXPECT="${screen%%[0-9]*}" "$b/ui_launch" \
            "$b/ui_startup_probe" 2>/dev/null | grep '^ui_startup'
    fi
}

# The real binary: waits for its window, lets it idle, reads VmRSS, ends it.
velkin_rss_once() { # $1: signin|<task count> -> kB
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
echo "  the app here: $(XDG_DATA_HOME="$(fresh_data bare)" VELKIN_BENCH_EXPECT=signin "$bin/ui_launch" \
    "$bin/ui_startup_probe" 2>&1 >/dev/null | grep -o 'drawing with [^(]*' | head -n1 || echo "its default")"
uptime

# Start-up: the app on its default renderer here (software, as it picks for itself without direct
# rendering) against the bare window on the same one; and both on OpenGL.
start_cases=""
if wants startup && [[ "$renderers" == *" software "* ]]; then
    start_cases+=" bare-software signin"
    for n in $sizes; do start_cases+=" home$n"; done
fi
if wants startup && [[ "$renderers" == *" opengl "* ]]; then
    start_cases+=" bare-opengl signin-opengl"
    for n in $sizes; do start_cases+=" home$n-opengl"; done
fi
declare -A first target rss restored idle real_rss
for kind in $start_cases; do
    for b in "${builds[@]}"; do probe_once "$b" "$kind" >/dev/null || true; done # warm-up
    for b in "${builds[@]}"; do : >"$work/$b-$kind.txt"; done
    for _ in $(seq "$runs"); do
        for b in "${builds[@]}"; do
            probe_once "$b" "$kind" | tee -a "$work/$b-$kind.txt" | sed "s/^/  [$b] /"
        done
    done
    for b in "${builds[@]}"; do
        first[$b-$kind]=$(field first_frame_ms <"$work/$b-$kind.txt" | median)
        target[$b-$kind]=$(field target_frame_ms <"$work/$b-$kind.txt" | median)
        rss[$b-$kind]=$(field rss_idle_kb <"$work/$b-$kind.txt" | median)
        restored[$b-$kind]=$(field workspace_restored_ms <"$work/$b-$kind.txt" | median)
        idle[$b-$kind]=$(field idle_frames <"$work/$b-$kind.txt" | median)
    done
done

if wants rss; then
    echo "== real velkin binary, resident memory at idle (4 s after the window appeared)"
    for kind in signin $sizes; do
        : >"$work/real-$kind.txt"
        for _ in $(seq "$runs"); do velkin_rss_once "$kind" >>"$work/real-$kind.txt"; done
        real_rss[$kind]=$(median <"$work/real-$kind.txt")
        echo "  $kind: $(tr '\n' ' ' <"$work/real-$kind.txt")kB"
    done
fi

if wants input; then
    # Input to frame and rest, interleaved between the builds; each run a fresh process.
    echo "== input to frame (ui_input_bench, $runs runs of 7 samples each; ${idle_s} s at rest, offline)"
    uptime
    for n in $sizes; do
        for _ in $(seq "${VELKIN_BENCH_INPUT_RUNS:-3}"); do
            for b in "${builds[@]}"; do
                data="$(fresh_data "$n")"
                VELKIN_BENCH_IDLE_S="$idle_s" XDG_DATA_HOME="$data" "${bin_of[$b]}/ui_input_bench" \
                    2>/dev/null | grep -E '^ui_(input|idle)' | sed "s/^/$b tasks=$n /" >>"$work/input.txt" || true
                rm -rf "$data" # a copy of the cache per run adds up (40 MB at 100,000 tasks)
            done
        done
    done
    sed 's/^/  /' "$work/input.txt"
fi

if wants online; then
    # At rest signed in: a dev server holding the cache's rows for the cache's user, a session made by
    # the server; the app starts with both, loads, subscribes and is then left alone.
    echo "== at rest signed in (ui_input_bench, dev server on loopback, ${idle_s} s)"
    "$build/tools/appwrite-dev-server/appwrite-dev-server" --port 0 >"$work/server.txt" 2>/dev/null &
    server_pid=$!
    for _ in $(seq 100); do grep -q '^LISTENING' "$work/server.txt" 2>/dev/null && break; sleep 0.05; done
    server="http://127.0.0.1:$(sed -n 's/^LISTENING //p' "$work/server.txt")"
    project=665d0e5e7e1234abcdef
    dev_call() { curl -sf -X POST -H 'Content-Type: application/json' -d "$2" "$server/_dev/$1"; }
    json_field() { python3 -c "import json, sys; print(json.load(sys.stdin)['$1'])"; }
    for n in $sizes; do
        dev_call reset '{}' >/dev/null
        dev_call users '{"id":"bench_user","email":"bench@example.com","name":"Bench User"}' >/dev/null
        session=$(dev_call sessions '{"userId":"bench_user"}' | json_field session)
        "$bin/ui_server_seeder" "$work/cache-$n/Velkin" "$server/v1" "$project" "$session" | sed 's/^/  /'
        for _ in $(seq "${VELKIN_BENCH_INPUT_RUNS:-3}"); do
            for b in "${builds[@]}"; do
                data="$(fresh_data "$n")"
                VELKIN_BENCH_ONLY=idle VELKIN_BENCH_IDLE_S="$idle_s" VELKIN_BENCH_SESSION="$session" \
                    VELKIN_APPWRITE_ENDPOINT="$server/v1" VELKIN_APPWRITE_PROJECT="$project" \
                    XDG_DATA_HOME="$data" "${bin_of[$b]}/ui_input_bench" 2>/dev/null |
                    grep -E '^ui_idle' | sed "s/^/$b tasks=$n online /" >>"$work/online.txt" ||
                    echo "$b tasks=$n online ui_idle failed=1 (never in sync with the realtime connection up)" \
                        >>"$work/online.txt"
                rm -rf "$data"
            done
        done
    done
    sed 's/^/  /' "$work/online.txt"
fi

if wants frames; then
    echo "== frame times, task list pane (1280 x 720)"
    for n in $sizes; do
        echo "  $n tasks:"
        "$bin/ui_frame_bench" "$n" 2>/dev/null | grep '^ui_frames' | sed 's/^ui_frames /    /'
    done
fi

mb() { awk -v k="$1" 'BEGIN { if (k < 0 || k == "n/a") print "n/a"; else printf "%.1f MB", k / 1024 }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a + 0 > 0 && b + 0 > 0) printf "%.2f", a / b; else print "n/a" }'; }
echo
if wants startup; then
    echo "== start-up summary (median of $runs; first frame of the expected screen, ms)"
    for b in "${builds[@]}"; do
        echo "  [$b] software renderer (the app's default here):"
        printf '    %-40s %8s ms   idle RSS %s\n' "bare window" "${target[$b-bare-software]:-n/a}" \
            "$(mb "${rss[$b-bare-software]:-n/a}")"
        printf '    %-40s %8s ms   / bare = %s\n' "sign-in screen" "${target[$b-signin]:-n/a}" \
            "$(ratio "${target[$b-signin]:-n/a}" "${target[$b-bare-software]:-n/a}")"
        for n in $sizes; do
            printf '    %-40s %8s ms   / bare = %s   (workspace restored at %s ms, idle RSS %s, %s-byte cache)\n' \
                "home shell, $n tasks" "${target[$b-home$n]:-n/a}" "$(ratio "${target[$b-home$n]:-n/a}" "${target[$b-bare-software]:-n/a}")" \
                "${restored[$b-home$n]:-n/a}" "$(mb "${rss[$b-home$n]:-n/a}")" "${cache_bytes[$n]}"
        done
        echo "  [$b] OpenGL:"
        printf '    %-40s %8s ms   idle RSS %s\n' "bare window" "${target[$b-bare-opengl]:-n/a}" "$(mb "${rss[$b-bare-opengl]:-n/a}")"
        printf '    %-40s %8s ms   / bare = %s\n' "sign-in screen" "${target[$b-signin-opengl]:-n/a}" \
            "$(ratio "${target[$b-signin-opengl]:-n/a}" "${target[$b-bare-opengl]:-n/a}")"
        for n in $sizes; do
            printf '    %-40s %8s ms   / bare = %s\n' "home shell, $n tasks" "${target[$b-home$n-opengl]:-n/a}" \
                "$(ratio "${target[$b-home$n-opengl]:-n/a}" "${target[$b-bare-opengl]:-n/a}")"
        done
        echo "  [$b] frames drawn in 1.5 s of idle after start: bare ${idle[$b-bare-software]:-n/a}, sign-in" \
            "${idle[$b-signin]:-n/a}$(for n in $sizes; do printf ', home %s: %s' "$n" "${idle[$b-home$n]:-n/a}"; done)"
    done
    echo "  real velkin binary idle RSS: sign-in $(mb "${real_rss[signin]:-n/a}")$(for n in $sizes; do
        printf ', %s tasks %s' "$n" "$(mb "${real_rss[$n]:-n/a}")"; done)"
    echo "  targets: home / bare on the same renderer <= 1.3 at 10,000 tasks, <= 2 at 100,000"
fi

echo
if wants input || wants online; then
    echo "== input to frame summary (median over all runs' medians, ms; targets <= 16 at 10,000, <= 50 at 100,000)"
    for n in $sizes; do
        for b in "${builds[@]}"; do
            if wants input; then
                line="  [$b] $n tasks:"
                for action in search_first_key search_key_every_task_matches search_delete_key click_custom_list \
                    click_planned click_my_day tick_first_task quick_add_submit open_task; do
                    m=$(grep "^$b tasks=$n ui_input action=$action " "$work/input.txt" | field median_ms | median)
                    line+=" $action=$m"
                done
                echo "$line"
                echo "  [$b] $n tasks at rest for ${idle_s} s (offline): cpu_ms=$(grep "^$b tasks=$n ui_idle" "$work/input.txt" |
                    field cpu_ms | median) frames=$(grep "^$b tasks=$n ui_idle" "$work/input.txt" | field frames | median)" \
                    "wakeups=$(grep "^$b tasks=$n ui_idle" "$work/input.txt" | field wakeups | median) (target: cpu < 20 ms)"
            fi
            if wants online; then
                echo "  [$b] $n tasks at rest for ${idle_s} s (signed in, realtime up): cpu_ms=$(grep "^$b tasks=$n online" \
                    "$work/online.txt" | field cpu_ms | median) frames=$(grep "^$b tasks=$n online" "$work/online.txt" |
                    field frames | median) wakeups=$(grep "^$b tasks=$n online" "$work/online.txt" | field wakeups |
                    median) (target: cpu < 20 ms, no frames)"
            fi
        done
    done
fi
