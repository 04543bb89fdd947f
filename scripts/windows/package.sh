#!/usr/bin/env bash
# Puts the Windows programs, the Qt DLLs and plugins they load, the C++ runtime DLLs, the guide
# and the licences into DIST/Quorvane-<version>-win64.zip. Prints the zip's path.
# (windeployqt is not packaged for Debian, so the list of Qt files is written out here.)
# Usage: package.sh BUILD_DIR LIBS_PREFIX QT_PREFIX DIST
set -euo pipefail
source "$(dirname "$0")/common.sh"
build=$(realpath "${1:?build dir}") libs=${2:?libs prefix} qt=${3:?qt prefix} dist=${4:?dist dir}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[[ -n $version ]] || die "no project version in $build/CMakeCache.txt"
name=Quorvane-$version-win64
mkdir -p "$dist"
stage=$(realpath "$dist")/$name
rm -rf "$stage" "$stage.zip"
mkdir -p "$stage"/{platforms,styles,docs,licenses}

cp "$build/ui/quorvane.exe" "$build/cli/quorvane-cli.exe" "$stage/"
cp "$qt"/bin/Qt6{Core,Gui,Widgets}.dll "$stage/"
cp "$qt/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$qt/plugins/styles/qwindowsvistastyle.dll" "$stage/styles/"
# The window and Qt share the C++ runtime (quorvane-cli.exe is linked statically).
cp "$WIN_GCC_DLLS/libstdc++-6.dll" "$WIN_GCC_DLLS/libgcc_s_seh-1.dll" \
  "$WIN_PTHREAD_DLLS/libwinpthread-1.dll" "$stage/"
for exe in "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll; do
  "$WIN_TRIPLE-strip" --strip-unneeded "$exe"
done

cp "$ROOT_DIR"/docs/guide.md "$ROOT_DIR"/docs/windows.md "$ROOT_DIR"/docs/*.png "$stage/docs/"

lic=$stage/licenses
cp "$qt/licenses/LGPL-3.0-only.txt" "$qt/licenses/GPL-3.0-only.txt" "$lic/"
mkdir -p "$lic/qt-third-party"
cp "$qt"/licenses/*.txt "$lic/qt-third-party/"
cp "$libs"/licenses/*.txt "$lic/"
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$lic/gcc-runtime.txt"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$lic/mingw-w64-winpthreads.txt"
cp "$SCRIPTS_DIR/NOTICE.txt" "$lic/NOTICE.txt"

(cd "$(dirname "$stage")" && rm -f "$name.zip" && cmake -E tar cf "$name.zip" --format=zip "$name")
echo "$(realpath "$dist")/$name.zip"
