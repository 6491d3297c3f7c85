#!/usr/bin/env python3
# Measures one row of the desktop table inside a session that tools/desktop-matrix.sh set up:
# starts the real program with a fresh home and reads the X server, the screen, the log and the
# stored state. Prints "| desktop | cell | ... |".
#
# Environment: DISPLAY (the program's X display), MATRIX_POINTER_DISPLAY (where pointer input is
# made and the screen is read; the compositor's window for nested compositors), MATRIX_WORKAREA
# ("x y w h", the work area the desktop itself shows, read independently of the program),
# MATRIX_PROGRAM, MATRIX_NAME, MATRIX_IDLE (0: leave out the 80 s without input), MATRIX_KEEP
# (a folder for screenshots and the program's log).
import json
import os
import re
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time
from datetime import date

NAME = os.environ.get("MATRIX_NAME", "?")
PROGRAM = os.environ["MATRIX_PROGRAM"]
DISPLAY = os.environ["DISPLAY"]
POINTER = os.environ.get("MATRIX_POINTER_DISPLAY", DISPLAY)
WA = [int(v) for v in os.environ.get("MATRIX_WORKAREA", "0 0 1920 1080").split()]
IDLE = os.environ.get("MATRIX_IDLE", "1") != "0"
KEEP = os.environ.get("MATRIX_KEEP", "")
TODAY = date.today().isoformat()


def log(*args):
    print(f"[{NAME}]", *args, file=sys.stderr, flush=True)


def run(args, display=DISPLAY, timeout=10):
    env = dict(os.environ, DISPLAY=display)
    try:
        return subprocess.run(args, env=env, capture_output=True, text=True,
                              timeout=timeout).stdout.strip()
    except subprocess.TimeoutExpired:
        return ""


def wait_for(check, timeout):
    end = time.monotonic() + timeout
    while True:
        value = check()
        if value or time.monotonic() > end:
            return value
        time.sleep(0.1)


def windows(title):
    out = run(["xdotool", "search", "--onlyvisible", "--name", "^" + re.escape(title) + "$"])
    return [w for w in out.split("\n") if w]


def geometry(wid):
    out = run(["xwininfo", "-id", wid])
    if not out:
        return None

    def number(label):
        m = re.search(re.escape(label) + r":\s+(-?\d+)", out)
        return int(m.group(1)) if m else 0

    return {"id": wid, "x": number("Absolute upper-left X"), "y": number("Absolute upper-left Y"),
            "w": number("Width"), "h": number("Height"),
            "mapped": "Map State: IsViewable" in out,
            "unmanaged": "Override Redirect State: yes" in out}


def shown(title, max_height=100000):
    for wid in windows(title):
        g = geometry(wid)
        if g and g["mapped"] and g["h"] <= max_height:
            return g
    return None


def client_list():
    out = run(["xprop", "-root", "_NET_CLIENT_LIST", "_NET_CLIENT_LIST_STACKING"])
    return {int(m, 16) for m in re.findall(r"0x[0-9a-f]+", out)}


# Off every task list: unmanaged and in no list of the manager's, or managed and saying that it
# skips the task bar, asking for no attention.
def off_task_list(g):
    if g is None:
        return "not shown"
    if int(g["id"]) in client_list():
        state = run(["xprop", "-id", g["id"], "_NET_WM_STATE"])
        if "SKIP_TASKBAR" not in state:
            return "listed"
        if "DEMANDS_ATTENTION" in state or "HIDDEN" in state:
            return "listed: " + state.split("=")[-1].strip()
    return ""


def overlaps(a, b):
    return (a["x"] < b["x"] + b["w"] and b["x"] < a["x"] + a["w"] and a["y"] < b["y"] + b["h"]
            and b["y"] < a["y"] + a["h"])


def pointer(x, y):
    # In a few steps, as a hand moves it: a compositor sends motion for each.
    for step in (3, 2, 1, 0):
        run(["xdotool", "mousemove", str(x + 4 * step), str(y)], display=POINTER)
        time.sleep(0.03)


