#!/usr/bin/env bash
# Builds Qt (qtbase from Debian's qt6-base source: Core, Gui, Widgets, Test; the `windows`
# platform and `windowsvista` style plugins) as shared Windows DLLs into PREFIX.
# Shared libraries keep the window within Qt's LGPL. Host tools (moc, uic, rcc) come from
# Debian's qt6-base-dev-tools, which is the same 6.4.2.
# Usage: build-qt.sh PREFIX
# Resumable: the source and the build folder stay in PREFIX.work until the caller removes it, so
# a stopped build goes on where it was (Qt alone takes most of an hour on 2 cores).
set -euo pipefail
source "$(dirname "$0")/common.sh"
prefix=${1:?prefix}

work=$prefix.work
if [[ ! -f $work/.fetched ]]; then
  rm -rf "$work"
  fetch_sources "$work" qt6-base
  touch "$work/.fetched"
fi
src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
[[ -n $src ]] || die "apt-get source qt6-base gave no source folder"

mkdir -p "$work/build"
cd "$work/build"
# Features the window does not use are left out: shorter build, fewer DLLs to ship.
[[ -f build.ninja ]] ||
  "$src/configure" -prefix "$prefix" -release -shared -xplatform win32-g++ -qt-host-path /usr \
  -nomake examples -nomake tests -no-opengl -no-dbus -no-icu -no-zstd \
  -qt-zlib -qt-pcre -qt-libpng -qt-libjpeg -qt-harfbuzz -qt-freetype \
  -no-feature-sql -no-feature-network -no-feature-printsupport -no-feature-concurrent \
  -no-feature-xml -no-feature-tabletevent -no-feature-vulkan \
  -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT_DIR/cmake/windows-mingw64.cmake" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="" \
  -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
cmake --build . --parallel "$WIN_JOBS"
cmake --install .
# Debian's source leaves the licence texts in LICENSES/; the package ships them.
mkdir -p "$prefix/licenses"
cp -r "$src/LICENSES/." "$prefix/licenses/"
