#!/usr/bin/env python3
"""Fails when a window event, host command or action name is written as a literal outside wire/,
or a setting's key outside the settings table.

The names are read from <src>/wire/WireNames.h (every `constexpr const char* kName = "..."` in
its `event`, `command` and `action` namespaces), so a name added there is guarded from then on.
Every other source file under <src> is read as C++: comments are skipped, and a string literal
that holds an event or command name as a whole word, or that is an action name and nothing else
(action names are ordinary words, "tick", "activate", that prose may use), is reported as
file:line. The settings' keys are read from the rows (`.key = "..."`) of
<src>/ui/settings/SettingsTable.cpp, and a literal that is a key and nothing else, anywhere but
there, is reported the same way: code that changes a setting names its field
(`settings::change(&AppSettings::theme, …)`) or its row. Exit code 1 when any was found.

In the user interface (ui/) a host command is sent only through the typed functions of
ui/bridge/Messages.h: a command constant (`wire::command::kName`) named in the code of any other
file there is reported too.

Usage: check_wire_names.py <src folder>
       check_wire_names.py <folder> --expect FILE:LINE...   (the checker's own test: passes only
                                                            when it reports exactly these)
"""
import pathlib
import re
import sys

# The few literals that hold a wire name and are not the message: (path under src, name, why).
ALLOWED = {
    ("ui/settings/AppSettings.h", "cs:settings"):
        "the storage key of the settings, which carries the same text as their event",
}

NAME_CHARS = "a-z0-9_:-"

# The one file of the user interface that names host commands: its typed functions send them.
TYPED_COMMANDS = "ui/bridge/Messages.h"
COMMAND_CONSTANT = re.compile(r"(?<![\w:])(?:\w+::)*command::(k\w+)")


def wire_names(header: pathlib.Path, spaces=("event", "command")):
    text = strip_comments(header.read_text(encoding="utf-8"))
    names = set()
    pattern = r"namespace\s+(" + "|".join(spaces) + r")\s*\{(.*?)\}"
    for block in re.finditer(pattern, text, re.S):
        names.update(re.findall(r'constexpr\s+const\s+char\s*\*\s*k\w+\s*=\s*"([^"]+)"',
                                block.group(2)))
    return names


SETTINGS_TABLE = "ui/settings/SettingsTable.cpp"


def setting_keys(src: pathlib.Path):
    table = src / SETTINGS_TABLE
    if not table.is_file():
        return set()
    return set(re.findall(r'\.key\s*=\s*"([^"]+)"', strip_comments(table.read_text(encoding="utf-8"))))


def strip_comments(text: str) -> str:
    return "".join(part for _, kind, part in tokens(text) if kind != "comment")


def tokens(text: str):
    """Yields (line, kind, text) for comments, string literals and the code between them."""
    i, n, line = 0, len(text), 1
    start, start_line = 0, 1

    def flush(upto):
        return (start_line, "code", text[start:upto])

    while i < n:
        c = text[i]
        two = text[i:i + 2]
        kind = None
        if two == "//":
            end = text.find("\n", i)
            end = n if end < 0 else end
            kind = "comment"
        elif two == "/*":
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            kind = "comment"
        elif c == "R" and text[i + 1:i + 2] == '"' and not re.match(r"\w", text[i - 1:i] or " "):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if m:
                close = ")" + m.group(1) + '"'
                end = text.find(close, i + m.end())
                end = n if end < 0 else end + len(close)
                kind = "string"
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            kind = "string" if c == '"' else "char"
        if kind is None:
            if c == "\n":
                line += 1
            i += 1
            continue
        yield flush(i)
        yield (line, kind, text[i:end])
        line += text.count("\n", i, end)
        i = end
        start, start_line = i, line
    yield flush(n)


def literal_body(literal: str) -> str:
    if literal.startswith("R"):
        return literal[literal.index("(") + 1:literal.rindex(")")]
    return literal[1:-1]


def findings(src: pathlib.Path, names, actions=frozenset(), keys=frozenset()):
    patterns = {name: re.compile(rf"(?<![{NAME_CHARS}]){re.escape(name)}(?![{NAME_CHARS}])")
                for name in names}
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".in") or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        if relative.startswith("wire/"):
            continue
        typed_only = relative.startswith("ui/") and relative != TYPED_COMMANDS
        for line, kind, part in tokens(path.read_text(encoding="utf-8")):
            if kind == "code" and typed_only:
                for offset, m in ((part.count("\n", 0, m.start()), m)
                                  for m in COMMAND_CONSTANT.finditer(part)):
                    yield f"{relative}:{line + offset}: {m.group(0)} (send it through {TYPED_COMMANDS})"
            if kind != "string":
                continue
            body = literal_body(part)
            if body in actions and (relative, body) not in ALLOWED:
                yield f'{relative}:{line}: "{body}"'
            if body in keys and relative != SETTINGS_TABLE:
                yield f'{relative}:{line}: "{body}"'
            for name, pattern in patterns.items():
                if pattern.search(body) and (relative, name) not in ALLOWED:
                    yield f'{relative}:{line}: "{name}"'


def main(argv):
    expected = None
    if len(argv) > 2 and argv[2] == "--expect":
        expected, argv = argv[3:], argv[:2]
    if len(argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    src = pathlib.Path(argv[1])
    names = wire_names(src / "wire" / "WireNames.h")
    actions = frozenset(wire_names(src / "wire" / "WireNames.h", ("action",)))
    if not names:
        print(f"no wire names found in {src / 'wire' / 'WireNames.h'}", file=sys.stderr)
        return 2
    keys = frozenset(setting_keys(src))
    found = list(findings(src, names, actions, keys))
    if expected is not None:
        places = [f.split(": ")[0] for f in found]
        if places == expected:
            return 0
        print(f"expected {expected}, reported {places}", file=sys.stderr)
        return 1
    for f in found:
        print(f)
    if found:
        print(f"{len(found)} wire name(s) written outside wire/WireNames.h (or setting keys "
              f"outside {SETTINGS_TABLE}): use its constants, the typed messages of "
              "ui/bridge/Messages.h or settings::change", file=sys.stderr)
        return 1
    print(f"{len(names) + len(actions)} wire names, none written outside wire/; "
          f"{len(keys)} setting keys, none written outside the settings table")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