def click(x, y):
    pointer(x, y)
    run(["xdotool", "click", "1"], display=POINTER)


def screen(x, y, w, h):
    # The screen as the user sees it, from the display that shows it, as raw RGB.
    env = dict(os.environ, DISPLAY=POINTER)
    try:
        data = subprocess.run(["import", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                               "-depth", "8", "ppm:-"], env=env, capture_output=True,
                              timeout=20).stdout
    except subprocess.TimeoutExpired:
        return []
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not m:
        return []
    pixels = data[m.end():]
    return [tuple(pixels[i:i + 3]) for i in range(0, len(pixels) - 2, 3)]


def count(pixels, test):
    return sum(1 for p in pixels if test(*p))


def accent(r, g, b):
    return r > 190 and g > 150 and b < 120


def danger(r, g, b):
    return r > 170 and r - g > 60 and r - b > 60


def snapshot(name):
    if KEEP:
        run(["import", "-window", "root", os.path.join(KEEP, f"{NAME}-{name}.png")],
            display=POINTER, timeout=20)


HELPER = r"""
import sys, tkinter as tk
title, geom = sys.argv[1], sys.argv[2]
r = tk.Tk()
r.title(title)
r.geometry(geom)
r.configure(bg="#8a8f98")
r.bind("<ButtonPress-1>", lambda e: print("press", e.x_root, e.y_root, flush=True))
r.mainloop()
"""


class Helper:
    # Another application's ordinary window, managed like any other, reporting its clicks.
    def __init__(self, title, geom):
        self.title = title
        self.proc = subprocess.Popen([sys.executable, "-c", HELPER, title, geom],
                                     env=dict(os.environ, DISPLAY=DISPLAY), stdout=subprocess.PIPE,
                                     text=True)
        os.set_blocking(self.proc.stdout.fileno(), False)
        self.out = ""

    def window(self):
        return wait_for(lambda: shown(self.title), 10)

    def pressed(self):
        try:
            self.out += self.proc.stdout.read() or ""
        except (BlockingIOError, TypeError):
            pass
        return "press" in self.out

    def stop(self):
        self.proc.kill()
        self.proc.wait()


