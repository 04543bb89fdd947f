#!/usr/bin/env bash
# Lets Windows programs under Wine draw Chinese: Qt asks Windows for "Microsoft YaHei" or
# "SimSun", which Wine does not have, so both names are mapped to WenQuanYi Micro Hei
# (Debian's fonts-wqy-microhei). Uses $WINEPREFIX.
set -euo pipefail
source "$(dirname "$0")/common.sh"
font=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc
[[ -f $font ]] || die "no $font: install fonts-wqy-microhei"
mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
cp "$font" "$WINEPREFIX/drive_c/windows/Fonts/"
key='HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes'
for name in "Microsoft YaHei" "Microsoft YaHei UI" SimSun NSimSun "MS Shell Dlg" "MS Shell Dlg 2"; do
  "$WINE" reg add "$key" /v "$name" /t REG_SZ /d "WenQuanYi Micro Hei" /f >/dev/null 2>&1
done
/usr/lib/wine/wineserver -w
