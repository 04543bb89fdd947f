#!/usr/bin/env bash
# Runs the test programs of build/windows under Wine (tests that only hold on Linux skip
# themselves and say why), then the packaged command as a user runs it (smoke.sh).
# Each program runs whole: through ctest, Wine would start once per test (about 900 starts of
# 1-7 s each on a loaded machine), while the programs whole take a few minutes.
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$ROOT_DIR/build/windows"
export WINEPREFIX=$ROOT_DIR/build/windows/wine WINEDEBUG=-all
# Make the Wine prefix once before the tests run (about 10 s the first time).
"$WINE" wineboot --init >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -w
# The window's tests link Qt's DLLs: they find them, and the MinGW runtime, through WINEPATH,
# and draw on Qt's offscreen platform (built with Qt, not shipped).
qt=${QUORVANE_WIN_PREFIXES##*;}
[[ -d $qt/plugins/platforms ]] || die "no Qt build in QUORVANE_WIN_PREFIXES ('$qt'); run scripts/build-windows --test"
ui_env=(WINEPATH="Z:$qt/bin;Z:$WIN_GCC_DLLS;Z:$WIN_PTHREAD_DLLS"
  QT_QPA_PLATFORM=offscreen QT_PLUGIN_PATH="Z:$qt/plugins")
failed=()
for exe in tests/*/*_tests.exe; do
  say "$(basename "$exe") under Wine"
  run=("$WINE" "$exe")
  [[ $exe == tests/ui/* ]] && run=(env "${ui_env[@]}" "${run[@]}")
  timeout 1200 "${run[@]}" || failed+=("$(basename "$exe")")
done
((${#failed[@]} == 0)) || die "test programs with failures under Wine: ${failed[*]}"
"$SCRIPTS_DIR/smoke.sh" "$(ls "$ROOT_DIR"/dist/Quorvane-*-win64.zip | tail -1)"