class Program:
    def __init__(self):
        self.home = tempfile.mkdtemp(prefix="matrix-home-")
        self.runtime = tempfile.mkdtemp(prefix="matrix-run-")
        os.chmod(self.runtime, 0o700)
        self.data = os.path.join(self.home, ".local/share/cz.stintbar.desktop")
        self.logfile = os.path.join(self.home, ".local/state/cz.stintbar.desktop/Stintbar.log")
        os.makedirs(self.data)
        self.proc = None

    def store(self, key, value):
        db = sqlite3.connect(os.path.join(self.data, "storage.sqlite3"))
        db.execute("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value TEXT NOT NULL)")
        db.execute("INSERT OR REPLACE INTO kv(key, value) VALUES(?, ?)", (key, value))
        db.commit()
        db.close()

    def stored(self, key):
        try:
            db = sqlite3.connect(os.path.join(self.data, "storage.sqlite3"), timeout=5)
            row = db.execute("SELECT value FROM kv WHERE key = ?", (key,)).fetchone()
            db.close()
            return row[0] if row else None
        except sqlite3.Error:
            return None

    def state(self):
        text = self.stored("stintbar.state.v1")
        return json.loads(text) if text else None

    def start(self):
        env = dict(os.environ, HOME=self.home, XDG_RUNTIME_DIR=self.runtime)
        for name in ("XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                     "QT_QPA_PLATFORM", "MATRIX_WORKAREA"):
            env.pop(name, None)
        self.proc = subprocess.Popen([PROGRAM], env=env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        return wait_for(lambda: shown("Stintbar", 100), 20)

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
            try:
                self.proc.wait(15)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def log(self):
        try:
            with open(self.logfile, encoding="utf-8", errors="replace") as f:
                return f.read()
        except OSError:
            return ""


def request_state(paused):
    return json.dumps({
        "requests": [{"id": "id-T500", "tno": "T500", "project": "Kartex",
                      "desc": "Import objednávek", "held": 600, "logged": 0,
                      "days": [{"date": TODAY, "weight": 1}], "status": "active"}],
        "history": [], "paused": paused, "snoozeUntil": None, "idleDays": {}, "idleLive": 0,
        "away": False, "awayDays": {}})


def overlays_phase(cells):
    program = Program()
    program.store("cs:settings", "{}")
    program.store("stintbar.state.v1", request_state(paused=True))
    pointer(960, 900)
    holder = Helper("matrix-holder", f"{WA[2]}x400+{WA[0]}+{WA[1]}")
    other = Helper("matrix-other", "400x200+700+700")
    try:
        holder_g = holder.window()
        other.window()
        strip = program.start()
        if not strip:
            for key in ("strip", "ontop", "tasks", "through", "hover", "alert"):
                cells[key] = "no strip"
            return program
        time.sleep(1.5)
        strip = shown("Stintbar", 100)
        cx = WA[0] + (WA[2] - strip["w"]) // 2
        where = f"{strip['x']},{strip['y']} {strip['w']}x{strip['h']}"
        cells["strip"] = ("yes " if strip["y"] == WA[1] and abs(strip["x"] - cx) <= 1
                          else "NO ") + where

        # Another application's window over the strip's place, raised and active.
        if holder_g:
            run(["xdotool", "windowactivate", holder_g["id"]])
            run(["xdotool", "windowraise", holder_g["id"]])
            # And as a user raises it: a click into it, away from the strip.
            holder_g = shown("matrix-holder") or holder_g
            click(holder_g["x"] + 30, holder_g["y"] + holder_g["h"] - 30)
        time.sleep(2)
        snapshot("ontop")
        seen = count(screen(strip["x"], strip["y"], strip["w"], strip["h"]), accent)
        over = shown("matrix-holder")
        if over:
            # With the title bar above its content, whether drawn by the manager or the
            # compositor.
            over = dict(over, y=over["y"] - 40, h=over["h"] + 40)
        if over and not overlaps(over, strip):
            # The manager put the other window elsewhere: nothing was there to cover the strip.
            cells["ontop"] = f"not tried: nothing over it ({seen} px of the time)"
        else:
            cells["ontop"] = ("yes" if seen > 15 else "NO") + f" ({seen} px of the time)"

        hotspot = shown("hotspot")
        wrong = [f"{t}: {w}" for t, w in (("strip", off_task_list(strip)),
                                          ("hotspot", off_task_list(hotspot))) if w]

        # A click on the strip away from the hotspot reaches what lies below it: with either
        # window of the two active, the click makes the other active (or reaches its content)
        # when it lands on it, its title bar or its frame, and does nothing if the strip took it.
        at = (strip["x"] + strip["w"] * 3 // 4, strip["y"] + strip["h"] - 6)
        reached = False
        for first, second in ((holder, other), (other, holder)):
            first_g, second_g = shown(first.title), shown(second.title)
            if not first_g or not second_g:
                continue
            click(first_g["x"] + first_g["w"] // 2, first_g["y"] + first_g["h"] * 2 // 3)
            time.sleep(0.5)
            second.pressed()
            second.out = ""
            click(*at)
            time.sleep(1)
            if second.pressed() or run(["xdotool", "getactivewindow"]) == second_g["id"]:
                reached = True
        cells["through"] = "yes" if reached else "NO"

        # Resting on the hotspot drops the panel at the work area's top; leaving hides it.
        pointer(960, 700)
        hover = ""
        if shown("panel") and not wait_for(lambda: shown("panel") is None, 6):
            hover = "NO: open before the pointer came"
        elif hotspot:
            pointer(hotspot["x"] + hotspot["w"] // 2, hotspot["y"] + 1)
            t0 = time.monotonic()
            panel = wait_for(lambda: shown("panel"), 6)
            if panel:
                took = time.monotonic() - t0
                time.sleep(0.8)
                panel = shown("panel") or panel
                snapshot("panel")
                if off_task_list(panel):
                    wrong.append("panel: " + off_task_list(panel))
                seen = count(screen(panel["x"] + 40, panel["y"] + 40, panel["w"] - 80, 60),
                             lambda r, g, b: (r, g, b) != (0x8a, 0x8f, 0x98))
                hover = (f"yes {took:.1f} s at y={panel['y']}" if panel["y"] == WA[1]
                         else f"NO: at {panel['x']},{panel['y']}")
                if seen < 100:
                    hover += ", NOT VISIBLE"
                pointer(960, 900)
                gone = wait_for(lambda: shown("panel") is None, 6)
                hover += "" if gone else ", NOT HIDDEN on leaving"
            else:
                hover = "NO: no panel"
        else:
            hover = "NO: no hotspot"
        cells["hover"] = hover

        alert = wait_for(lambda: shown("alert"), 5)
        if alert:
            if off_task_list(alert):
                wrong.append("alert: " + off_task_list(alert))
            red = 0
            for _ in range(4):
                red = max(red, count(screen(alert["x"], alert["y"] + alert["h"] // 3, 6, 200),
                                     danger))
                time.sleep(0.3)
            snapshot("alert")
            exact = [alert["x"], alert["y"], alert["w"], alert["h"]] == WA
            where = f"{alert['x']},{alert['y']} {alert['w']}x{alert['h']}"
            cells["alert"] = ("yes " if exact and red > 100 else "NO ") + where + \
                ("" if red > 100 else ", frame not seen")
        else:
            cells["alert"] = "NO: not shown"
        cells["tasks"] = "yes" if not wrong else "NO: " + "; ".join(wrong)
        return program
    finally:
        program.stop()
        holder.stop()
        other.stop()


def idle_phase(cells):
    program = Program()
    program.store("cs:settings", json.dumps({"idleThresholdMin": 1}))
    program.store("stintbar.state.v1", request_state(paused=False))
    pointer(700, 600)
    pointer(720, 610)
    try:
        if not program.start():
            cells["idle"] = cells["input"] = "no strip"
            return program
        m = wait_for(lambda: re.search(r"presence: (idle time from [^\n]*|no source[^\n]*)",
                                       program.log()), 10)
        source = m.group(1).replace("idle time from ", "") if m else "(not logged)"
        cells["source"] = "none" if source.startswith("no source") else source
        if not IDLE:
            cells["idle"] = cells["input"] = "not measured"
            return program
        # 80 s without input from here (the pointer moved just before the start); the state is
        # saved every 10 s.
        time.sleep(82)
        state = program.state() or {}
        live = state.get("idleLive", 0)
        cells["idle"] = ("yes " if live >= 70 else "NO ") + f"{live:.0f} s"
        pointer(400, 300)
        pointer(420, 320)
        after = wait_for(lambda: (lambda s: s if s and s.get("idleLive", 1) == 0 and
                                  s.get("idleDays", {}).get(TODAY, 0) > 0 else None)(
            program.state()), 25)
        cells["input"] = (f"yes, {after['idleDays'][TODAY]:.0f} s booked" if after
                          else "NO: still " + f"{(program.state() or {}).get('idleLive', 0):.0f} s")
        return program
    finally:
        program.stop()


def main():
    cells = {}
    first = overlays_phase(cells)
    second = idle_phase(cells)
    if KEEP:
        for tag, p in (("overlays", first), ("idle", second)):
            with open(os.path.join(KEEP, f"{NAME}-{tag}.log"), "w", encoding="utf-8") as f:
                f.write(p.log())
    order = ("source", "idle", "input", "strip", "ontop", "tasks", "through", "hover", "alert")
    print("| " + " | ".join([NAME] + [cells.get(k, "?") for k in order]) + " |", flush=True)


if __name__ == "__main__":
    main()
