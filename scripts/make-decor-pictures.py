#!/usr/bin/env python3
"""Draws the pictures of the town's moving decorations, assets/pictures/*.png.

    scripts/make-decor-pictures.py [ASSET_ROOT]   (default: the repository's assets/)

chevrons.png: white arrow heads on green, 64 x 32 pixels, RGBA, repeating
left to right; the sign over the drop-off yard's gate scrolls it along.
Only the standard library: the PNG is written by hand with zlib and struct,
so the output is the same on every machine.
"""
import os
import struct
import sys
import zlib

ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
OUT = os.path.join(ASSETS, "pictures")
GREEN = (30, 140, 70, 255)
WHITE = (245, 245, 240, 255)


def png(path, width, height, pixel):
    rows = b""
    for y in range(height):
        rows += b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def chevron(x, y):
    # One arrow head pointing right: a band 12 pixels thick bent at the middle row.
    bend = abs(y - 15.5)
    return WHITE if 0 <= (x - 14 + bend) % 64 < 12 and 4 <= y < 28 else GREEN


def main():
    os.makedirs(OUT, exist_ok=True)
    png(os.path.join(OUT, "chevrons.png"), 64, 32, chevron)


if __name__ == "__main__":
    main()
