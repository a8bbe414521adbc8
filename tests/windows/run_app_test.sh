#!/usr/bin/env bash
# Runs the cross-built velkin.exe from its deployment folder under Wine on a private X display, in a
# Wine prefix of its own, and checks it from the outside: the window, the title-bar call, what the
# screen shows, typing, the exit code, the offline cache, the saved session and a sync round trip with
# the Linux dev server over loopback.
# Usage: run_app_test.sh DEPLOY_DIR WORK_DIR DEV_SERVER CACHE_PROBE TOOLS_DIR
# (TOOLS_DIR: the mingw-built toast_activation_client.exe and console_event_launcher.exe)
# Every wait is bounded, so a hang fails the test instead of stalling the run.
set -euo pipefail

deploy="$1"
work="$2"
dev_server="$3"
cache_probe="$4"
tools="$5"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
if [ ! -f "$deploy/velkin.exe" ]; then
    echo "FAIL: no $deploy/velkin.exe; scripts/build-windows.sh builds it" >&2
    exit 1
fi
exe="$(realpath "$deploy/velkin.exe")"

source "$here/wine_session.sh"
wine_session_init "$work"
mkdir -p "$work/fb" "$work/shots"
# Wine 8 cannot compile Qt's Direct3D 11 shaders; the threaded render loop keeps the process from
# ending after main returned (see windows/README.md), so the basic loop is used.
export QSG_RHI_BACKEND=opengl QSG_RENDER_LOOP=basic
appdata="$wine_user_dir/AppData/Roaming/Velkin"
cache="$appdata/velkin_offline_cache_v1.json"
screen="$work/fb/Xvfb_screen0"
shot() { python3 "$here/screen_tool.py" "$screen" "$@"; }

server_pid=
app_pid=
on_cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null || true
}

