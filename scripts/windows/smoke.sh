#!/usr/bin/env bash
# The packaged quorvane-cli.exe under Wine, as a Windows user runs it: `inspect` on a page with
# a Chinese name, and `run` over a loopback site into a folder with a Chinese name; the
# workbook is then read by Debian's openpyxl.
# Usage: smoke.sh ZIP
set -euo pipefail
source "$(dirname "$0")/common.sh"
zip=$(realpath "${1:?zip}")
work=$(mktemp -d)
server=''
trap '[[ -n $server ]] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
(cd "$work" && cmake -E tar xf "$zip")
cli=$(find "$work" -name quorvane-cli.exe | head -1)
export WINEPREFIX=$ROOT_DIR/build/windows/wine WINEDEBUG=-all
fail() { echo "smoke: FAILED: $*" >&2; exit 1; }

cd "$work"
cp "$ROOT_DIR/tests/data/page/inspect/gbk_article.html" 测试页.html
"$WINE" "$cli" inspect 测试页.html >inspect.json || fail "inspect 测试页.html exited $?"
grep -q '"title":"关于举办校园开放日活动的通知"' inspect.json || fail "inspect: $(cat inspect.json)"
echo "smoke: inspect 测试页.html read the title"

today=$(date +%F)
mkdir -p site/info
echo '<html><body><ul><li><a href="info/1.htm">伽马中学运动会开幕</a></li></ul></body></html>' \
  >site/index.html
echo "<html><body><h1>伽马中学运动会开幕</h1><div class=\"info\">发布时间：$today 浏览次数：45</div></body></html>" \
  >site/info/1.htm
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -m http.server "$port" --bind 127.0.0.1 --directory site >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1', $port), 1)" 2>/dev/null && break
  sleep 0.1
done
printf '伽马中学 http://www.gamma.edu.cn:%s/\n' "$port" >学校名单.txt
"$WINE" "$cli" run 学校名单.txt --out 资料/采集结果 --resolve "www.gamma.edu.cn:$port:127.0.0.1" \
  >run.out 2>run.err || fail "run exited $?: $(cat run.err)"
book=$(find 资料/采集结果 -name '*.xlsx')
[[ $(find 资料/采集结果 -type f | wc -l) == 1 && -n $book ]] ||
  fail "资料/采集结果 holds: $(ls -A 资料/采集结果)"
rows=$(/usr/bin/python3 "$ROOT_DIR/tests/data/run/read_workbook.py" "$book") ||
  fail "openpyxl could not read $book"
grep -q "伽马中学运动会开幕	$today	http://www.gamma.edu.cn:$port/info/1.htm	45	已抓到" <<<"$rows" ||
  fail "workbook rows: $rows"
echo "smoke: run wrote $(basename "$book") into 资料/采集结果; openpyxl read the article row"
