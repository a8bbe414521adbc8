#!/usr/bin/env bash
# Screenshots of the sign-in screen and the demo workspace (1280, 800 and 400 pixels wide, light
# and dark) and of every dialog, menu, picker, sheet and drawer of both, under Xvfb, written to the
# folder given as the first argument (default /tmp/velkin-screenshots): once with the renderer the
# app picks there (Qt Quick's software renderer, in software/) and once with OpenGL on Mesa (in
# opengl/). Builds the screenshot program first. The images are not committed.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELKIN_BUILD_DIR:-$here/build}"
out="${1:-/tmp/velkin-screenshots}"
cmake -S "$here" -B "$build" -G Ninja >/dev/null
ninja -C "$build" -j"${VELKIN_JOBS:-4}" shell_screenshots
TZ=America/New_York xvfb-run -a -s "-screen 0 1600x1000x24" "$build/tests/views/shell_screenshots" "$out/software"
TZ=America/New_York QSG_RHI_BACKEND=opengl xvfb-run -a -s "-screen 0 1600x1000x24" \
    "$build/tests/views/shell_screenshots" "$out/opengl"
# The sidebar (folders open and closed, a list and a task being dragged), the settings drawer, and
# the task views (My Day, a custom list, the mobile pane, the detail pane).
ninja -C "$build" -j"${VELKIN_JOBS:-4}" tst_sidebar_panel tst_settings_drawer tst_task_views
VELKIN_SCREENSHOT_DIR="$out" TZ=America/New_York QT_QPA_PLATFORM=offscreen \
    "$build/tests/views/tst_sidebar_panel" screenshot
VELKIN_SCREENSHOT_DIR="$out" TZ=America/New_York QT_QPA_PLATFORM=offscreen \
    "$build/tests/views/tst_settings_drawer" screenshots
VELKIN_SCREENSHOT_DIR="$out" TZ=America/New_York QT_QPA_PLATFORM=offscreen \
    "$build/tests/views/tst_task_views" screenshots
