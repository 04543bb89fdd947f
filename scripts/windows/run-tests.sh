#!/usr/bin/env bash
# Runs the engine, export and command tests of build/windows under Wine (the toolchain's test
# emulator; tests that only hold on Linux skip themselves and say why), then the packaged
# command as a user runs it (smoke.sh).
set -euo pipefail
source "$(dirname "$0")/common.sh"
cd "$ROOT_DIR"
export WINEPREFIX=$ROOT_DIR/build/windows/wine WINEDEBUG=-all
# Make the Wine prefix once before the tests run in parallel (about 10 s the first time).
"$WINE" wineboot --init >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -w
# The window's tests need Qt's offscreen platform, which the Windows package does not build.
ctest --preset windows -LE ui_tests "$@"
"$SCRIPTS_DIR/smoke.sh" "$(ls "$ROOT_DIR"/dist/Quorvane-*-win64.zip | tail -1)"
