#!/usr/bin/env python3
"""Lists the function and type names declared under src/ that differ from
another only in letter case (readJson next to ReadJSON), so a reader never has
to guess which of two look-alikes a call meant. Each name is followed by how
many times it occurs as a word in src/ and tests/, to show the less used one.
    scripts/case_pairs.py [root]   (default: src; needs universal-ctags)

Most pairs it lists are meant and stay: a type next to the accessor or
variable that holds one (State/state, Face/face, Image/image), and the
capitalised methods of the chart, font, platform and file interfaces (Read,
Write, Close, Run, Fill) next to unrelated lower-case methods or helpers of
the same word. A pair to mend is two methods playing one role in two
spellings; the engine keeps its lower-case house style by choosing a name
that says more (fillPath, colorAt, hasGlyphFor, overlapsMonitor)."""
import collections
import pathlib
import re
import subprocess
import sys

root = sys.argv[1] if len(sys.argv) > 1 else "src"
tags = subprocess.run(
    ["ctags", "-R", "-x", "--languages=C++", "--kinds-C++=cfgpstu", root],
    check=True, capture_output=True, text=True).stdout
declared = collections.defaultdict(set)
for line in tags.splitlines():
    name = line.split()[0]
    if not name.startswith("operator") and not name.startswith("~"):
        declared[name.lower()].add(name)

corpus = "\n".join(p.read_text(encoding="utf-8", errors="replace")
                   for folder in (root, "tests") for p in pathlib.Path(folder).rglob("*")
                   if p.suffix in {".h", ".cpp"})
for key in sorted(declared):
    names = sorted(declared[key])
    if len(names) > 1:
        uses = {n: len(re.findall(r"\b" + n + r"\b", corpus)) for n in names}
        print("  ".join(f"{n} ({uses[n]})" for n in names))
