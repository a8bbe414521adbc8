#!/usr/bin/env bash
# Installs the Debian 12 packages Velkin needs to build, run and test.
# Runs as root; skips apt entirely when everything is already present.
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config git lld
  # Qt 6.4 and its QML modules
  qt6-base-dev qt6-base-dev-tools qt6-declarative-dev qt6-tools-dev qt6-qpa-plugins
  qt6-websockets-dev qt6-httpserver-dev libqt6svg6
  qml6-module-qtqml qml6-module-qtqml-models qml6-module-qtqml-workerscript
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-layouts
  qml6-module-qtquick-templates qml6-module-qtquick-window qml6-module-qtquick-shapes
  qml6-module-qtquick-dialogs qml6-module-qttest
  # the file dialog of exports and imports where the desktop has none of its own
  qml6-module-qt-labs-folderlistmodel
  # libraries
  qcoro-qt6-dev rapidjson-dev qtkeychain-qt6-dev fonts-material-design-icons-iconfont libxcb1-dev
  # tests and benchmarks
  libgtest-dev libbenchmark-dev dbus
  # a second iCalendar reader for the export test
  python3-icalendar
  # fuzz targets (libFuzzer + ASan/UBSan runtimes)
  clang libclang-rt-14-dev
  # the format check (scripts/check-format.sh) and clang-tidy (scripts/run-clang-tidy.sh);
  # qmllint (the all_qmllint target) comes with qt6-declarative-dev-tools below
  clang-format clang-tidy
  # Windows host tests (mingw-w64 + Wine)
  g++-mingw-w64-x86-64-win32 wine wine64 xvfb xdotool x11-utils xauth icoutils
  # the whole app for Windows against the Qt kit in ../shared/windows-kit, its installer and zip
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  qt6-shadertools-dev qt6-declarative-dev-tools nsis zip unzip xz-utils
  # the open sans-serif face bundled for systems without a UI font
  fonts-inter
  # screenshots of the Windows app under Wine are read with a small Python script
  python3
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all packages present"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "install-deps: missing packages (${missing[*]}); run as root or install them with apt-get" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
