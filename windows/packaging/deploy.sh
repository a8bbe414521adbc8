#!/usr/bin/env bash
# Makes the folder velkin.exe runs from (the kit has no windeployqt): the exe, the Qt plugins and QML
# modules the app loads, a qt.conf, and every DLL these import, found by walking their import tables.
# Fails when an imported DLL is neither in the kit, nor in the mingw-w64 runtime, nor part of Windows.
# Usage: deploy.sh KIT BUILD_DIR OUT_DIR
set -euo pipefail
kit="$1"
build="$2"
out="$3"
objdump=x86_64-w64-mingw32-objdump
runtime_dirs=("$kit/bin" /usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)

# What the app loads at run time: the Windows platform, image formats for the icon and SVG, TLS through
# Schannel; the QML modules its files import (QtQuick, Controls with Material and the Basic style it
# builds on, Layouts, Dialogs for the file dialogs of export and import, with the folder model its
# non-native fallback uses) and what those import in turn.
plugins=(platforms/qwindows.dll imageformats/qico.dll imageformats/qsvg.dll
         tls/qschannelbackend.dll tls/qcertonlybackend.dll)
qml_dirs=(QtQml QtQuick/Controls/Basic QtQuick/Controls/Material QtQuick/Controls/impl
          QtQuick/Templates QtQuick/Layouts QtQuick/Window QtQuick/Dialogs Qt/labs/folderlistmodel)
qml_files=(QtQuick/qmldir QtQuick/qtquick2plugin.dll QtQuick/plugins.qmltypes
           QtQuick/Controls/qmldir QtQuick/Controls/qtquickcontrols2plugin.dll QtQuick/Controls/plugins.qmltypes)

rm -rf "$out"
mkdir -p "$out"
cp "$build/velkin.exe" "$out/"
for p in "${plugins[@]}"; do
    install -D -m 644 "$kit/plugins/$p" "$out/plugins/$p"
done
for d in "${qml_dirs[@]}"; do
    mkdir -p "$out/qml/$(dirname "$d")"
    cp -r "$kit/qml/$d" "$out/qml/$(dirname "$d")/"
done
for f in "${qml_files[@]}"; do
    [ -f "$kit/qml/$f" ] || continue
    install -D -m 644 "$kit/qml/$f" "$out/qml/$f"
done
# Debug helpers of the kit are not shipped.
find "$out/qml" -name '*.qmltypes' -path '*designer*' -delete
find "$out/qml" -type d -name designer -prune -exec rm -rf {} +
printf '[Paths]\nPrefix = .\nPlugins = plugins\nQmlImports = qml\n' >"$out/qt.conf"

# Windows' own DLLs are imported but never shipped.
is_system_dll() {
    case "${1,,}" in
        api-ms-win-*|ext-ms-*) return 0 ;;
        kernel32.dll|user32.dll|gdi32.dll|advapi32.dll|shell32.dll|ole32.dll|oleaut32.dll|comdlg32.dll|\
        ws2_32.dll|winmm.dll|imm32.dll|dwmapi.dll|shcore.dll|uxtheme.dll|version.dll|netapi32.dll|\
        userenv.dll|crypt32.dll|secur32.dll|ncrypt.dll|bcrypt.dll|iphlpapi.dll|dnsapi.dll|mpr.dll|\
        msvcrt.dll|opengl32.dll|d3d11.dll|d3d12.dll|d3d9.dll|dxgi.dll|d3dcompiler_47.dll|dcomp.dll|\
        setupapi.dll|shlwapi.dll|wtsapi32.dll|authz.dll|rpcrt4.dll|credui.dll|comctl32.dll|winspool.drv|\
        cfgmgr32.dll|propsys.dll|runtimeobject.dll|combase.dll|ntdll.dll|wininet.dll|winhttp.dll|\
        usp10.dll|dwrite.dll|d2d1.dll|normaliz.dll|powrprof.dll|hid.dll|mscms.dll) return 0 ;;
    esac
    return 1
}

declare -A seen
missing=()
queue=()
while IFS= read -r -d '' f; do queue+=("$f"); done < <(find "$out" \( -iname '*.exe' -o -iname '*.dll' \) -print0)
while [ ${#queue[@]} -gt 0 ]; do
    next=()
    for f in "${queue[@]}"; do
        while read -r dll; do
            key=${dll,,}
            [ -n "${seen[$key]:-}" ] && continue
            seen[$key]=1
            found=
            for dir in "${runtime_dirs[@]}"; do
                if [ -f "$dir/$dll" ]; then
                    cp "$dir/$dll" "$out/"
                    next+=("$out/$dll")
                    found=1
                    break
                fi
            done
            [ -n "$found" ] || is_system_dll "$dll" || missing+=("$dll (imported by ${f#"$out"/})")
        done < <("$objdump" -p "$f" | awk '/DLL Name:/ {print $3}')
    done
    queue=("${next[@]+"${next[@]}"}")
done
if [ ${#missing[@]} -gt 0 ]; then
    printf 'deploy: imported DLL not found: %s\n' "${missing[@]}" >&2
    exit 1
fi
# The D-Bus backend is not part of the Windows app.
if [ -f "$out/Qt6DBus.dll" ]; then
    echo "deploy: velkin.exe imports Qt6DBus.dll" >&2
    exit 1
fi
echo "deploy: $(find "$out" -type f | wc -l) files, $(du -sh "$out" | cut -f1) in $out"
