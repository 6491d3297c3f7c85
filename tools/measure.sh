#!/usr/bin/env bash
# Measures Stintbar side by side with a bare ten-window Qt program (bench/BareQtProgram.cpp) on
# one virtual display, the two started alternately, and prints the medians and their ratios:
#   start    time from process start to the strip (the bare program's bar) painted, both programs
#            started warm
#   PSS/RSS  proportional and resident memory 30 s after the start, and the anonymous and
#            shared-memory part of PSS (heap, window buffers): the whole PSS moves with every
#            other program that maps the same libraries (other Qt programs on the machine), and
#            so does the private memory (a library's pages mapped by no one else count as
#            private); this part does not
#   CPU      share of one core over the next CPU_SECONDS (60) with every window but the strip
#            hidden, and once more with the panel open (the pointer resting on it); the bare
#            program's drop-down opens the same way and pulses a dot as the panel's status dot
#            does, so the second ratio shows what the panel costs beyond the pulse itself
#   wake-ups context switches per second over the same span, of all the program's threads
# Stintbar runs with three active requests, as a working day has them. On a shared machine only
# the ratios mean something: the two programs meet the same noise.
# Usage: tools/measure.sh [runs]   (3 by default; builds first; needs the packages of tools/deps.sh)
# CPU_SECONDS=N shortens the CPU spans for a quick look; START_SAMPLES=N sets the further starts
# of each program per run (2 by default: the start's median is of 3 x runs); STINTBAR_EXE=path
# measures another build of the program (an earlier one, for before and after).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
cpu_seconds=${CPU_SECONDS:-60}
start_samples=${START_SAMPLES:-2}
if [ -z "${STINTBAR_E2E_INNER:-}" ]; then
  # Configured as tools/test.sh configures it, so the two share the build and the compiler cache.
  export CCACHE_BASEDIR="$(dirname "$PWD")" CCACHE_NOHASHDIR=1
  cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DSTINTBAR_WERROR=ON \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DSTINTBAR_ENDPOINTS_FROM_ENVIRONMENT=ON >/dev/null
  cmake --build build --target stintbar stintbar-bare >/dev/null
  exec tests/e2e/run-in-x.sh "$0" "$@"
fi
stintbar=${STINTBAR_EXE:-./build/src/stintbar}
bare=./build/bench/stintbar-bare
work=$(mktemp -d)
pid=
# The program saves its state on the way out: it is gone before its home is.
trap '[ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$work"' EXIT
results="$work/results"
: >"$results"

# A fresh home with three requests collecting time.
fresh_home() {
  local home=$1 data today state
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
}

# CPU time (ns, more precise than the clock ticks of /proc/PID/stat) and context switches
# (voluntary and involuntary: how often the program woke) of every thread of $1 over $2 seconds,
# printed as "ns switches". The threads are read five times a second and each one's last figures
# kept, so a thread that ends within the span (the panel's pooled threads do) still counts what it
# did until its last reading; one that starts within the span counts from zero.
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
first = read()
last = dict(first)
end = time.monotonic() + span
while True:
    left = end - time.monotonic()
    if left <= 0:
        break
    time.sleep(min(0.2, left))
    last.update(read())
ns = sum(v[0] - first.get(t, (0, 0))[0] for t, v in last.items())
sw = sum(v[1] - first.get(t, (0, 0))[1] for t, v in last.items())
print(ns, sw)
PY
}
record() { echo "$1 $2 $3" >>"$results"; }

# Measures CPU and wake-ups of $pid over cpu_seconds under the metric's name.
measure_cpu() {
  local prog=$1 what=$2 ns sw
  read -r ns sw < <(span_counts "$pid" "$cpu_seconds")
  record "$prog" "cpu-$what" "$(awk -v a="$ns" -v t="$cpu_seconds" 'BEGIN {printf "%.3f", a / 1e7 / t}')"
  record "$prog" "wakeups-$what" "$(awk -v a="$sw" -v t="$cpu_seconds" 'BEGIN {printf "%.1f", a / t}')"
}

