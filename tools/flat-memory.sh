#!/usr/bin/env bash
# Checks that memory stays flat: drives the real program under Xvfb as a user would, 100 times
# bringing up the main window (a second start without links) and hiding it with its own button
# (pressed over the accessibility bus), and 100 times resting on the hotspot until the panel
# shows and moving away until it hides. Prints the proportional memory (PSS) after a few warm-up
# rounds and after the 100, and fails when it grew by 1 MiB or more.
# Usage: tools/flat-memory.sh [rounds]   (100 by default; builds first; needs tools/deps.sh)
# STINTBAR_EXE=path checks another build of the program.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-100}
if [ -z "${STINTBAR_E2E_INNER:-}" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_CXX_COMPILER_LAUNCHER=ccache >/dev/null
  cmake --build build --target stintbar >/dev/null
  exec tests/e2e/run-in-x.sh "$0" "$@"
fi
exe=$(realpath "${STINTBAR_EXE:-./build/src/stintbar}")
home=$(mktemp -d)
pid=
trap '[ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null; rm -rf "$home"' EXIT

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


def pss_kib():
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Pss:"):
                return int(line.split()[1])
    raise SystemExit("the program is gone")


def xdotool(*args):
    return subprocess.run(["xdotool", *args], capture_output=True, text=True).stdout


def visible(name):
    return xdotool("search", "--onlyvisible", "--name", name).strip() != ""


def wait(probe, what, timeout=10):
    if atspi.until(timeout, probe) is None:
        raise SystemExit(f"timed out: {what}")


def main_window_round():
    # A second start without links brings up the running program's main window.
    subprocess.run([exe], check=True, capture_output=True, timeout=20)
    button = atspi.until(10, lambda: atspi.find(Args(HIDE)))
    if button is None:
        raise SystemExit("the main window did not show its hide button")
    button.queryAction().doAction(0)
    wait(lambda: not visible("^Stintbar "), "main window hidden")


def panel_round():
    ids = xdotool("search", "--onlyvisible", "--name", "^hotspot$").split()
    if not ids:
        raise SystemExit("no hotspot")
    geometry = dict(line.split("=") for line in
                    xdotool("getwindowgeometry", "--shell", ids[0]).split())
    x = int(geometry["X"]) + int(geometry["WIDTH"]) // 2
    y = int(geometry["Y"]) + int(geometry["HEIGHT"]) // 2
    time.sleep(0.15)  # past the hotspot's 120 ms between two requests
    xdotool("mousemove", str(x), str(y))
    wait(lambda: visible("^panel$"), "panel shown")
    # Onto the card and off it again: the card hides once the pointer has left it.
    xdotool("mousemove", str(x), str(y + 40))
    time.sleep(0.1)
    xdotool("mousemove", "960", "700")
    wait(lambda: not visible("^panel$"), "panel hidden")


wait(lambda: atspi.find_app("Stintbar"), "the program on the accessibility bus", 30)
for _ in range(3):  # first openings build views and fill caches
    main_window_round()
    panel_round()
time.sleep(2)
before = pss_kib()
for i in range(rounds):
    main_window_round()
    panel_round()
    if (i + 1) % 25 == 0:
        print(f"  {i + 1} rounds: PSS {pss_kib() / 1024:.1f} MiB", file=sys.stderr)
time.sleep(2)
after = pss_kib()
growth = (after - before) / 1024
print(f"PSS after warm-up {before / 1024:.1f} MiB, after {rounds} main window openings and "
      f"{rounds} panel shows {after / 1024:.1f} MiB: growth {growth:+.2f} MiB (limit < 1 MiB)")
sys.exit(0 if growth < 1 else 1)
EOF
