#!/usr/bin/env python3
"""The AppStream metadata: appstreamcli validate --pedantic reports nothing at all (no error,
warning, info or pedantic hint), the release is the build's version, and every screenshot is
one of the documentation's current screenshots, published over https.

Usage: check_metainfo.py METAINFO DOCS_FOLDER VERSION
"""
import os
import subprocess
import sys
import xml.etree.ElementTree as ET


def main():
    metainfo, docs, version = sys.argv[1:4]
    problems = []
    validate = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net", metainfo],
                              capture_output=True, text=True)
    report = (validate.stdout + validate.stderr).strip().splitlines()
    if validate.returncode != 0 or report != ["✔ Validation was successful."]:
        problems += ["appstreamcli: " + line for line in report]

    root = ET.parse(metainfo).getroot()
    releases = [r.get("version") for r in root.iter("release")]
    if releases[:1] != [version]:
        problems.append(f"newest release {releases[:1]}, the build's version is {version}")
    images = [i.text.strip() for i in root.iter("image")]
    if not images:
        problems.append("no screenshots")
    for url in images:
        if not url.startswith("https://"):
            problems.append(f"screenshot not on https: {url}")
        if not os.path.isfile(os.path.join(docs, os.path.basename(url))):
            problems.append(f"screenshot not among the current ones in {docs}: {url}")

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
