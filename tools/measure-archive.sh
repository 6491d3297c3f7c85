#!/usr/bin/env bash
# Measures what the size of the archive (the finished requests a year leaves) costs: Stintbar with
# 0, 1,000 and 10,000 archive entries and the bare ten-window Qt program (bench/BareQtProgram.cpp),
# started one after the other in turn (A B C D, A B C D, …) on one virtual display, each with three
# requests collecting time and every window but the strip hidden, and prints the medians and their
# ratios to the empty archive:
#   start          process start to the strip painted
#   private dirty  Private_Dirty of /proc/PID/smaps_rollup SETTLE_SECONDS after the start
#   CPU hidden     share of one core over the next CPU_SECONDS, and the wake-ups per second
#                  (context switches of all threads, as tools/measure.sh counts them)
#   written        bytes written per minute over the same span (/proc/PID/io write_bytes: what
#                  reached the disk's queue, the storage, the state file and the log together)
# and then the main window's first paint (from its show, the view's building included) with 1 and
# with 100 requests, the same number of rounds, read from the program's own log line.
# The fixtures are made here: a state with N archive entries written in the stored form the old
# versions wrote, then started once and ended, so the data folder holds what this build writes.
# Usage: tools/measure-archive.sh [rounds]   (3 by default; builds first)
#        tools/measure-archive.sh --profile     the 10,000-entry case under perf (linux-perf) for
#                                               CPU_SECONDS with every window hidden: the top
#                                               functions of the whole program and of each thread
# SETTLE_SECONDS (30), CPU_SECONDS (60); STINTBAR_EXE=path measures another build (before and
# after); the bare program is always this tree's.
set -euo pipefail
cd "$(dirname "$0")/.."
profile=
if [ "${1:-}" = --profile ]; then profile=1; shift; fi
rounds=${1:-3}
settle=${SETTLE_SECONDS:-30}
cpu_seconds=${CPU_SECONDS:-60}
if [ -z "${STINTBAR_E2E_INNER:-}" ]; then
  # Configured as tools/test.sh configures it, so the two share the build and the compiler cache.
  export CCACHE_BASEDIR="$(dirname "$PWD")" CCACHE_NOHASHDIR=1
  cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DSTINTBAR_WERROR=ON \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DSTINTBAR_ENDPOINTS_FROM_ENVIRONMENT=ON >/dev/null
  cmake --build build --target stintbar stintbar-bare >/dev/null
  [ -n "$profile" ] && set -- --profile "$@"
  exec tests/e2e/run-in-x.sh "$0" "$@"
fi
stintbar=$(readlink -f "${STINTBAR_EXE:-./build/src/stintbar}")
bare=./build/bench/stintbar-bare
# On the disk, not in memory: written bytes are counted on the way to a disk.
work=$(mktemp -d "${TMPDIR:-/var/tmp}/stintbar-archive-XXXXXX")
pid=
trap '[ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
results="$work/results"
: >"$results"
record() { echo "$1 $2 $3" >>"$results"; }