# Starts velkin.exe in the background with extra environment (and, after --, arguments); its stderr
# goes to $work/app.err.
start_app() {
    local environment=()
    while [ $# -gt 0 ] && [ "$1" != -- ]; do environment+=("$1"); shift; done
    [ "${1:-}" == -- ] && shift
    : >"$work/app.err"
    env "${environment[@]}" timeout 120 wine "$exe" "$@" >/dev/null 2>>"$work/app.err" &
    app_pid=$!
}
# The detail pane is open on the right (light surface where the landscape shows otherwise).
detail_pane_open() { wait_pixel 1110 600 f6f7f9; }
# The id of the task with this title in the offline cache.
task_id_in_cache() {
    python3 - "$cache" "$1" <<'PY2'
import json, sys
for task in json.load(open(sys.argv[1]))["tasks"]:
    if task["payload"]["title"] == sys.argv[2]:
        print(task["id"])
PY2
}
# Waits (bounded) for the visible top-level window titled "Velkin"; Qt keeps hidden helper windows
# with the same title. Prints its X id.
wait_window() {
    local id
    for _ in $(seq 600); do
        id="$(xdotool search --onlyvisible --name '^Velkin$' 2>/dev/null | head -1 || true)"
        if [ -n "$id" ]; then echo "$id"; return 0; fi
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    return 1
}
# Waits until the screen at (x, y) shows roughly the colour; the first frames take a moment.
wait_pixel() {
    local x=$1 y=$2 want=$3 got
    for _ in $(seq 100); do
        got="$(shot pixel "$x" "$y")"
        python3 - "$got" "$want" <<'PY' && return 0
import sys
a, b = (tuple(int(s[i:i + 2], 16) for i in (0, 2, 4)) for s in sys.argv[1:3])
sys.exit(0 if all(abs(p - q) <= 12 for p, q in zip(a, b)) else 1)
PY
        sleep 0.2
    done
    return 1
}
# Waits (bounded) until no velkin.exe of this test runs (one started by another Windows process, not
# by this script, so found by its command line). Wine's unfinished process exit (see close_app) is
# noted and ended; a velkin.exe that keeps its threads fails the check.
wait_no_app() {
    local windows_path pids threads
    windows_path="$(winepath -w "$exe" 2>/dev/null)"
    for _ in $(seq 300); do
        pids="$(ps -eo pid=,args= | awk -v p="$windows_path" 'index(tolower($0), tolower(p)) && $2 ~ /velkin\.exe$/ {print $1}')"
        [ -z "$pids" ] && return 0
        sleep 0.1
    done
    threads="$(timeout 30 winedbg --command "info process" 2>/dev/null | awk "/'velkin.exe'/ {print \$2}" | head -1)"
    if [ "$threads" == 1 ]; then
        echo "NOTE [$scenario]: velkin.exe ended its threads; Wine did not finish the process exit"
    else
        fail "velkin.exe still running (threads: '$threads')"
    fi
    kill $pids 2>/dev/null || true
}
# Light pixels in a vertical run at column x between y0 and y1: the number of cards stacked there.
cards_at() { shot runs "$1" "$2" "$3" 232 24; }

echo "== start X and Wine"
wine_session_start 1600x1000x24 -fbdir "$work/fb"
wine_quiet reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f
wine_quiet reg add 'HKCU\Software\Microsoft\Windows\CurrentVersion\Themes\Personalize' /v AppsUseLightTheme /t REG_DWORD /d 0 /f

scenario="sign-in screen, demo, typed task, close"
# Wine's dwmapi logs each DwmSetWindowAttribute call: the dark title bar (attribute 20, 4 bytes).
start_app WINEDEBUG=-all,fixme+dwmapi
if window="$(wait_window)"; then
    # Qt shows the window before the host places it, so the place is read once it has settled.
    for _ in $(seq 100); do
        geometry="$(xdotool getwindowgeometry "$window" | tr -s ' ' | paste -sd' ')"
        [[ "$geometry" == *"Position: 10,10 "*"Geometry: 1280x720"* ]] && break
        sleep 0.1
    done
    [[ "$geometry" == *"Position: 10,10 "*"Geometry: 1280x720"* ]] || fail "window geometry is '$geometry'"
    # The sign-in card: a light, frosted card in the middle of the sky and desert.
    wait_pixel 460 300 dfe4ef || fail "no sign-in card at the centre (pixel $(shot pixel 460 300))"
    sleep 1
    shot png "$work/shots/sign-in.png" 0 0 1300 740
    card="$(shot share 440 170 420 420 dfe4ef 12)"
    python3 -c "import sys; sys.exit(0 if $card > 0.4 else 1)" || fail "card colour covers $card of the card"
    grep -q 'DwmSetWindowAttribute ([0-9A-F]*, 14, [0-9A-F]*, 4)' "$work/app.err" ||
        fail "no title-bar attribute call: $(grep -m3 DwmSet "$work/app.err" || true)"
    # "Continue in Offline Demo Mode".
    xdotool mousemove 650 412 click 1
    wait_pixel 150 600 f5f6f8 || fail "no sidebar after the demo click"
    sleep 1
    shot png "$work/shots/demo.png" 0 0 1300 740
    # A toast's task from a later start (how Windows starts an app for a toast without the
    # activator): the start hands the id over and ends; the running window opens that task, the
    # third card of My Day, with its detail pane.
    scenario="a task handed over by a later start"
    code=0
    timeout 60 wine "$exe" task_3 >/dev/null 2>&1 || code=$?
    [ "$code" == 0 ] || fail "the later start ended with $code"
    detail_pane_open || fail "no detail pane after the hand-over (pixel $(shot pixel 1110 600))"
    wait_pixel 306 276 3e68a8 || fail "the third card is not the open one (pixel $(shot pixel 306 276))"
    shot png "$work/shots/handed-over.png" 0 0 1300 740
    # Closed again, so the list has its width for the count below.
    xdotool mousemove 1262 57 click 1
    sleep 1
    scenario="sign-in screen, demo, typed task, close"
    before="$(cards_at 1000 110 640)"
    xdotool mousemove 650 676 click 1
    sleep 0.5
    xdotool type --delay 20 "Typed under Wine"
    xdotool key Return
    sleep 1.5
    after="$(cards_at 1000 110 640)"
    shot png "$work/shots/typed.png" 0 0 1300 740
    [ "$after" == $((before + 1)) ] || fail "task cards went from $before to $after after typing one"
else
    fail "no visible window 'Velkin'"
fi
close_app

scenario="sign-in, sync round trip, offline cache, saved session"
# The Linux dev server on loopback; the sign-in's browser is a script that follows the redirects.
coproc server { exec "$dev_server" --port 0 --exit-on-stdin-close 2>"$work/dev-server.err"; }
server_pid=$server_PID
read -r -t 20 listening port <&"${server[0]}" || true
[ "${listening:-}" == LISTENING ] || { echo "dev server did not start" >&2; exit 1; }
dev="http://127.0.0.1:$port/_dev"
project=665d0e5e7e1234abcdef
# The app hands the browser a local page that forwards to the sign-in address (the address carries
# the one-time state, which must stay off command lines); like a browser, the script reads the
# page's link and follows it.
cat >"$work/browser.sh" <<BROWSER
#!/bin/sh
echo "\$1" >>"$work/browser.log"
url="\$1"
case "\$url" in
    file://*) page="\${url#file://}" ;;
    /*) page="\$url" ;;
    *) page= ;;
esac
if [ -n "\$page" ]; then
    url="\$(sed -n 's/.*id="continue" href="\([^"]*\)".*/\1/p' "\$page" | sed 's/&amp;/\&/g')"
fi
curl -s -L --max-time 20 -o /dev/null "\$url" &
BROWSER
chmod +x "$work/browser.sh"
wine_quiet reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$work/browser.sh" /f
# A fresh prefix has no type for .html files, so opening one fails; Wine's "htmlfile" type hands it
# to the browser above, as a desktop hands a page to its default browser.
wine_quiet reg add 'HKLM\Software\Classes\.html' /ve /d htmlfile /f
# Prints the value at a dotted path of a dev-server answer (GET, or POST with a JSON body).
dev_get() {
    local path=$1 query=$2 body=${3:-}
    local answer
    if [ -n "$body" ]; then
        answer="$(curl -s --max-time 20 -X POST -H 'Content-Type: application/json' -d "$body" "$dev/$path")"
    else
        answer="$(curl -s --max-time 20 "$dev/$path")"
    fi
    python3 -c "$query" "$answer"
}
task_titles_on_server='import json, sys
for row in json.loads(sys.argv[1])["rows"]["todo_db/tasks"]: print(json.loads(row["payload"])["title"])'
endpoint_env=(VELKIN_APPWRITE_ENDPOINT="http://127.0.0.1:$port/v1" VELKIN_APPWRITE_PROJECT=$project)

# Wine traces the notification-area calls and the Windows Runtime look-up of the toast service.
start_app "${endpoint_env[@]}" WINEDEBUG=-all,+systray,fixme+combase
if wait_window >/dev/null && wait_pixel 460 300 dfe4ef; then
    # "Continue with Google".
    xdotool mousemove 650 354 click 1
    # The signed-in shell: the sidebar, and realtime connected for the user.
    wait_pixel 150 600 f5f6f8 || fail "no home shell after signing in ($(cat "$work/browser.log" 2>/dev/null))"
    user="$(dev_get 'realtime?atLeast=1&timeoutMs=15000' 'import json, sys; c = json.loads(sys.argv[1]).get("connections", []); print(c[0].get("userId", "") if c else "")')"
    [ -n "$user" ] || fail "no realtime connection of a signed-in user"
    xdotool mousemove 650 676 click 1
    sleep 0.5
    xdotool type --delay 20 "Round trip from Wine"
    xdotool key Return
    sleep 1
    # Another window takes the focus: the app goes inactive and pushes its pending changes at once.
    timeout 60 wine notepad >/dev/null 2>&1 &
    notepad_pid=$!
    pushed=
    for _ in $(seq 100); do
        dev_get state "$task_titles_on_server" | grep -qx "Round trip from Wine" && { pushed=1; break; }
        sleep 0.2
    done
    [ -n "$pushed" ] || fail "the typed task did not reach the dev server"
    wine_quiet taskkill /im notepad.exe || true
    wait "$notepad_pid" 2>/dev/null || true
    # The same task comes back from "another device" under a new id and title, by realtime.
    row="$(dev_get state 'import json, sys
rows = json.loads(sys.argv[1])["rows"]["todo_db/tasks"]
row = next(r for r in rows if json.loads(r["payload"])["title"] == "Round trip from Wine")
payload = json.loads(row["payload"])
payload["title"] = "Back by realtime"
print(json.dumps({"tableId": "tasks", "rowId": "t_from_other_device", "data": {
    "ownerId": row["ownerId"], "listId": row["listId"], "payload": json.dumps(payload)}}))')"
    dev_get rows 'import json, sys; sys.exit(0 if json.loads(sys.argv[1])["ok"] else 1)' "$row" || fail "seeding the row failed"
    came_back=
    for _ in $(seq 100); do
        grep -q '"title":"Back by realtime"' "$cache" 2>/dev/null && { came_back=1; break; }
        sleep 0.2
    done
    [ -n "$came_back" ] || fail "the row written on the server did not reach the app's cache"
    shot png "$work/shots/signed-in.png" 0 0 1300 740
    # A reminder that fell due while the app was closed: set from "another device", shown at the next start.
    row="$(dev_get state 'import datetime, json, sys
rows = json.loads(sys.argv[1])["rows"]["todo_db/tasks"]
row = next(r for r in rows if json.loads(r["payload"])["title"] == "Round trip from Wine")
payload = json.loads(row["payload"])
payload["title"] = "Reminder from Wine"
due = datetime.datetime.now(datetime.timezone.utc) - datetime.timedelta(minutes=1)
payload["reminderAt"] = due.strftime("%Y-%m-%dT%H:%M:00.000Z")
payload["reminderNotifiedAt"] = None
print(json.dumps({"tableId": "tasks", "rowId": "t_reminder_due", "data": {
    "ownerId": row["ownerId"], "listId": row["listId"], "payload": json.dumps(payload)}}))')"
    dev_get rows 'import json, sys; sys.exit(0 if json.loads(sys.argv[1])["ok"] else 1)' "$row" || fail "seeding the reminder failed"
    for _ in $(seq 100); do
        grep -q '"title":"Reminder from Wine"' "$cache" 2>/dev/null && break
        sleep 0.2
    done
    # Away and back: coming back delivers reminders that fell due meanwhile. Toasts are not there
    # under Wine, so the reminder is a balloon of the app's notification-area icon.
    timeout 60 wine notepad >/dev/null 2>&1 &
    notepad_pid=$!
    sleep 2
    wine_quiet taskkill /im notepad.exe || true
    wait "$notepad_pid" 2>/dev/null || true
    grep -q 'RoGetActivationFactory (L"Windows.UI.Notifications.ToastNotificationManager"' "$work/app.err" ||
        fail "toasts were not tried first"
    balloon=
    for _ in $(seq 100); do
        grep -q 'Shell_NotifyIconW dwMessage = 1,' "$work/app.err" && { balloon=1; break; }
        sleep 0.2
    done
    [ -n "$balloon" ] || fail "no balloon shown for the due reminder"
    sleep 1
    xdotool search --onlyvisible --name '.' 2>/dev/null | while read -r w; do echo "$w '$(xdotool getwindowname "$w")' $(xdotool getwindowgeometry "$w" | tr -s ' ' | paste -sd' ')"; done >"$work/windows.txt"
    shot png "$work/shots/reminder.png" 0 0 1600 1000
else
    fail "no sign-in screen"
fi
close_app

# The cache under the Windows application-data folder, read by the Linux build's own store.
if [ -f "$cache" ]; then
    mkdir -p "$work/linux-data/Velkin"
    cp "$cache" "$work/linux-data/Velkin/"
    read_back="$(XDG_DATA_HOME="$work/linux-data" QT_QPA_PLATFORM=offscreen timeout 30 "$cache_probe" 2>&1 || true)"
    for wanted in "user ${user:-?}" "task Round trip from Wine" "task Back by realtime"; do
        grep -qxF "$wanted" <<<"$read_back" || fail "the Linux build read '$read_back', missing '$wanted'"
    done
else
    fail "no offline cache at $cache"
fi

# The session is in the Credential Manager (Wine keeps it in the registry), so a restart is signed in
# without a browser: the first account check already carries the session.
timeout 60 wine reg query 'HKCU\Software\Wine\Credential Manager' /s 2>/dev/null | grep -q "appwrite-session $project" ||
    fail "no saved session in the Credential Manager"
dev_get requests/clear 'import sys' '{}'
rm -f "$work/browser.log"
# Started for a toast's task (its id as the command line): the task opens once the saved session
# has brought the workspace back.
round_trip_id="$(task_id_in_cache "Round trip from Wine" 2>/dev/null || true)"
[ -n "$round_trip_id" ] || fail "no id of the typed task in the cache"
start_app "${endpoint_env[@]}" -- "${round_trip_id:-none}"
wait_window >/dev/null || fail "no window after the restart"
again="$(dev_get "realtime?atLeast=1&timeoutMs=20000&userId=${user:-none}" 'import json, sys; print(json.loads(sys.argv[1]).get("count", 0))')"
[ "${again:-0}" -ge 1 ] || fail "not connected as the user after the restart"
account_check="$(dev_get requests 'import json, sys
for r in json.loads(sys.argv[1])["requests"]:
    if r["method"] == "GET" and r["path"] == "/v1/account":
        print("session" if "a_session_" in r["headers"].get("cookie", "") else "none")
        break')"
[ "$account_check" == session ] || fail "the first account check after the restart was '$account_check'"
[ ! -e "$work/browser.log" ] || fail "the restart opened the browser"
detail_pane_open || fail "the task given at the start did not open (pixel $(shot pixel 1110 600))"
shot png "$work/shots/started-for-task.png" 0 0 1300 740
close_app

windows_exe="$(winepath -w "$exe" 2>/dev/null)"
# A click on a toast after the app ended: COM starts velkin.exe -Embedding from the class the installer
# registers (under the user's classes; Wine's COM reads only the machine's, so it goes there here),
# and the app offers its activator. Windows carries the Activate call between the processes with its
# own proxy for INotificationActivationCallback; Wine has none.
scenario="toast activator started by COM"
activator="$(sed -n 's/^inline constexpr wchar_t kToastActivatorClsid\[\] = L"\(.*\)";$/\1/p' "$here/../../windows/notifications/notification_identity.h")"
wine_quiet reg add "HKLM\\Software\\Classes\\CLSID\\$activator\\LocalServer32" /ve /d "\"$windows_exe\"" /f
activation="$(env "${endpoint_env[@]}" timeout 90 wine "$tools/toast_activation_client.exe" "${round_trip_id:-none}" 2>/dev/null | tr -d '\r' || true)"
started="$(ps -eo args | grep -iE '^[^ ]*velkin\.exe -Embedding$' || true)"
[ -n "$started" ] || fail "COM did not start velkin.exe -Embedding ($activation)"
case "$activation" in
    activated)
        detail_pane_open || fail "the clicked toast's task did not open (pixel $(shot pixel 1110 600))" ;;
    "CoCreateInstance failed: 0x80004002")
        # E_NOINTERFACE: the app's class object answered; only the interface cannot cross to this process.
        echo "NOTE [$scenario]: Wine started velkin.exe -Embedding and reached its activator, but cannot carry INotificationActivationCallback between processes" ;;
    *) fail "activation: '$activation'" ;;
