#!/usr/bin/python3
"""Drives the running program through the accessibility bus, as a screen reader would.

Controls are found by their accessible name (and optionally role and window title), never by
pixel position. Only nodes that are showing count, so a hidden window's buttons are not found.

Usage (prints one line per result; exit code 0 on success, 1 when nothing matched in time):
  atspi.py dump [--window TITLE]                 the tree: depth, role, name, value, states
  atspi.py press NAME [--role R] [--window T]    the control's first action (press, toggle, ...)
  atspi.py wait NAME [--role R] [--window T]     until such a control shows
  atspi.py gone NAME [--role R] [--window T]     until no such control shows
  atspi.py get NAME [--role R] [--window T]      JSON: role, name, description, value, text, states, extents
  atspi.py set-text NAME TEXT [...]              replaces an editable text's contents
  atspi.py set-value NAME NUMBER [...]           sets a slider's or spin box's value
  atspi.py windows                               the titles of the program's showing windows
  atspi.py focused [--window T]                  JSON of the control that has the keyboard focus
  atspi.py focus NAME [--role R] [--window T]    gives the control the keyboard focus
Options: --app NAME (default Stintbar), --timeout SECONDS (default 10), --exact (whole-name match
is the default; --contains matches a part of the name instead).
"""
import argparse
import json
import sys
import time

import pyatspi


def find_app(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        try:
            app = desktop.getChildAtIndex(i)
        except Exception:
            continue
        if app is not None and app.name == name:
            return app
    return None


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def walk(node, depth=0, limit=60):
    if node is None or depth > limit:
        return
    yield depth, node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1, limit)


def windows(app):
    result = []
    for i in range(app.childCount):
        try:
            w = app.getChildAtIndex(i)
        except Exception:
            continue
        if w is not None and showing(w):
            result.append(w)
    return result


def states(node):
    try:
        return sorted(pyatspi.stateToString(s) for s in node.getState().getStates())
    except Exception:
        return []


def value_of(node):
    try:
        return node.queryValue().currentValue
    except Exception:
        return None


def range_of(node):
    try:
        v = node.queryValue()
        return [v.minimumValue, v.maximumValue]
    except Exception:
        return None


def text_of(node):
    try:
        t = node.queryText()
        return t.getText(0, t.characterCount)
    except Exception:
        return None


def extents(node):
    try:
        e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [e.x, e.y, e.width, e.height]
    except Exception:
        return None


def matches(node, args):
    try:
        name = node.name or ""
        role = node.getRoleName()
    except Exception:
        return False
    if args.contains:
        if args.name not in name:
            return False
    elif name != args.name:
        return False
    if args.role and role != args.role:
        return False
    return showing(node)


def find(args):
    app = find_app(args.app)
    if app is None:
        return None
    for w in windows(app):
        if args.window is not None and w.name != args.window:
            continue
        for _, node in walk(w):
            if matches(node, args):
                return node
    return None


def describe(node):
    return {
        "role": node.getRoleName(),
        "name": node.name,
        "description": node.description,
        "value": value_of(node),
        "range": range_of(node),
        "text": text_of(node),
        "states": states(node),
        "extents": extents(node),
    }


def until(timeout, probe):
    deadline = time.monotonic() + timeout
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() >= deadline:
            return None
        time.sleep(0.1)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("command")
    p.add_argument("name", nargs="?")
    p.add_argument("arg", nargs="?")
    p.add_argument("--role")
    p.add_argument("--window")
    p.add_argument("--app", default="Stintbar")
    p.add_argument("--timeout", type=float, default=10.0)
    p.add_argument("--contains", action="store_true")
    args = p.parse_args()

    if args.command == "windows":
        app = until(args.timeout, lambda: find_app(args.app))
        if app is None:
            return 1
        for w in windows(app):
            print(w.name)
        return 0

    if args.command == "dump":
        app = until(args.timeout, lambda: find_app(args.app))
        if app is None:
            return 1
        for w in windows(app):
            if args.window is not None and w.name != args.window:
                continue
            for depth, node in walk(w):
                if not showing(node):
                    continue
                v = value_of(node)
                print("%s%s %r%s %s" % ("  " * depth, node.getRoleName(), node.name,
                                        "" if v is None else " value=%s" % v,
                                        ",".join(states(node))))
        return 0

    if args.command == "focused":
        def focused():
            app = find_app(args.app)
            if app is None:
                return None
            for w in windows(app):
                if args.window is not None and w.name != args.window:
                    continue
                for _, node in walk(w):
                    try:
                        if showing(node) and node.getState().contains(pyatspi.STATE_FOCUSED):
                            return node
                    except Exception:
                        continue
            return None
        node = until(args.timeout, focused)
        if node is None:
            print("nothing has focus", file=sys.stderr)
            return 1
        print(json.dumps(describe(node), ensure_ascii=False))
        return 0

    if args.name is None:
        p.error("a name is needed")

    if args.command == "gone":
        return 0 if until(args.timeout, lambda: find(args) is None) else 1

    node = until(args.timeout, lambda: find(args))
    if node is None:
        print("not found: %r" % args.name, file=sys.stderr)
        return 1

    if args.command == "wait":
        return 0
    if args.command == "get":
        print(json.dumps(describe(node), ensure_ascii=False))
        return 0
    if args.command == "press":
        action = node.queryAction()
        if action.nActions < 1:
            print("no action: %r" % args.name, file=sys.stderr)
            return 1
        action.doAction(0)
        return 0
    if args.command == "focus":
        return 0 if node.queryComponent().grabFocus() else 1
    if args.command == "set-text":
        node.queryEditableText().setTextContents(args.arg or "")
        return 0
    if args.command == "set-value":
        node.queryValue().currentValue = float(args.arg)
        return 0
    p.error("unknown command " + args.command)


if __name__ == "__main__":
    sys.exit(main())
