#!/usr/bin/env python3
"""Writes the forwarders of the graphics and digest libraries that the
program opens only when it first draws or hashes (src/dynlib/symbols.inc).

  tools/lazy_symbols.py SYMBOL_LIST > src/dynlib/symbols.inc

SYMBOL_LIST names one function a line. Each prototype is read from the
installed headers, so a forwarder always has the header's own signature;
a function the headers do not declare stops the script."""
import re
import subprocess
import sys

HEADERS = ["cairo.h", "cairo-pdf.h", "cairo-ft.h", "ft2build.h", "openssl/evp.h"]
LIBS = [("cairo_", "libcairo.so.2"), ("FT_", "libfreetype.so.6"), ("EVP_", "libcrypto.so.3")]

def preprocessed():
    src = "".join(f"#include <{h}>\n" for h in HEADERS) + "#include FT_FREETYPE_H\n#include FT_ADVANCES_H\n"
    flags = subprocess.run(["pkg-config", "--cflags", "cairo", "freetype2"], capture_output=True, text=True,
                           check=True).stdout.split()
    out = subprocess.run(["gcc", "-E", "-P", "-x", "c", "-", *flags], input=src, capture_output=True, text=True,
                         check=True).stdout
    out = re.sub(r"__attribute__\s*\(\((?:[^()]|\([^()]*\))*\)\)", "", out)
    return re.sub(r"\s+", " ", out)

def params(text):
    text = text.strip()
    if text in ("", "void"):
        return [], []
    decls, names = [], []
    depth, cur = 0, ""
    for ch in text + ",":
        if ch == "," and depth == 0:
            decls.append(cur.strip())
            cur = ""
            continue
        depth += ch in "(["
        depth -= ch in ")]"
        cur += ch
    for i, d in enumerate(decls):
        m = re.search(r"([A-Za-z_][A-Za-z0-9_]*)\s*(\[[^\]]*\])?$", d)
        names.append(m.group(1) if m and not re.fullmatch(r"(const\s+)?[A-Za-z_0-9]+\s*\**", d) else None)
        if names[-1] is None:
            names[-1] = f"a{i}"
            decls[i] = f"{d} a{i}"
    return decls, names

def main():
    code = preprocessed()
    names = [n.strip() for n in open(sys.argv[1]) if n.strip()]
    print("// Written by tools/lazy_symbols.py from the installed headers: run it again")
    print("// rather than editing. LAZY(library, result, name, (parameters), (arguments))")
    for name in names:
        m = re.search(r"(?:^|[;}])\s*(?:extern\s+)?([^;{}()]*?)\b" + name + r"\s*\(([^;{}]*?)\)\s*;", code)
        if not m:
            sys.exit(f"no prototype of {name}")
        result = m.group(1).strip()
        decls, args = params(m.group(2))
        lib = next(l for p, l in LIBS if name.startswith(p))
        print(f'LAZY("{lib}", {result}, {name}, ({", ".join(decls)}), ({", ".join(args)}))')

main()
