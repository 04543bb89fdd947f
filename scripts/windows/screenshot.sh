#!/usr/bin/env bash
# Starts the packaged quorvane.exe under Wine on a virtual display and saves a screenshot.
# Usage: screenshot.sh ZIP OUT.png
set -euo pipefail
source "$(dirname "$0")/common.sh"
zip=$(realpath "${1:?zip}") out=$(realpath -m "${2:?out.png}")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
(cd "$dir" && cmake -E tar xf "$zip")
exe=$(find "$dir" -name quorvane.exe | head -1)
export WINEPREFIX=$ROOT_DIR/build/windows/wine WINEDEBUG=-all
"$WINE" wineboot --init >/dev/null 2>&1 || true
"$SCRIPTS_DIR/wine-cjk-fonts.sh"
xvfb-run -a -s "-screen 0 1280x860x24" bash -c '
  cd "$(dirname "$1")" && "$2" "$1" &
  sleep "${3:-20}"
  /usr/bin/import -window root "$4"
  kill %1 2>/dev/null; /usr/lib/wine/wineserver -k' _ "$exe" "$WINE" 20 "$out"
say "screenshot: $out"