# A data folder with `requests` requests collecting time and `entries` finished ones, as the
# program itself leaves it: $work/fixture-<entries>-<requests>.
make_fixture() {
  local entries=$1 requests=$2 home="$work/fixture-$1-$2" log
  local data="$home/.local/share/cz.stintbar.desktop"
  mkdir -p "$data" && chmod 700 "$data"
  python3 - "$data/storage.sqlite3" "$entries" "$requests" <<'PY'
import datetime, json, sqlite3, sys
path, entries, requests = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
today = datetime.date.today()
def day(back):
    return (today - datetime.timedelta(days=back)).isoformat()
state = {
    "requests": [{"id": f"id-T1{i:05d}", "tno": f"T1{i:05d}", "project": f"Projekt {i % 7}",
                  "desc": f"Požadavek číslo {i} s delším názvem", "task": "Úkol",
                  "held": 1200 + 60 * i, "logged": 0, "days": [{"date": day(0), "weight": 1}],
                  "status": "active" if i < 3 else "paused"} for i in range(requests)],
    # About five finished a working day, the most recent last.
    "history": [{"tno": f"T2{i:06d}", "project": f"Projekt {i % 11}",
                 "desc": f"Dokončený požadavek číslo {i} ze seznamu", "logged": 1800 + i % 5400,
                 "completedDate": day((entries - i) // 5)} for i in range(entries)],
    "paused": False, "snoozeUntil": None, "idleDays": {}, "idleLive": 0, "away": False,
    "awayDays": {},
}
db = sqlite3.connect(path)
db.execute("CREATE TABLE kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)")
db.execute("INSERT INTO kv VALUES('stintbar.state.v1', ?)", (json.dumps(state, ensure_ascii=False),))
db.commit()
PY
  chmod 600 "$data/storage.sqlite3"
  # Once started and ended (it saves on the way out), the folder holds this build's stored form.
  log="$work/prime-$1-$2.log"
  HOME=$home QT_QPA_PLATFORM=xcb "$stintbar" >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 1 400); do grep -q "strip painted" "$log" && break; sleep 0.025; done
  sleep 1
  kill -TERM "$pid"; wait "$pid" || true; pid=
  rm -rf "$home/.local/state"
}

# CPU time (ns) and context switches of every thread over $2 seconds, read five times a second so
# that threads ending within the span count (as tools/measure.sh reads them), and the bytes the
# process wrote: "ns switches written".
span_counts() {
  python3 - "$1" "$2" <<'PY'
import glob, os, sys, time
pid, span = sys.argv[1], float(sys.argv[2])
def read():
    out = {}
    for task in glob.glob(f"/proc/{pid}/task/*"):
        try:
            ns = int(open(f"{task}/schedstat").read().split()[0])
            sw = sum(int(l.split()[1]) for l in open(f"{task}/status") if "ctxt_switches" in l)
        except (OSError, ValueError, IndexError):
            continue
        out[os.path.basename(task)] = (ns, sw)
    return out
def written():
    for line in open(f"/proc/{pid}/io"):
        if line.startswith("write_bytes:"):
            return int(line.split()[1])
    return 0
first, w0 = read(), written()
last = dict(first)
end = time.monotonic() + span
while True:
    left = end - time.monotonic()
    if left <= 0:
        break
    time.sleep(min(0.2, left))
    last.update(read())
w1 = written()
ns = sum(v[0] - first.get(t, (0, 0))[0] for t, v in last.items())
sw = sum(v[1] - first.get(t, (0, 0))[1] for t, v in last.items())
print(ns, sw, w1 - w0)
PY
}

warm_files() {
  cat "$1" $(ldd "$1" | awk '$2 == "=>" && $3 ~ /^\// {print $3}') >/dev/null
}

# Starts `what` (bare, or stintbar on the fixture named by $2) in its own copy of the fixture and
# waits for the first paint: sets pid and home, records the start, or returns 1.
start_program() {
  local name=$1 fixture=$2 log=$3 exe=$bare painted start
  home="$work/run-$RANDOM$RANDOM"
  mkdir -p "$home"
  if [ "$name" != bare ]; then
    exe=$stintbar
    cp -a "$work/fixture-$fixture/." "$home/"
  fi
  xdotool mousemove 960 700
  warm_files "$exe"
  start=$(date +%s%3N)
  HOME=$home QT_QPA_PLATFORM=xcb QT_LOGGING_RULES="stintbar.paint.info=true" "$exe" >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 1 800); do grep -q "strip painted" "$log" && break; sleep 0.025; done
  painted=$(grep -o 'strip painted at epoch ms [0-9]*' "$log" | grep -o '[0-9]*$' || echo "")
  if [ -z "$painted" ]; then
    echo "  $name: strip not painted" >&2
    kill -TERM "$pid" 2>/dev/null; wait "$pid" || true; pid=
    return 1
  fi
  record "$name" start "$((painted - start))"
  started_at=$start
}

stop_program() {
  kill -TERM "$pid"; wait "$pid" || true; pid=
  rm -rf "$home"
}

run_one() {
  local name=$1 fixture=$2 log="$work/out-$1-$RANDOM" ns sw wr left
  start_program "$name" "$fixture" "$log" || return 0
  left=$((settle - ($(date +%s%3N) - started_at) / 1000))
  [ "$left" -gt 0 ] && sleep "$left"
  record "$name" dirty "$(awk '/^Private_Dirty:/ {printf "%.2f", $2 / 1024}' /proc/$pid/smaps_rollup)"
  read -r ns sw wr < <(span_counts "$pid" "$cpu_seconds")
  record "$name" cpu "$(awk -v a="$ns" -v t="$cpu_seconds" 'BEGIN {printf "%.4f", a / 1e7 / t}')"
  record "$name" wakeups "$(awk -v a="$sw" -v t="$cpu_seconds" 'BEGIN {printf "%.2f", a / t}')"
  record "$name" written "$(awk -v a="$wr" -v t="$cpu_seconds" 'BEGIN {printf "%.1f", a / 1024 * 60 / t}')"
  stop_program
}

# The main window brought up by a second start (without links), as from the desktop's menu.
paint_one() {
  local name=$1 fixture=$2 log="$work/paint-$1-$RANDOM" ms
  start_program "$name" "$fixture" "$log" || return 0
  sleep 2
  HOME=$home QT_QPA_PLATFORM=xcb "$stintbar" >/dev/null 2>&1 || true
  for _ in $(seq 1 200); do grep -q "main painted" "$log" && break; sleep 0.025; done
  ms=$(grep -o 'main painted [0-9]* ms' "$log" | head -n 1 | grep -o '[0-9]*' || echo "")
  if [ -n "$ms" ]; then record "$name" paint "$ms"; else echo "  $name: no main window paint" >&2; fi
  stop_program
}

if [ -n "$profile" ]; then
  command -v perf >/dev/null || { echo "perf is not installed (Debian: linux-perf)" >&2; exit 1; }
  make_fixture 10000 3
  start_program archive-10000 10000-3 "$work/out-profile" || exit 1
  sleep "$settle"
  perf record -q -F 4999 -g -p "$pid" -o "$work/perf.data" -- sleep "$cpu_seconds" 2>/dev/null
  stop_program
  # Template arguments and call chains left out: one line per function.
  shorten() { sed -E 's/<[^<>]*>//g; s/<[^<>]*>//g; s/<[^<>]*>//g; s/ +- +- *$//; s/  +/ /g' | cut -c1-150; }
  echo "10,000 archive entries, every window hidden, $cpu_seconds s: share of the samples by thread"
  perf report -i "$work/perf.data" --no-children -g none --sort pid --stdio 2>/dev/null |
    grep '%' | head -n 8 | shorten
  echo "and by function (self time):"
  perf report -i "$work/perf.data" --no-children -g none --sort dso,symbol --stdio 2>/dev/null |
    grep '%' | head -n 25 | shorten
  exit 0
fi
echo "fixtures…" >&2
for entries in 0 1000 10000; do make_fixture "$entries" 3; done
for requests in 1 100; do make_fixture 0 "$requests"; done
echo "$rounds rounds: settle $settle s, CPU over $cpu_seconds s; then the main window's paint" >&2
for i in $(seq 1 "$rounds"); do
  run_one bare -
  for entries in 0 1000 10000; do run_one "archive-$entries" "$entries-3"; done
  echo "  round $i done" >&2
done
for i in $(seq 1 "$rounds"); do
  for requests in 1 100; do paint_one "requests-$requests" "0-$requests"; done
done

python3 - "$results" <<'EOF'
import statistics, sys
values = {}
for line in open(sys.argv[1]):
    prog, metric, value = line.split()
    values.setdefault((prog, metric), []).append(float(value))
def median(prog, metric):
    v = values.get((prog, metric))
    return statistics.median(v) if v else None
def each(prog, metric):
    return " ".join(f"{x:g}" for x in values.get((prog, metric), []))
progs = ["bare", "archive-0", "archive-1000", "archive-10000"]
rows = [("start to strip painted", "start", "ms"), ("private dirty", "dirty", "MiB"),
        ("CPU, windows hidden", "cpu", "% of a core"), ("wake-ups, windows hidden", "wakeups", "/s"),
        ("written per minute", "written", "KiB")]
print(f"{'':26}{'bare Qt':>10}{'0':>10}{'1,000':>16}{'10,000':>16}   unit")
for title, metric, unit in rows:
    base = median("archive-0", metric)
    cells = []
    for prog in progs:
        m = median(prog, metric)
        if m is None:
            cells.append("—")
        elif prog in ("archive-1000", "archive-10000") and base:
            cells.append(f"{m:g} ({m / base:.2f}×)")
        else:
            cells.append(f"{m:g}")
    print(f"{title:26}{cells[0]:>10}{cells[1]:>10}{cells[2]:>16}{cells[3]:>16}   {unit}")
cpu, bare = median("archive-0", "cpu"), median("bare", "cpu")
if cpu and bare:
    print(f"CPU hidden, empty archive against the bare program: {cpu / bare:.2f}×")
one, hundred = median("requests-1", "paint"), median("requests-100", "paint")
if one and hundred:
    print(f"main window's first paint: {one:g} ms with 1 request, {hundred:g} ms with 100 "
          f"({hundred / one:.2f}×)")
else:
    print("main window's first paint: not logged by this build")
print("each run:")
for prog in progs + ["requests-1", "requests-100"]:
    for metric in ("start", "dirty", "cpu", "wakeups", "written", "paint"):
        if (prog, metric) in values:
            print(f"  {prog:14} {metric:8} {each(prog, metric)}")
EOF
