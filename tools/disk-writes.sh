#!/usr/bin/env bash
# Measures what Stintbar writes to the disk while it tracks time, by the size of the archive of
# finished requests: for 0, 1,000 and 10,000 entries it starts the program on a fresh home with
# three active requests, lets it settle, and reads the bytes it sent to the storage layer
# (write_bytes of /proc/PID/io, every thread) over WRITE_SECONDS (60), printed per minute, and
# its private dirty memory at the end of that span.
# Usage: tools/disk-writes.sh [entries...]   (0 1000 10000 by default; builds first)
# STINTBAR_EXE=path measures another build of the program (an earlier one, for before and after).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${STINTBAR_E2E_INNER:-}" ]; then
  export CCACHE_BASEDIR="$(dirname "$PWD")" CCACHE_NOHASHDIR=1
  cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DSTINTBAR_WERROR=ON \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DSTINTBAR_ENDPOINTS_FROM_ENVIRONMENT=ON >/dev/null
  cmake --build build --target stintbar >/dev/null
  exec tests/e2e/run-in-x.sh "$0" "$@"
fi
stintbar=${STINTBAR_EXE:-./build/src/stintbar}
seconds=${WRITE_SECONDS:-60}
settle=${SETTLE_SECONDS:-15}
[ $# -gt 0 ] || set -- 0 1000 10000
work=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# A home whose storage holds three active requests and `entries` finished ones, in the form every
# version reads (one text holding everything).
fresh_home() {
  local home=$1 entries=$2 data="$1/.local/share/cz.stintbar.desktop"
  mkdir -p "$data" && chmod 700 "$data"
  python3 - "$data/storage.sqlite3" "$entries" "$(date +%F)" <<'PY'
import json, sqlite3, sys
path, entries, today = sys.argv[1], int(sys.argv[2]), sys.argv[3]
def request(tno, held):
    return {"id": "id-" + tno, "tno": tno, "project": "Projekt " + tno, "desc": "Požadavek " + tno,
            "task": "Úkol", "held": held, "days": [{"date": today, "weight": 1}], "status": "active"}
history = [{"tno": "T%d" % (200000 + i), "project": "Zákaznická podpora a údržba",
            "desc": "Oprava chyby v modulu fakturace", "logged": 5400.0 * (i % 17),
            "completedDate": "2026-11-30"} for i in range(entries)]
state = {"requests": [request("T101", 1200), request("T102", 2400), request("T103", 3600)],
         "history": history}
db = sqlite3.connect(path)
db.execute("CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)")
db.execute("INSERT INTO kv VALUES('stintbar.state.v1', ?)", (json.dumps(state, ensure_ascii=False),))
db.commit()
PY
  chmod 600 "$data/storage.sqlite3"
}

written() { awk '/^write_bytes:/ {print $2}' "/proc/$1/io"; }

printf '%-8s %12s %16s %18s\n' entries state_bytes KiB_per_minute private_dirty_KiB
for entries in "$@"; do
  home="$work/home-$entries"
  fresh_home "$home" "$entries"
  size=$(stat -c %s "$home/.local/share/cz.stintbar.desktop/storage.sqlite3")
  HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_STATE_HOME="$home/.local/state" \
    XDG_CONFIG_HOME="$home/.config" "$stintbar" >"$work/log-$entries" 2>&1 &
  pid=$!
  # The start's own writes (the first save, the backup, the log's first lines) are not counted.
  sleep "$settle"
  first=$(written "$pid")
  sleep "$seconds"
  last=$(written "$pid")
  dirty=$(awk '/^Private_Dirty:/ {print $2}' "/proc/$pid/smaps_rollup")
  kill -TERM "$pid" && wait "$pid" 2>/dev/null || true
  pid=
  printf '%-8s %12s %16s %18s\n' "$entries" "$size" \
    "$(awk -v a="$first" -v b="$last" -v s="$seconds" 'BEGIN {printf "%.1f", (b - a) / 1024 * 60 / s}')" \
    "$dirty"
done