esac
window=
for _ in $(seq 600); do
    window="$(xdotool search --onlyvisible --name '^Velkin$' 2>/dev/null | head -1 || true)"
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || fail "no window from the COM start"
wine_quiet taskkill /im velkin.exe || true
wait_no_app

# Ctrl+Break in a console velkin.exe was started from: the same orderly end as closing the window.
# The launcher runs in a console window of Wine's own (started without a terminal, Wine gives a
# program no console it could allocate).
scenario="console control event"
rm -f "$work/ready" "$work/ready.log"
env "${endpoint_env[@]}" timeout 120 wine wineconsole "$tools/console_event_launcher.exe" "Z:${work//\//\\}\\ready" \
    break "$windows_exe" >/dev/null 2>&1 &
launcher_pid=$!
for _ in $(seq 600); do
    xdotool search --onlyvisible --name '^Velkin$' >/dev/null 2>&1 && break
    kill -0 "$launcher_pid" 2>/dev/null || break
    sleep 0.1
done
touch "$work/ready"
wait "$launcher_pid" || true
console_report="$(tr -d '\r' <"$work/ready.log" 2>/dev/null | paste -sd' ' || true)"
case "$console_report" in
    *"exit code 0") ;;
    "GenerateConsoleCtrlEvent failed: 6")
        echo "SKIPPED [$scenario]: Wine 8 sends no console control event (GenerateConsoleCtrlEvent: invalid handle), so Ctrl+Break cannot reach velkin.exe here"
        wine_quiet taskkill /im velkin.exe || true ;;
    *) fail "after Ctrl+Break: '$console_report'" ;;
esac
wait_no_app

finish "screenshots in $work/shots"
