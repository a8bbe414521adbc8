# Sourced by the Wine test scripts: the work folder, a Wine prefix of the test's own, a private Xvfb
# display and the helpers every script uses.
#
#   wine_session_init WORK_DIR      fresh work folder, private home, the Wine environment
#   wine_session_start SCREEN [ARG…] Xvfb (SCREEN like 1600x1000x24, extra Xvfb arguments after it),
#                                   then the prefix: a copy of the run's prepared one (the CTest fixture
#                                   windows_wine_prefix, made by make_wine_prefix.sh, named by
#                                   VELKIN_WINE_TEMPLATE) or, without it, a new one from wineboot
#   fail MESSAGE / finish MESSAGE   count a failed check / end with 0 or 1 and a last line
#
# A script may define on_cleanup (run first at exit, while Wine is still up). Every wait is bounded.
# A prefix is ~700 MB; a script that passed removes its own at exit (a failed one keeps it to look
# at), unless it sets keep_prefix=1.

work="${work:-}"
keep_prefix=0
xvfb_pid=
failures=0
scenario=
fail() { echo "FAIL [$scenario]: $*" >&2; failures=$((failures + 1)); }
wine_quiet() { timeout 60 wine "$@" >/dev/null 2>&1; }

wine_session_env() {
    export WINEPREFIX="$1/prefix" WINEARCH=win64 WINEDEBUG=-all
    # No Mono or Gecko download prompts, no desktop menu entries.
    export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    export HOME="$1/home" XDG_RUNTIME_DIR="$1/home" XDG_CONFIG_HOME="$1/home/.config" XDG_DATA_HOME="$1/home/.local/share"
    # Arguments reach Wine as UTF-8 only under a UTF-8 locale.
    export LC_ALL=C.UTF-8
    unset WAYLAND_DISPLAY
}

wine_session_init() {
    case "$1" in
        "" | / | /home | /root | "$HOME") echo "wine_session_init: '$1' is no work folder of a test" >&2; exit 1 ;;
    esac
    work="$1"
    rm -rf "$work"
    mkdir -p "$work/home"
    wine_session_env "$work"
    wine_user_dir="$WINEPREFIX/drive_c/users/$(id -un)"
    trap 'wine_session_stop $?' EXIT
}

wine_session_stop() {
    local status=$1
    if declare -F on_cleanup >/dev/null; then on_cleanup || true; fi
    if [ -d "${WINEPREFIX:-}" ]; then
        timeout 30 wineserver -k 2>/dev/null || true
        timeout 30 wineserver -w 2>/dev/null || true
    fi
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    if [ "$status" == 0 ] && [ "$keep_prefix" != 1 ] && [ -d "${WINEPREFIX:-}" ]; then
        rm -rf "$WINEPREFIX"
    fi
}

# Copies the run's prepared prefix. Wine only reads the programs and libraries wineboot put there,
# so those are hard links to the prepared ones (a copy costs a few MB, not 700); the registry and
# every other file are copied, as Wine rewrites them.
wine_prefix_copy() {
    local from=$1 to=$2
    if ! cp -a --link "$from" "$to" 2>/dev/null; then
        rm -rf "$to"
        cp -a "$from" "$to"
        return
    fi
    find "$to" -type f -links +1 \
        ! -iregex '.*\.\(dll\|exe\|sys\|drv\|ocx\|acm\|cpl\|tlb\|ds\|ax\|com\|nls\|msstyles\)' \
        -exec sh -c 'for f; do cp -p "$f" "$f.copy" && mv -f "$f.copy" "$f"; done' sh {} +
}

# Starts Xvfb on a free display (it prints the number it took) and exports DISPLAY.
wine_session_xvfb() {
    local screen=$1
    shift
    local display_fd
    exec {display_fd}>"$work/display"
    Xvfb -displayfd "$display_fd" -screen 0 "$screen" "$@" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec {display_fd}>&-
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$(head -1 "$work/display")"
}

wine_session_start() {
    wine_session_xvfb "$@"
    local template="${VELKIN_WINE_TEMPLATE:-}"
    if [ -n "$template" ] && [ -f "$template/prefix/system.reg" ]; then
        wine_prefix_copy "$template/prefix" "$WINEPREFIX"
        # wineboot linked the user's Desktop, Documents … to the home it ran with; these go to ours.
        local link
        for link in "$wine_user_dir"/*; do
            if [ -L "$link" ] && [ "$(readlink "$link")" == "$template/home" ]; then ln -sfn "$HOME" "$link"; fi
        done
    else
        timeout 120 wineboot -i >/dev/null 2>&1
    fi
    # Unmanaged windows: without a window manager every close would otherwise wait for one.
    wine_quiet reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
}

# Closes the window of the velkin.exe started as $app_pid as its close button would (WM_CLOSE from
# another process) and checks exit code 0.
# Now and then Wine 8 does not finish ending a process that used OpenGL: every thread but the main
# one has gone, the main thread waits in Wine's process exit and the process cannot be attached to.
# That is told apart from a hang of the app (which keeps its threads and can be attached to), noted
# and ended; it is not counted as the app's failure.
close_app() {
    wine_quiet taskkill /im velkin.exe || fail "taskkill failed"
    local code=0 threads window
    for _ in $(seq 300); do
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$app_pid" 2>/dev/null; then
        threads="$(timeout 30 winedbg --command "info process" 2>/dev/null | awk "/'velkin.exe'/ {print \$2}" | head -1)"
        window="$(xdotool search --onlyvisible --name '^Velkin$' 2>/dev/null | head -1 || true)"
        if [ "$threads" == 1 ] && [ -z "$window" ]; then
            echo "NOTE [$scenario]: velkin.exe closed its window and ended its threads; Wine did not finish the process exit"
            kill "$app_pid" 2>/dev/null || true
            wait "$app_pid" 2>/dev/null || true
            app_pid=
            return
        fi
        fail "velkin.exe still running 30 s after close (threads: '$threads', window: '$window')"
    fi
    wait "$app_pid" 2>/dev/null || code=$?
    app_pid=
    [ "$code" == 0 ] || fail "exit code after close is $code"
}
finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures check(s) failed${1:+; $1}" >&2
        exit 1
    fi
    echo "all checks passed${1:+; $1}"
}
