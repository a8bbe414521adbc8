#!/usr/bin/env bash
# Installs Velkin silently from its installer under Wine (a prefix of its own), starts the installed
# app, uninstalls it and checks what is left; then starts the app from the portable zip.
# Usage: run_package_test.sh PACKAGES_DIR WORK_DIR VERSION_TEXT
set -euo pipefail

packages="$1"
work="$2"
version="$3"
installer="$packages/Velkin-$version-setup.exe"
portable="$packages/Velkin-$version-portable.zip"
for f in "$installer" "$portable"; do
    [ -f "$f" ] || { echo "FAIL: no $f; scripts/build-windows.sh makes it" >&2; exit 1; }
done

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine_session.sh"
wine_session_init "$work"
export QSG_RHI_BACKEND=opengl QSG_RENDER_LOOP=basic
user_dir="$wine_user_dir"
install_dir="$user_dir/AppData/Local/Programs/Velkin"
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Velkin.lnk"
app_data="$user_dir/AppData/Roaming/Velkin"
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velkin'
activator="$(sed -n 's/^inline constexpr wchar_t kToastActivatorClsid\[\] = L"\(.*\)";$/\1/p' "$here/../../windows/notifications/notification_identity.h")"
activator_key="HKCU\\Software\\Classes\\CLSID\\$activator"

# Starts a velkin.exe, waits (bounded) for its visible window, closes it and checks exit code 0.
app_pid=
run_and_close() {
    local exe=$1 window=
    timeout 180 wine "$exe" >/dev/null 2>&1 &
    app_pid=$!
    for _ in $(seq 600); do
        window="$(xdotool search --onlyvisible --name '^Velkin$' 2>/dev/null | head -1 || true)"
        [ -n "$window" ] && break
        kill -0 "$app_pid" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$window" ] || fail "no window 'Velkin' from $exe"
    close_app
}

wine_session_start 1600x1000x24

scenario="silent per-user install"
timeout 180 wine "$installer" /S >/dev/null 2>&1 || fail "installer exit code $?"
[ -f "$install_dir/velkin.exe" ] || fail "no velkin.exe in $install_dir"
[ -f "$install_dir/qt.conf" ] && [ -f "$install_dir/plugins/platforms/qwindows.dll" ] || fail "deployment incomplete"
[ -f "$install_dir/uninstall.exe" ] || fail "no uninstaller"
[ -f "$shortcut" ] || fail "no Start-menu shortcut"
registry="$(timeout 60 wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r' || true)"
grep -q "DisplayVersion *REG_SZ *$version\$" <<<"$registry" || fail "uninstall entry: '$registry'"
grep -q 'QuietUninstallString' <<<"$registry" || fail "no quiet uninstall command"
# The toast activator: COM starts the installed velkin.exe for a click on a toast.
server="$(timeout 60 wine reg query "$activator_key\\LocalServer32" /ve 2>/dev/null | tr -d '\r' || true)"
installed_exe="$(winepath -w "$install_dir/velkin.exe" 2>/dev/null)"
grep -qiF "REG_SZ    \"$installed_exe\"" <<<"$server" || fail "activator server: '$server', expected \"$installed_exe\""

scenario="installed app"
run_and_close "$install_dir/velkin.exe"
[ -d "$app_data" ] || fail "the app made no data folder at $app_data"
# Stands for the user's data: the uninstaller must leave it.
echo '{"schemaVersion":1}' >"$app_data/velkin_offline_cache_v1.json"

scenario="silent uninstall"
timeout 120 wine "$install_dir/uninstall.exe" /S >/dev/null 2>&1 || true
# The uninstaller runs on from a copy of itself; wait (bounded) until it has finished.
for _ in $(seq 300); do
    [ -e "$install_dir" ] || break
    sleep 0.1
done
timeout 60 wineserver -w 2>/dev/null || true
[ ! -e "$install_dir" ] || fail "left in the install folder: $(cd "$install_dir" && find . | head -5 | paste -sd' ')"
[ ! -e "$shortcut" ] || fail "the Start-menu shortcut is still there"
! timeout 60 wine reg query "$uninstall_key" >/dev/null 2>&1 || fail "the uninstall entry is still there"
! timeout 60 wine reg query "$activator_key" >/dev/null 2>&1 || fail "the activator class is still registered"
[ -f "$app_data/velkin_offline_cache_v1.json" ] || fail "the user's data was removed"

scenario="portable zip"
mkdir -p "$work/portable"
unzip -q "$portable" -d "$work/portable"
run_and_close "$work/portable/Velkin/velkin.exe"

finish
