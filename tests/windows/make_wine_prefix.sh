#!/usr/bin/env bash
# Makes the Wine prefix the Wine tests of one run start from (CTest fixture windows_wine_prefix):
# wineboot once, then each test copies the prefix instead of booting its own.
# Usage: make_wine_prefix.sh TEMPLATE_DIR
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/wine_session.sh"

keep_prefix=1
wine_session_init "$1"
wine_session_xvfb 1024x768x24
timeout 120 wineboot -i >/dev/null 2>&1
# The registry reaches the disk when the prefix's server ends.
timeout 60 wineserver -w
[ -f "$WINEPREFIX/system.reg" ] || { echo "wineboot made no prefix at $WINEPREFIX" >&2; exit 1; }
echo "Wine prefix ready: $WINEPREFIX ($(du -sh "$WINEPREFIX" | cut -f1))"
