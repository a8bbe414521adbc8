#!/usr/bin/env bash
# Packs the deployment folder into the per-user installer (NSIS) and the portable zip, both named
# with the version block's version text. Usage: package.sh BUILD_DIR DEPLOY_DIR
# VELKIN_INSTALLER_COMPRESSION: lzma (default: solid, smallest) or zlib (several times faster to make).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(realpath "$1")"
deploy="$(realpath "$2")"
info="$build/windows/generated/version_info.h"
version_text="$(sed -n 's/^#define VELKIN_VERSION_TEXT "\(.*\)"$/\1/p' "$info")"
file_version="$(sed -n 's/^#define VELKIN_FILE_VERSION_NUMBERS //p' "$info" | tr , .)"
company="$(sed -n 's/^#define VELKIN_COMPANY_NAME_TEXT "\(.*\)"$/\1/p' "$info")"
[ -n "$version_text" ] && [ -n "$file_version" ] || { echo "package: no version in $info" >&2; exit 1; }
# Notification identity; the same values are compiled into velkin.exe (windows/notifications).
aumid="$(sed -n 's/^inline constexpr wchar_t kAppUserModelId\[\] = L"\(.*\)";$/\1/p' "$here/../notifications/notification_identity.h")"
activator="$(sed -n 's/^inline constexpr wchar_t kToastActivatorClsid\[\] = L"\(.*\)";$/\1/p' "$here/../notifications/notification_identity.h")"
[ -n "$aumid" ] && [ -n "$activator" ] || { echo "package: notification identity not found" >&2; exit 1; }

out="$build/packages"
rm -rf "$out"
mkdir -p "$out"
installer="$out/Velkin-$version_text-setup.exe"
compression="${VELKIN_INSTALLER_COMPRESSION:-lzma}"
case "$compression" in
    lzma | zlib) ;;
    *) echo "package: VELKIN_INSTALLER_COMPRESSION is '$compression', not lzma or zlib" >&2; exit 1 ;;
esac
makensis -V2 -WX -NOCD \
    "-DVELKIN_VERSION_TEXT=$version_text" "-DVELKIN_FILE_VERSION=$file_version" "-DVELKIN_COMPANY=$company" \
    "-DVELKIN_AUMID=$aumid" "-DVELKIN_ACTIVATOR=$activator" "-DVELKIN_COMPRESSION=$compression" \
    "-DVELKIN_DEPLOY=$deploy" "-DVELKIN_OUT=$installer" "-DVELKIN_ICON=$here/../resources/velkin.ico" \
    "$here/velkin.nsi"
# The portable zip: the same folder, started from wherever it is unpacked.
(cd "$(dirname "$deploy")" && zip -q -r -X "$out/Velkin-$version_text-portable.zip" "$(basename "$deploy")")
echo "package: $(cd "$out" && ls -s --block-size=K | tail -n +2 | paste -sd' ')"
