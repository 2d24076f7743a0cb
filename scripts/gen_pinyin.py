#!/usr/bin/env python3
"""Generates resources/core/text/pinyin.bin, the toneless pinyin of every Han character.

Source: the kMandarin readings of Unihan (Debian package unicode-data,
/usr/share/unicode/Unihan_Readings.txt[.bz2]); the first (most customary) reading is kept.
Tone marks are dropped and u-umlaut is written "v" (lv, nv), as pinyin input methods do.

File layout (all integers little-endian):
  "SNPY"  magic
  u16     format version (1)
  u16     syllable count S
  S x     u8 length + ASCII syllable
  u32     range count R
  R x     u32 first code point, u32 count n, n x u16 syllable number (1-based; 0 = none)

Usage: scripts/gen_pinyin.py [Unihan_Readings.txt[.bz2]] [output]
"""
import bz2
import os
import struct
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_SRC = "/usr/share/unicode/Unihan_Readings.txt.bz2"
DEFAULT_OUT = os.path.join(ROOT, "resources", "core", "text", "pinyin.bin")
# Runs of missing code points shorter than this are filled with 0 instead of starting a new range.
MAX_GAP = 4


def toneless(reading: str) -> str:
    decomposed = unicodedata.normalize("NFD", reading.lower())
    decomposed = decomposed.replace("u\u0308", "v")
    out = "".join(c for c in decomposed if not unicodedata.combining(c))
    if not out.isascii() or not out.isalpha():
        raise ValueError(f"unexpected reading {reading!r}")
    return out


def read_readings(path: str) -> dict:
    opener = bz2.open if path.endswith(".bz2") else open
    result = {}
    with opener(path, "rt", encoding="utf-8") as f:
        for line in f:
            if not line.startswith("U+"):
                continue
            cp, field, value = line.rstrip("\n").split("\t", 2)
            if field != "kMandarin":
                continue
            result[int(cp[2:], 16)] = toneless(value.split()[0])
    return result


def build(readings: dict) -> bytes:
    syllables = sorted(set(readings.values()))
    number = {s: i + 1 for i, s in enumerate(syllables)}
    ranges = []
    for cp in sorted(readings):
        if ranges and cp - (ranges[-1][0] + len(ranges[-1][1])) < MAX_GAP:
            first, values = ranges[-1]
            values.extend([0] * (cp - first - len(values)))
            values.append(number[readings[cp]])
        else:
            ranges.append((cp, [number[readings[cp]]]))
    out = bytearray(b"SNPY")
    out += struct.pack("<HH", 1, len(syllables))
    for s in syllables:
        out += struct.pack("<B", len(s)) + s.encode("ascii")
    out += struct.pack("<I", len(ranges))
    for first, values in ranges:
        out += struct.pack("<II", first, len(values))
        out += struct.pack(f"<{len(values)}H", *values)
    return bytes(out)


def main() -> None:
    src = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_SRC
    if not os.path.exists(src) and os.path.exists(src[: -len(".bz2")]):
        src = src[: -len(".bz2")]
    dst = sys.argv[2] if len(sys.argv) > 2 else DEFAULT_OUT
    data = build(read_readings(src))
    os.makedirs(os.path.dirname(dst), exist_ok=True)
    with open(dst, "wb") as f:
        f.write(data)
    print(f"wrote {dst}: {len(data)} bytes")


if __name__ == "__main__":
    main()
