#!/usr/bin/env python3
"""Writes src/platform/UnicodeCaseFolds.inc: the Unicode simple case folds (code point ->
folded code point) of the characters whose folded form takes as many UTF-8 bytes, from the
Unicode data of this Python. scripts/make-case-folds.py > src/platform/UnicodeCaseFolds.inc"""
import unicodedata

pairs = []
for cp in range(0x80, 0x110000):
    if 0xD800 <= cp < 0xE000:
        continue
    c = chr(cp)
    folded = c.casefold()
    # One character to one: the simple folds (a full fold to several characters is left out).
    if folded == c or len(folded) != 1:
        continue
    if len(c.encode()) != len(folded.encode()):
        continue
    pairs.append((cp, ord(folded)))

print(f"// Made by scripts/make-case-folds.py from Unicode {unicodedata.unidata_version}; "
      "do not edit.")
print("// Code point, its simple case fold; ascending by code point.")
line = []
for cp, folded in pairs:
    line.append(f"{{0x{cp:04X}, 0x{folded:04X}}},")
    if len(line) == 5:
        print(" ".join(line))
        line = []
if line:
    print(" ".join(line))
