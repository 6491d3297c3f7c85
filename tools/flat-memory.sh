#!/usr/bin/env bash
# Checks that memory stays flat: drives the real program under Xvfb as a user would, 100 times
# bringing up the main window (a second start without links) and hiding it with its own button
# (pressed over the accessibility bus), and 100 times resting on the hotspot until the panel
# shows, onto the card and away until it hides. Prints the proportional memory (PSS) after 25
# warm-up rounds and after the 100, and fails when its anonymous and shared-memory part (the
# program's own, which other programs mapping the same libraries do not move) grew by 1 MiB or
# more.
# Usage: tools/flat-memory.sh [rounds]   (100 by default; builds first; needs tools/deps.sh)
# STINTBAR_EXE=path checks another build of the program.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-100}
if [ -z "${STINTBAR_E2E_INNER:-}" ]; then
  # Configured as tools/test.sh configures it, so the two share the build and the compiler cache.
  export CCACHE_BASEDIR="$(dirname "$PWD")" CCACHE_NOHASHDIR=1
  cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DSTINTBAR_WERROR=ON \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DSTINTBAR_ENDPOINTS_FROM_ENVIRONMENT=ON >/dev/null
  cmake --build build --target stintbar >/dev/null
  exec tests/e2e/run-in-x.sh "$0" "$@"
fi
exe=$(realpath "${STINTBAR_EXE:-./build/src/stintbar}")
home=$(mktemp -d)
pid=
# The program saves its state on the way out: it is gone before its home is.
trap '[ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; rm -rf "$home"' EXIT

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

export HOME=$home QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
xdotool mousemove 960 700
"$exe" >"$home/out" 2>&1 &
pid=$!
for _ in $(seq 1 200); do grep -q "strip painted" "$home/out" && break; sleep 0.05; done

/usr/bin/python3 - "$exe" "$pid" "$rounds" <<'EOF'
import os, subprocess, sys, time
sys.path.insert(0, os.path.join(os.getcwd(), "tests", "e2e"))
import atspi

exe, pid, rounds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
HIDE = "Skrýt do lišty (aplikace běží dál)"


class Args:
    app, window, role, contains = "Stintbar", None, None, False

    def __init__(self, name):
        self.name = name


def memory_kib():
    # The whole PSS moves whenever another program on the machine maps or unmaps the same
    # libraries (every Qt program shares their pages); its anonymous and shared-memory part is
    # the program's own heap and window buffers, which only the program moves. That part is
    # judged; the whole PSS is shown beside it.
    values = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("Pss", "Pss_Anon", "Pss_Shmem"):
                values[key] = int(rest.split()[0])
    if "Pss" not in values:
        raise SystemExit("the program is gone")
    return values["Pss"], values["Pss_Anon"] + values["Pss_Shmem"]


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout


def shown(name):
    ids = xdotool("search", "--onlyvisible", "--name", name).split()
    return ids[0] if ids else None


def geometry(window):
    g = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
    return int(g["X"]), int(g["Y"]), int(g["WIDTH"]), int(g["HEIGHT"])


def pointer_to(x, y):
    # --sync: back once the server has moved the pointer, so the crossing events are on their way
    # (it would wait for ever for a pointer already there).
    if xdotool("getmouselocation").split()[:2] != [f"x:{x}", f"y:{y}"]:
        xdotool("mousemove", "--sync", str(x), str(y))


def wait(probe, what, timeout=10):
    result = atspi.until(timeout, probe)
    if not result:
        raise SystemExit(f"timed out: {what}")
    return result


def main_window_round():
    # A second start without links brings up the running program's main window.
    subprocess.run([exe], check=True, capture_output=True, timeout=20)
    button = wait(lambda: atspi.find(Args(HIDE)), "the main window's hide button")
    button.queryAction().doAction(0)
    wait(lambda: not shown("^Stintbar "), "main window hidden")


AWAY = (960, 700)  # clear of the strip, the hotspot and the panel
last_rest = 0.0


def panel_round():
    global last_rest
    band = shown("^hotspot$")
    if band is None:
        raise SystemExit("no hotspot")
    x, y, width, height = geometry(band)
    # The hotspot takes one request per 120 ms; a rest sooner after the last one would be ignored.
    time.sleep(max(0.0, last_rest + 0.15 - time.monotonic()))
    pointer_to(x + width // 2, y + height // 2)
    last_rest = time.monotonic()
    panel = wait(lambda: shown("^panel$"), "panel shown")
    # The panel hides once the pointer has left its card, so the pointer goes onto the card and
    # off it again. The card hangs centred at the strip's edge while the hotspot follows the
    # strip, so the card's place is read from the panel window, not taken from the hotspot's.
    px, py, pwidth, pheight = geometry(panel)
    pointer_to(px + pwidth // 2, py + min(50, pheight // 2))
    pointer_to(*AWAY)
    wait(lambda: not shown("^panel$"), "panel hidden")


wait(lambda: atspi.find_app("Stintbar"), "the program on the accessibility bus", 30)
# The first openings build views and fill caches (glyphs of every digit the clocks show, the
# accessibility bus's objects, glyphs of every second's figures): in three runs the anonymous
# memory rose up to about the 20th round and stayed flat from the 25th to the 110th.
for _ in range(25):
    main_window_round()
    panel_round()
time.sleep(2)  # deferred deletions and the last repaints of the warm-up done
before, own_before = memory_kib()
for i in range(rounds):
    main_window_round()
    panel_round()
    if (i + 1) % 25 == 0:
        pss, own = memory_kib()
        print(f"  {i + 1} rounds: PSS {pss / 1024:.1f} MiB, of it anonymous and shared memory "
              f"{own / 1024:.1f} MiB", file=sys.stderr)
time.sleep(2)
after, own_after = memory_kib()
growth = (own_after - own_before) / 1024
print(f"After {rounds} main window openings and {rounds} panel shows: anonymous and shared memory "
      f"(PSS) {own_before / 1024:.1f} -> {own_after / 1024:.1f} MiB, growth {growth:+.2f} MiB "
      f"(limit < 1 MiB); whole PSS {before / 1024:.1f} -> {after / 1024:.1f} MiB "
      f"({(after - before) / 1024:+.2f} MiB)")
sys.exit(0 if growth < 1 else 1)
EOF
