#!/usr/bin/env bash
# Runs the mingw-built host test program under Wine on a private X display and checks what it reports,
# then checks the icon, version block and manifest inside the binary.
# Usage: run_host_test.sh PROGRAM.exe WORK_DIR COMPANY_NAME LEGAL_NOTICE
set -euo pipefail

exe="$(realpath "$1")"
work="$2"
company="$3"
legal="$4"

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine_session.sh"
wine_session_init "$work"
report="$work/report.txt"
export VELKIN_HOST_REPORT="Z:${report//\//\\}"
personalize='HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize'

# All values reported under a key, space-separated, in report order.
values() { grep "^$1=" "$report" 2>/dev/null | cut -d= -f2- | paste -sd' ' || true; }
expect() {
    local got
    got="$(values "$1")"
    [ "$got" == "$2" ] || fail "$1 is '$got', expected '$2'"
}
hex() { printf '%s' "$1" | od -An -tx1 -v | tr -d ' \n'; }
set_theme() { wine_quiet reg add "$personalize" /v AppsUseLightTheme /t "$1" /d "$2" /f; }
clear_theme() { wine_quiet reg delete "$personalize" /v AppsUseLightTheme /f || true; }
# Runs the program to the end with the given environment; prints its exit code.
run_program() {
    rm -f "$report"
    local code=0
    env "$@" timeout 60 wine "$exe" >/dev/null 2>&1 || code=$?
    echo "$code"
}
# Waits (bounded) until the running program has reported its window.
wait_ready() {
    for _ in $(seq 300); do
        grep -q '^ready=1' "$report" 2>/dev/null && return 0
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    fail "the window did not report ready"
    return 1
}
# The client area is the window minus the frame the system reports for the style at that DPI.
expect_client_fits_frame() {
    local window frame w h fw fh
    window="$(values window)"
    frame="$(values frame)"
    IFS=, read -r _ _ w h <<<"$window"
    IFS=, read -r _ _ fw fh <<<"$frame"
    [ "${fw:-0}" -gt 0 ] && [ "${fh:-0}" -gt 0 ] || fail "no frame reported ('$frame')"
    expect client "0,0,$((w - fw)),$((h - fh))"
}

echo "== start X and Wine"
wine_session_start 2560x1600x24
wine_quiet reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f

scenario="window at 96 DPI, theme changes, closed"
set_theme REG_DWORD 0
rm -f "$report"
wine "$exe" >/dev/null 2>&1 &
program=$!
if wait_ready "$program"; then
    expect created 1
    expect title Velkin
    expect monitor_dpi 96
    expect window_dpi 96
    expect window "10,10,1280,720"
    expect_client_fits_frame
    expect title_bar_at_create "20/4/1"
    expect class_icon 1
    expect caption_icons 1
    expect apartment sta
    expect console none
    # Per-monitor aware (DPI_AWARENESS_PER_MONITOR_AWARE) through the manifest.
    expect dpi_awareness 2
    geometry="$(xdotool search --name '^Velkin$' getwindowgeometry 2>/dev/null | tr -s ' ' | paste -sd' ' || true)"
    [[ "$geometry" == *"Position: 10,10 "*"Geometry: 1280x720"* ]] || fail "X window geometry is '$geometry'"
    set_theme REG_DWORD 1
    VELKIN_HOST_CONTROL=colourise wine "$exe" >/dev/null 2>&1 || fail "colourise helper failed"
    set_theme REG_DWORD 0
    VELKIN_HOST_CONTROL=colourise wine "$exe" >/dev/null 2>&1 || fail "colourise helper failed"
    clear_theme
    VELKIN_HOST_CONTROL=colourise wine "$exe" >/dev/null 2>&1 || fail "colourise helper failed"
    set_theme REG_SZ 0
    VELKIN_HOST_CONTROL=colourise wine "$exe" >/dev/null 2>&1 || fail "colourise helper failed"
    expect title_bar_on_colourisation "20/4/0 20/4/1 none none"
    VELKIN_HOST_CONTROL=close wine "$exe" >/dev/null 2>&1 || fail "close helper failed"
fi
code=0
wait "$program" || code=$?
[ "$code" == 0 ] || fail "exit code after close is $code"
expect destroyed 1
expect apartment_after_exit none
expect exit 0

scenario="light and unreadable theme at creation"
for setting in "REG_DWORD 1 20/4/0" "REG_DWORD 7 20/4/0" "- - none" "REG_SZ 0 none"; do
    read -r type data wanted <<<"$setting"
    if [ "$type" == - ]; then clear_theme; else set_theme "$type" "$data"; fi
    code="$(run_program VELKIN_HOST_CLOSE_WHEN_READY=1)"
    [ "$code" == 0 ] || fail "exit code $code with AppsUseLightTheme $type $data"
    got="$(values title_bar_at_create)"
    [ "$got" == "$wanted" ] || fail "AppsUseLightTheme $type $data gives '$got', expected '$wanted'"
