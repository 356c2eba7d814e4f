#!/usr/bin/env python3
"""Draws the age-rating badges assets/My/Textrues/<age>.png.

    scripts/make-age-badges.py

A rounded square in the rating's colour with the age in white block digits
and a "+", 128 x 128 pixels, RGBA. Only the standard library: the PNG is
written by hand with zlib and struct, so the output is the same on every
machine and the pictures can be redrawn at any time.
"""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "My", "Textrues")
SIZE = 128
RADIUS = 22
SCALE = 6  # pixels per glyph cell

# Colours per age, as the stores' rating badges use them.
BADGES = {
    8: (46, 160, 67),    # green
    12: (33, 111, 219),  # blue
    16: (232, 140, 20),  # orange
    18: (208, 40, 40),   # red
}

# 5 x 7 block glyphs.
GLYPHS = {
    "0": ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    "1": ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    "2": ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    "6": ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    "8": ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
}


def inside_rounded_square(x, y):
    lo, hi = RADIUS, SIZE - 1 - RADIUS
    cx = min(max(x, lo), hi)
    cy = min(max(y, lo), hi)
    return (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS ** 2


def draw(age):
    colour = BADGES[age]
    pixels = [[(0, 0, 0, 0)] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            if inside_rounded_square(x, y):
                pixels[y][x] = colour + (255,)
    text = str(age) + "+"
    glyph_w, gap = 5 * SCALE, SCALE
    width = len(text) * glyph_w + (len(text) - 1) * gap
    left = (SIZE - width) // 2
    top = (SIZE - 7 * SCALE) // 2
    for i, ch in enumerate(text):
        gx = left + i * (glyph_w + gap)
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit != "1":
                    continue
                for dy in range(SCALE):
                    for dx in range(SCALE):
                        pixels[top + row * SCALE + dy][gx + col * SCALE + dx] = (255, 255, 255, 255)
    return pixels


def png(pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + b"".join(bytes(p) for p in row) for row in pixels)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    os.makedirs(OUT, exist_ok=True)
    for age in BADGES:
        path = os.path.join(OUT, f"{age}.png")
        with open(path, "wb") as f:
            f.write(png(draw(age)))
        print(os.path.normpath(path))


if __name__ == "__main__":
    main()
