#!/usr/bin/env python3
"""The manual page: formats without a warning from man (as lintian runs it), and says what the
program's --help says. Every line of the help, an option with its description or an exit code with
its meaning, is found word for word in the page, and every option and exit code the page lists is
in the help.

Usage: check_manual.py PAGE PROGRAM
"""
import os
import re
import subprocess
import sys


def normal(text):
    # groff prints hyphens and minus signs as their own characters; line breaks are layout.
    text = text.replace("\u2010", "-").replace("\u2212", "-")
    return re.sub(r"\s+", " ", text).strip().casefold()


def help_entries(help_text):
    """The help's lines as the page must repeat them: usage lines, and each option or exit code
    with its description (continuation lines joined), split where two blanks part a term from
    its description."""
    entries = []
    for line in help_text.splitlines():
        if not line.strip() or line.rstrip().endswith(":") or line.startswith("Podrobnosti:"):
            continue
        if line.startswith("Použití:"):
            entries.append(line[len("Použití:"):])
        elif re.match(r"^ {5,}\S", line) and entries:
            entries[-1] += " " + line
        else:
            entries.append(line)
    return [[normal(p) for p in re.split(r"\s{2,}", e.strip(), maxsplit=1)] for e in entries]


def page_terms(source, sections):
    """The tags of the tagged paragraphs (.TP) in the named sections of the page's source."""
    terms, section, take = [], None, False
    for line in source.splitlines():
        if line.startswith(".SH "):
            section = line[4:].strip().strip('"')
        elif line.startswith(".TP"):
            take = section in sections
        elif take:
            tag = re.sub(r"^\.[A-Z]+\s*", "", line)
            tag = re.sub(r'"([^"]*)"', r"\1", tag)
            tag = tag.replace("\\-", "-")
            terms.append(normal(re.sub(r"\s+(?=,)", "", tag)))
            take = False
    return terms


def main():
    page, program = sys.argv[1], sys.argv[2]
    env = dict(os.environ, LC_ALL="C.UTF-8", MANROFFSEQ="", MANWIDTH="80")
    check = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page],
                           env=env, capture_output=True, text=True)
    problems = [f"man: {line}" for line in check.stderr.splitlines()]
    if check.returncode != 0:
        problems.append(f"man ended with {check.returncode}")

    env["MANWIDTH"] = "1000"
    rendered = subprocess.run(["man", "-l", page], env=env, capture_output=True, text=True,
                              check=True).stdout
    rendered = normal(re.sub(r".\x08", "", rendered))
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True,
                               check=True).stdout
    entries = help_entries(help_text)
    for piece in (piece for entry in entries for piece in entry):
        if piece not in rendered:
            problems.append(f"in the help but not in the page: {piece}")
    help_terms = {entry[0] for entry in entries if len(entry) == 2}
    with open(page, encoding="utf-8") as f:
        source = f.read()
    for term in page_terms(source, {"VOLBY", "NÁVRATOVÝ KÓD"}):
        if term not in help_terms:
            problems.append(f"in the page but not in the help: {term}")

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
