# Sourced by the UI benchmark scripts: a work folder under /tmp, an X server of its own and the
# environment the app is measured in (runtime and cache folders of its own, a backend address
# nobody listens on, a fixed time zone unless TZ is set). All of it goes at exit; a script may
# define bench_cleanup, run first.
#   bench_session_start NAME    sets $work (/tmp/NAME.XXXXXX) and exports DISPLAY
bench_session_start() {
    work="$(mktemp -d "/tmp/$1.XXXXXX")"
    xvfb_pid=""
    trap bench_session_end EXIT
    # -displayfd tells which display it took.
    Xvfb -displayfd 4 -screen 0 1920x1080x24 -nolisten tcp 4>"$work/display" >/dev/null 2>&1 &
    xvfb_pid=$!
    for _ in $(seq 100); do [[ -s "$work/display" ]] && break; sleep 0.05; done
    export DISPLAY=":$(head -n1 "$work/display")"
    mkdir -p "$work/runtime" "$work/cache"
    chmod 700 "$work/runtime"
    export XDG_RUNTIME_DIR="$work/runtime" XDG_CACHE_HOME="$work/cache"
    export VELKIN_APPWRITE_ENDPOINT="http://127.0.0.1:9/v1"
    export TZ="${TZ:-America/New_York}"
}

bench_session_end() {
    if declare -F bench_cleanup >/dev/null; then bench_cleanup || true; fi
    if [[ -n "$xvfb_pid" ]]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
