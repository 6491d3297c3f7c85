#!/usr/bin/env python3
"""Cuts a type face down to the characters the program shows and names it as the program's own.

The program's faces cover Latin with Czech and the other Latin languages, punctuation, figures,
currency, arrows and the few symbols its controls use: a whole Inter or JetBrains Mono face also
carries Cyrillic, Greek, Vietnamese and hundreds of alternates, which every start would map and
parse for nothing. A character outside the cut is drawn from the system's faces as before.

  subset-font.py --family NAME --out FILE [--chars TEXT] [--latin] [--drop-features F,G]
                 SOURCE [SOURCE...]

Every SOURCE gives the characters it has of the set (the first one wins); several sources are
merged into one face (they must share the em size and outline format). The result keeps the
sources' copyright and licence records and takes NAME as its family, so it never stands in for
the installed face it came from.
"""

import argparse
import io
import sys

from fontTools import subset
from fontTools.merge import Merger
from fontTools.ttLib import TTFont

# Latin (Basic, Latin-1, Extended-A, the comma-below letters of Extended-B), the combining
# accents of text typed decomposed, general punctuation, super- and subscripts, currency,
# letterlike symbols, the plain arrows, and the operators, shapes and marks that texts and the
# program's controls use (minus, ≈ ≠ ≤ ≥ ∞, ▶ ◀ ▲ ▼ ■ □ ● ○, ✓).
LATIN = (
    [(0x20, 0x7E), (0xA0, 0x17F), (0x218, 0x21B), (0x300, 0x338), (0x2000, 0x206F),
     (0x2070, 0x209F), (0x20A0, 0x20CF), (0x2100, 0x214F), (0x2190, 0x2199)]
    + [(p, p) for p in (0x2212, 0x2215, 0x221E, 0x2248, 0x2260, 0x2264, 0x2265, 0x25A0, 0x25A1,
                        0x25B2, 0x25B6, 0x25BC, 0x25C0, 0x25CB, 0x25CF, 0x2713)])

KEEP_NAMES = (0, 13, 14)  # copyright, licence, licence URL


def codepoints(args):
    points = set()
    if args.latin:
        for first, last in LATIN:
            points.update(range(first, last + 1))
    points.update(ord(c) for c in args.chars)
    return points


def cut(path, wanted, taken, drop_features):
    # The source's timestamps are kept: the same sources make the same face.
    font = TTFont(path, recalcTimestamp=False)
    names = font["name"]
    style = names.getDebugName(17) or names.getDebugName(2) or "Regular"
    cmap = font.getBestCmap()
    have = {p for p in wanted if p in cmap and p not in taken}
    options = subset.Options()
    # The hints stay: the rasteriser still reads them with the hinting the program asks for, and
    # the text would come out subtly different without.
    options.name_IDs = list(KEEP_NAMES)
    options.name_languages = [0x409]
    options.notdef_outline = True
    options.glyph_names = False
    options.drop_tables += ["DSIG", "FFTM", "MATH", "kern"]
    options.layout_features = [f for f in options.layout_features if f not in drop_features]
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=have)
    subsetter.subset(font)
    return font, have, ("Regular" if style == "Book" else style)


def rename(font, family, style):
    name = font["name"]
    full = family if style == "Regular" else f"{family} {style}"
    for record_id, text in ((1, family), (2, style), (4, full),
                            (6, full.replace(" ", "-")), (16, family), (17, style)):
        name.setName(text, record_id, 3, 1, 0x409)
        name.setName(text, record_id, 1, 0, 0)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--family", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--chars", default="")
    parser.add_argument("--latin", action="store_true")
    parser.add_argument("--drop-features", default="",
                        help="layout features to leave out, comma-separated")
    parser.add_argument("sources", nargs="+")
    args = parser.parse_args()

    wanted = codepoints(args)
    drop = set(filter(None, args.drop_features.split(",")))
    taken = set()
    parts = []
    style = None
    for path in args.sources:
        font, have, source_style = cut(path, wanted, taken, drop)
        style = style or source_style
        taken |= have
        parts.append(font)
    missing = {p for p in args.chars if ord(p) not in taken}
    if missing:
        sys.exit(f"subset-font: no source has {''.join(sorted(missing))}")

    if len(parts) == 1:
        face = parts[0]
    else:
        # The merger reads files: hand it each cut as one.
        files = []
        for part in parts:
            buffer = io.BytesIO()
            part.save(buffer)
            buffer.seek(0)
            files.append(buffer)
        face = Merger().merge(files)
        # The merged face keeps the first source's records and line metrics: the merger takes
        # the tallest of the sources, which would change the height of every line with a symbol.
        first = parts[0]
        face["name"] = first["name"]
        for attr in ("ascent", "descent", "lineGap"):
            setattr(face["hhea"], attr, getattr(first["hhea"], attr))
        for attr in ("sTypoAscender", "sTypoDescender", "sTypoLineGap", "usWinAscent",
                     "usWinDescent"):
            setattr(face["OS/2"], attr, getattr(first["OS/2"], attr))
        face["head"].created = parts[0]["head"].created
        face["head"].modified = parts[0]["head"].modified
        face.recalcTimestamp = False
    rename(face, args.family, style)
    face.save(args.out)


if __name__ == "__main__":
    main()
