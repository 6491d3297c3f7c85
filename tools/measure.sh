#!/usr/bin/env bash
# Measures the program under Xvfb: (a) time from process start to the strip painted, (b) resident
# (RSS) and proportional (PSS) memory of the running program with its ten windows after 30 s.
# Usage: tools/measure.sh [runs]   (builds first; needs the packages of tools/deps.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
if [ -z "${STINTBAR_E2E_INNER:-}" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
  cmake --build build --target stintbar >/dev/null
  exec tests/e2e/run-in-x.sh "$0" "$@"
fi
exe=./build/src/stintbar
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
# Three requests collecting time, as a working day has them.
data="$home/.local/share/cz.stintbar.desktop"
mkdir -p "$data" && chmod 700 "$data"
today=$(date +%F)
request() {
  printf '{"id":"id-%s","tno":"%s","project":"Projekt %s","desc":"Požadavek %s","task":"Úkol",' "$1" "$1" "$1" "$1"
  printf '"held":%s,"days":[{"date":"%s","weight":1}],"status":"active"}' "$2" "$today"
}
state="{\"requests\":[$(request T101 1200),$(request T102 2400),$(request T103 3600)],\"history\":[]}"
sqlite3 "$data/storage.sqlite3" "CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL);
  INSERT INTO kv VALUES('stintbar.state.v1', '$state');"
chmod 600 "$data/storage.sqlite3"
echo "start-up to strip painted (ms), $runs runs:"
for i in $(seq 1 "$runs"); do
  log="$home/out.$i"
  start=$(date +%s%3N)
  HOME=$home QT_QPA_PLATFORM=xcb "$exe" >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 1 200); do grep -q "strip painted" "$log" && break; sleep 0.05; done
  painted=$(grep -o 'strip painted at epoch ms [0-9]*' "$log" | grep -o '[0-9]*$' || echo "")
  [ -n "$painted" ] && echo "  run $i: $((painted - start))" || echo "  run $i: strip not painted"
  if [ "$i" -lt "$runs" ]; then kill -TERM $pid; wait $pid || true; fi
done
echo "memory after 30 s with three active requests:"
sleep 30
awk '/^Rss:/ {printf "  RSS %.1f MiB\n", $2/1024} /^Pss:/ {printf "  PSS %.1f MiB\n", $2/1024}' /proc/$pid/smaps_rollup
kill -TERM $pid; wait $pid || true