done

scenario="arguments"
args=(plain "ünï cødé" "with space" "😀" "tab	in")
rm -f "$report"
code=0
VELKIN_HOST_CLOSE_WHEN_READY=1 timeout 60 wine "$exe" "${args[@]}" >/dev/null 2>&1 || code=$?
[ "$code" == 0 ] || fail "exit code $code"
expect argc $((${#args[@]} + 1))
for i in "${!args[@]}"; do
    expect "arg$((i + 1))" "$(hex "${args[$i]}")"
done
expect argv_terminated 1

scenario="arguments that are not valid UTF-16"
code="$(run_program VELKIN_HOST_CONTROL=spawn-invalid)"
[ "$code" == 0 ] || fail "exit code $code"
expect argc 7
expect arg1 "$(hex plain)"
expect arg2 ""
expect arg3 ""
expect arg4 ""
expect arg5 "$(hex $'\U0010FFFF')"
expect arg6 "$(hex end)"

scenario="creation fails"
code="$(run_program VELKIN_HOST_FAIL_CREATE=1)"
[ "$code" == 1 ] || fail "exit code $code, expected 1"
expect created 0
expect exit 1
expect apartment_after_exit none

scenario="debugger without a console"
code="$(run_program VELKIN_HOST_CONTROL=debug-child)"
[ "$code" == 0 ] || fail "exit code $code"
expect console own
expect console_shows_output 1

scenario="debugger, started from a console"
code="$(run_program VELKIN_HOST_CONTROL=debug-child-console)"
[ "$code" == 0 ] || fail "exit code $code"
expect console parent
expect console_shows_output 1

scenario="DPI change while open"
code="$(run_program VELKIN_HOST_CLOSE_WHEN_READY=1 VELKIN_HOST_DPI_CHANGE=144)"
[ "$code" == 0 ] || fail "exit code $code"
expect window_after_dpi_change "15,15,1920,1080"

scenario="window at 144 DPI"
wine_quiet reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f
code="$(run_program VELKIN_HOST_CLOSE_WHEN_READY=1)"
[ "$code" == 0 ] || fail "exit code $code"
expect monitor_dpi 144
expect window "15,15,1920,1080"
expect_client_fits_frame

scenario="resources"
wrestool -x -t 14 -n 101 "$exe" >"$work/icon.ico" 2>/dev/null || fail "no icon group 101"
images="$(icotool -l "$work/icon.ico" 2>/dev/null | wc -l)"
[ "$images" == 7 ] || fail "icon group 101 has $images images"
wrestool -x --raw -t 16 -n 1 "$exe" >"$work/version.bin" 2>/dev/null || fail "no version block"
# Strings of the version block: key and value are consecutive NUL-terminated UTF-16 strings.
iconv -f UTF-16LE -t UTF-8 "$work/version.bin" 2>/dev/null | tr -c '[:print:]' '\n' | grep -v '^$' >"$work/version.txt" || true
version_value() { grep -A1 -x "$1" "$work/version.txt" | sed -n 2p || true; }
for pair in "ProductName=Velkin" "FileDescription=Velkin" "FileVersion=0.6.0+6" "ProductVersion=0.6.0+6" \
    "OriginalFilename=velkin.exe" "CompanyName=$company" "LegalCopyright=$legal"; do
    key="${pair%%=*}"
    got="$(version_value "$key")"
    [ "$got" == "${pair#*=}" ] || fail "version $key is '$got', expected '${pair#*=}'"
done
# The numeric file version follows the fixed-info signature 0xFEEF04BD: MS then LS, little-endian.
bytes="$(od -An -tx1 -v "$work/version.bin" | tr -d ' \n')"
fixed="${bytes#*bd04effe}"
le32() { printf '%08x' "$1" | sed -E 's/(..)(..)(..)(..)/\4\3\2\1/'; }
[ "${fixed:8:16}" == "$(le32 $(((0 << 16) | 6)))$(le32 $(((0 << 16) | 6)))" ] || fail "file version bytes are '${fixed:8:16}', expected 0.6.0.6"
wrestool -x --raw -t 24 -n 1 "$exe" >"$work/manifest.xml" 2>/dev/null || fail "no manifest"
grep -q '<requestedExecutionLevel level="asInvoker"' "$work/manifest.xml" || fail "manifest does not ask for asInvoker"
grep -q '<dpiAwareness[^>]*>PerMonitorV2</dpiAwareness>' "$work/manifest.xml" || fail "manifest does not declare PerMonitorV2"
grep -q '<supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"/>' "$work/manifest.xml" || fail "manifest does not list Windows 10"

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed; last report:" >&2
    cat "$report" >&2 2>/dev/null || true
    exit 1
fi
echo "all host checks passed"