visible_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }

# Rests on the bare program's bar until its drop-down shows.
open_drop_down() {
  local id
  id=$(visible_window '^bare bar$')
  [ -n "$id" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
  for _ in $(seq 1 100); do
    [ -n "$(visible_window '^bare drop-down$')" ] && return 0
    sleep 0.05
  done
  return 1
}

# Rests on the hotspot until the panel shows (a rest ignored while the hotspot takes no second
# request within 120 ms is tried again). The pointer stays on the hotspot, off the card, so the
# panel stays open.
open_panel() {
  local id x y
  id=$(visible_window '^hotspot$')
  [ -n "$id" ] || return 1
  eval "$(xdotool getwindowgeometry --shell "$id")"
  x=$((X + WIDTH / 2)) y=$((Y + HEIGHT / 2))
  for _ in 1 2 3; do
    xdotool mousemove 960 700
    sleep 0.15
    xdotool mousemove --sync "$x" "$y"
    for _ in $(seq 1 100); do
      [ -n "$(visible_window '^panel$')" ] && return 0
      sleep 0.05
    done
  done
  return 1
}

# Reads the program and the libraries it links into the page cache. Both programs start warm,
# as one does that was used a while ago: a machine may page out files no one has touched for a
# while (these machines do after a minute, by DAMON), and the libraries only Stintbar links lie
# untouched while the bare program runs, those of the bare program never (Stintbar links them
# all), which made the start after the other's long run a read from the disk for one of the two.
warm_files() {
  cat "$1" $(ldd "$1" | awk '$2 == "=>" && $3 ~ /^\// {print $3}') >/dev/null
}

# Starts the program in a fresh home and waits for its first paint: sets pid, records the start
# and returns 0, or ends the program and returns 1. The start time of the process counts from
# here, before the shell forks it.
start_program() {
  local prog=$1 home=$2 log=$3 exe=$bare painted
  [ "$prog" = stintbar ] && exe=$stintbar
  mkdir -p "$home"
  [ "$prog" = stintbar ] && fresh_home "$home"
  xdotool mousemove 960 700
  warm_files "$exe"
  start=$(date +%s%3N)
  HOME=$home QT_QPA_PLATFORM=xcb "$exe" >"$log" 2>&1 &
  pid=$!
  for _ in $(seq 1 400); do grep -q "strip painted" "$log" && break; sleep 0.025; done
  painted=$(grep -o 'strip painted at epoch ms [0-9]*' "$log" | grep -o '[0-9]*$' || echo "")
  if [ -z "$painted" ]; then
    echo "  $prog: strip not painted" >&2
    kill -TERM "$pid" 2>/dev/null; wait "$pid" || true; pid=
    return 1
  fi
  record "$prog" start "$((painted - start))"
}

# One more start of each program, alternately, ended after its first paint: a single start is
# moved by whatever else the machine does in that tenth of a second, so each run adds these
# to its own.
start_samples() {
  local i=$1 k prog
  for k in $(seq 1 "$start_samples"); do
    for prog in bare stintbar; do
      start_program "$prog" "$work/home-$prog-$i-$k" "$work/out-$prog-$i-$k" || continue
      kill -TERM "$pid"; wait "$pid" || true; pid=
    done
  done
}

run_one() {
  local prog=$1 i=$2 start
  start_program "$prog" "$work/home-$prog-$i" "$work/out-$prog-$i" || return 0
  local left=$((30 - ($(date +%s%3N) - start) / 1000))
  [ "$left" -gt 0 ] && sleep "$left"
  record "$prog" pss "$(awk '/^Pss:/ {printf "%.1f", $2 / 1024}' /proc/$pid/smaps_rollup)"
  record "$prog" rss "$(awk '/^Rss:/ {printf "%.1f", $2 / 1024}' /proc/$pid/smaps_rollup)"
  record "$prog" own "$(awk '/^Pss_(Anon|Shmem):/ {s += $2} END {printf "%.1f", s / 1024}' \
    /proc/$pid/smaps_rollup)"
  # Where the rest lies, mapping by mapping: the program's own file, the Qt libraries, the other
  # libraries and the font files (file pages are mapped as far as they were read, and the
  # libraries' written pages count here and in the heap's figure both).
  awk -v exe="$(readlink -f /proc/$pid/exe)" -v prog="$prog" '
    /^[0-9a-f]+-[0-9a-f]+ / { f = $6 }
    /^Pss:/ {
      k = ""
      if (f == exe) k = "exe"; else if (f ~ /libQt6/) k = "qt"
      else if (f ~ /\.so/) k = "libs"; else if (f ~ /\/fonts\//) k = "fonts"
      if (k != "") s[k] += $2
    }
    END { for (k in s) printf "%s pss-%s %.1f\n", prog, k, s[k] / 1024 }' /proc/$pid/smaps >>"$results"
  measure_cpu "$prog" hidden
  local opened=open_drop_down
  [ "$prog" = stintbar ] && opened=open_panel
  if $opened; then
    sleep 1  # past the card's slide
    measure_cpu "$prog" panel
  else
    echo "  $prog run $i: the panel did not open" >&2
  fi
  xdotool mousemove 960 700
  kill -TERM "$pid"; wait "$pid" || true; pid=
  echo "  run $i: $prog done" >&2
}

echo "$runs runs, CPU over $cpu_seconds s, $((start_samples + 1)) starts each per run, Stintbar and the bare program alternately:" >&2
for i in $(seq 1 "$runs"); do
  start_samples "$i"
  run_one bare "$i"
  run_one stintbar "$i"
done

python3 - "$results" <<'EOF'
import statistics, sys
values = {}
for line in open(sys.argv[1]):
    prog, metric, value = line.split()
    values.setdefault((prog, metric), []).append(float(value))
rows = [("start to strip painted", "start", "start", "ms"),
        ("PSS after 30 s", "pss", "pss", "MiB"),
        ("RSS after 30 s", "rss", "rss", "MiB"),
        ("heap and buffers (PSS)", "own", "own", "MiB"),
        ("  the executable's file", "pss-exe", "pss-exe", "MiB"),
        ("  Qt libraries", "pss-qt", "pss-qt", "MiB"),
        ("  other libraries", "pss-libs", "pss-libs", "MiB"),
        ("  font files", "pss-fonts", "pss-fonts", "MiB"),
        ("CPU, windows hidden", "cpu-hidden", "cpu-hidden", "% of a core"),
        ("CPU, panel open", "cpu-panel", "cpu-hidden", "% of a core"),
        ("  against a pulsing drop-down", "cpu-panel", "cpu-panel", "% of a core"),
        ("wake-ups/s, windows hidden", "wakeups-hidden", "wakeups-hidden", "/s"),
        ("wake-ups/s, panel open", "wakeups-panel", "wakeups-hidden", "/s"),
        ("  against a pulsing drop-down", "wakeups-panel", "wakeups-panel", "/s")]
def median(key):
    v = values.get(key)
    return statistics.median(v) if v else None
def each(key):
    return " ".join(f"{x:g}" for x in values.get(key, []))
print(f"{'':30}{'Stintbar':>12}{'bare Qt':>12}{'ratio':>9}   unit   (each run: Stintbar / bare)")
for title, mine, theirs, unit in rows:
    a, b = median(("stintbar", mine)), median(("bare", theirs))
    if a is None or b is None:
        print(f"{title:30}{'—':>12}")
        continue
    ratio = f"{a / b:.2f}×" if b else "—"
    print(f"{title:30}{a:>12g}{b:>12g}{ratio:>9}   {unit:6} ({each(('stintbar', mine))} / {each(('bare', theirs))})")
print("(panel open is set against the bare program with its windows hidden, and then against the")
print(" bare program with its drop-down open and pulsing a dot at the status dot's step rate)")
EOF
