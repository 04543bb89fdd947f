#!/usr/bin/env bash
# Starts the packaged quorvane.exe under Wine on a virtual display and saves a screenshot.
# Usage: screenshot.sh ZIP OUT.png
set -euo pipefail
source "$(dirname "$0")/common.sh"
zip=$(realpath "${1:?zip}") out=$(realpath -m "${2:?out.png}")
export WINEPREFIX=$ROOT_DIR/build/windows/wine WINEDEBUG=-all
"$WINE" wineboot --init >/dev/null 2>&1 || true
# Unzipped on the prefix's drive C:, as a user would, so the window shows C:\ paths.
dir=$WINEPREFIX/drive_c/$(basename "$zip" .zip)
rm -rf "$dir"
trap 'rm -rf "$dir"' EXIT
(cd "$WINEPREFIX/drive_c" && cmake -E tar xf "$zip")
exe=$(find "$dir" -name quorvane.exe | head -1)
[[ -n $exe ]] || die "no quorvane.exe under $dir: the zip should hold one folder of its own name"
"$SCRIPTS_DIR/wine-cjk-fonts.sh"
xvfb-run -a -s "-screen 0 1440x900x24" bash -c '
  cd "$(dirname "$1")" && "$2" "$1" &
  sleep "${3:-20}"
  /usr/bin/import -window root "$4"
  kill %1 2>/dev/null; /usr/lib/wine/wineserver -k' _ "$exe" "$WINE" 20 "$out"
# Without a window manager the window sits on a bare black screen: keep the window alone.
convert "$out" -trim +repage "$out"
say "screenshot: $out"
