#!/usr/bin/env python3
"""Draws the town's surface pictures, assets/pictures/town/*.png.

    scripts/make-town-textures.py [ASSET_ROOT]   (default: the repository's assets/;
                                                 scripts/make-textures.sh runs every generator)

Each picture repeats seamlessly and is laid on in metres (a material with
"_WorldUV": 1 and "_MainTex_ST" of 1 / the tile's size), so a wall of any
size shows whole floors and a road of any length its dashes. Walls are drawn
near white: the building's paint tints them, and window glass stays dark
under any paint.

  facade_flats.png   two bays by two floors of a block of flats (6 x 6 m):
                     framed windows, some with blinds or curtains, sills
  facade_office.png  two bays by two floors of an office (6 x 6 m): ribbon
                     windows between spandrel bands and thin mullions
  facade_old.png     two bays by two floors of an old town house (6 x 6 m):
                     tall windows with shutters, a string course per floor
  shop.png           one ground-floor shop front (4 x 4 m): sign band, an
                     awning's shade, display window, a door and a plinth,
                     darker toward the pavement where the ground shades it
  road_ns.png        an 8 m road seen from above, 6 m of it: asphalt, the
                     solid edge lines and the dashed centre line, running up
  road_ew.png        the same road running across
  zebra_ns.png       a zebra crossing's stripes across a road running up (4 x 1 m)
  zebra_ew.png       the same across a road running across
  paving.png         pavement flags with their joints (2 x 2 m)
  grass.png          grass of two greens with worn patches (16 x 16 m)
  roof.png           a flat roof's gravel and seams (4 x 4 m)
  concrete.png       the depot's yard: large concrete slabs (6 x 6 m)
  asphalt.png        plain asphalt for junctions and lay-bys (4 x 4 m)
  shutter.png        the depot shed's roller door (4 x 4 m)
  banner.png         the start banner: a chequered band (4 x 1 m)

Only the standard library; a fixed seed per picture, so every run writes
the same pixels.
"""
import math
import os
import random
import struct
import sys
import zlib

ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
OUT = os.path.join(ASSETS, "pictures", "town")


def png(path, rows):
    """rows: list of rows of (r, g, b) tuples, top row first."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in (*px, 255)) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                chunk(b"IEND", b""))


def clamp(v):
    return max(0, min(255, int(round(v))))


def shade(rgb, k):
    return tuple(clamp(c * k) for c in rgb)


def mix(a, b, t):
    return tuple(clamp(x + (y - x) * t) for x, y in zip(a, b))


class Noise:
    """Tileable value noise: a grid of random values wrapped at the picture's edge."""

    def __init__(self, seed, cells):
        rng = random.Random(seed)
        self.cells = cells
        self.grid = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(self, u, v):  # u, v in 0..1, repeating
        x, y = u * self.cells, v * self.cells
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = x - x0, y - y0
        fx, fy = fx * fx * (3 - 2 * fx), fy * fy * (3 - 2 * fy)
        g, n = self.grid, self.cells
        a, b = g[y0 % n][x0 % n], g[y0 % n][(x0 + 1) % n]
        c, d = g[(y0 + 1) % n][x0 % n], g[(y0 + 1) % n][(x0 + 1) % n]
        return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy


def canvas(w, h, fill):
    return [[fill for _ in range(w)] for _ in range(h)]


def rect(rows, x0, y0, x1, y1, colour):
    for y in range(max(0, y0), min(len(rows), y1)):
        for x in range(max(0, x0), min(len(rows[0]), x1)):
            rows[y][x] = colour(x, y) if callable(colour) else colour


def grain(rows, seed, amount, cells=16):
    """Fine speckle and a soft mottling over everything already drawn."""
    rng = random.Random(seed)
    soft = Noise(seed + 1, cells)
    h, w = len(rows), len(rows[0])
    for y in range(h):
        for x in range(w):
            k = 1 + amount * (rng.random() - 0.5) + 0.6 * amount * (soft.at(x / w, y / h) - 0.5)
            rows[y][x] = shade(rows[y][x], k)


# ---------------------------------------------------------------- walls
WALL = (236, 232, 226)
FRAME = (246, 244, 238)
GLASS_DARK = (38, 52, 68)
GLASS_LIGHT = (96, 124, 150)
CURTAIN = (200, 184, 150)
BLIND = (214, 210, 200)
LIT = (250, 226, 160)


def glass(x0, y0, x1, y1, rng):
    """A pane: sky reflected at the top fading down, sometimes a blind or a lit room."""
    kind = rng.choice(["clear", "clear", "blind", "curtain", "lit"])
    drop = rng.uniform(0.25, 0.7)

    def colour(x, y):
        t = (y - y0) / max(1, y1 - y0)
        if kind == "blind" and t < drop:
            return shade(BLIND, 0.92 + 0.08 * ((y - y0) % 3 == 0))
        if kind == "curtain" and (x - x0 < (x1 - x0) * 0.28 or x1 - x < (x1 - x0) * 0.28):
            return shade(CURTAIN, 0.9 + 0.1 * ((x // 2) % 2))
        if kind == "lit":
            return mix(LIT, GLASS_LIGHT, 0.35 + 0.4 * t)
        diagonal = ((x - x0) + (y1 - y)) % 23 < 4
        base = mix(GLASS_LIGHT, GLASS_DARK, 0.2 + 0.8 * t)
        return mix(base, (170, 190, 210), 0.35) if diagonal else base
    return colour


def window(rows, x0, y0, x1, y1, rng, mullion=True, sill=True):
    rect(rows, x0 - 2, y0 - 2, x1 + 2, y1 + 2, FRAME)
    rect(rows, x0, y0, x1, y1, glass(x0, y0, x1, y1, rng))
    if mullion:
        mx = (x0 + x1) // 2
        rect(rows, mx - 1, y0, mx + 1, y1, FRAME)
        rect(rows, x0, y0 + (y1 - y0) // 3, x1, y0 + (y1 - y0) // 3 + 1, FRAME)
    if sill:
        rect(rows, x0 - 3, y1 + 2, x1 + 3, y1 + 4, shade(FRAME, 0.8))
        rect(rows, x0 - 3, y1 + 4, x1 + 3, y1 + 5, shade(WALL, 0.7))  # its shadow


def facade_flats():
    rng = random.Random(11)
    rows = canvas(128, 128, WALL)
    # Brick courses: a faint line every 3 pixels, joints staggered.
    for y in range(128):
        for x in range(128):
            if y % 3 == 2 or (x + 4 * ((y // 3) % 2)) % 8 == 0:
                rows[y][x] = shade(WALL, 0.88)
    grain(rows, 12, 0.10)
    for fy in (0, 64):
        for bx in (0, 64):
            window(rows, bx + 14, fy + 14, bx + 50, fy + 50, rng)
    return rows


def facade_office():
    rng = random.Random(21)
    rows = canvas(128, 128, shade(WALL, 0.97))
    grain(rows, 22, 0.05)
    for fy in (0, 64):
        rect(rows, 0, fy + 10, 128, fy + 52, GLASS_DARK)
        for x0 in range(0, 128, 16):
            rect(rows, x0 + 1, fy + 11, x0 + 15, fy + 51, glass(x0 + 1, fy + 11, x0 + 15, fy + 51, rng))
            rect(rows, x0, fy + 10, x0 + 1, fy + 52, (70, 74, 80))
        rect(rows, 0, fy + 52, 128, fy + 55, shade(WALL, 0.75))  # the band's shadowed edge
    return rows


def facade_old():
    rng = random.Random(31)
    rows = canvas(128, 128, WALL)
    grain(rows, 32, 0.14, cells=8)
    shutter = (120, 140, 110)
    for fy in (0, 64):
        rect(rows, 0, fy + 58, 128, fy + 62, shade(FRAME, 0.95))    # string course
        rect(rows, 0, fy + 62, 128, fy + 63, shade(WALL, 0.7))
        for bx in (0, 64):
            x0, x1, y0, y1 = bx + 22, bx + 42, fy + 8, fy + 50
            window(rows, x0, y0, x1, y1, rng, sill=True)
            rect(rows, x0 - 11, y0 - 2, x0 - 3, y1 + 2, lambda x, y: shade(shutter, 0.85 + 0.15 * (y % 3 == 0)))
            rect(rows, x1 + 3, y0 - 2, x1 + 11, y1 + 2, lambda x, y: shade(shutter, 0.85 + 0.15 * (y % 3 == 0)))
            rect(rows, x0 - 4, y0 - 6, x1 + 4, y0 - 3, shade(FRAME, 0.9))  # lintel
    return rows


def shop():
    rng = random.Random(41)
    rows = canvas(64, 64, WALL)
    grain(rows, 42, 0.08)
    rect(rows, 0, 2, 64, 13, (250, 250, 250))                  # sign band (the paint tints it)
    rect(rows, 6, 5, 40, 10, (60, 60, 64))                      # lettering block
    rect(rows, 0, 13, 64, 16, (150, 50, 40))                    # awning edge
    for x in range(0, 64, 8):
        rect(rows, x, 13, x + 4, 16, (240, 236, 220))
    rect(rows, 3, 17, 44, 55, glass(3, 17, 44, 55, rng))       # display window
    rect(rows, 3, 17, 44, 24, lambda x, y: shade(rows[y][x], 0.6))  # the awning's shade
    rect(rows, 2, 16, 3, 56, (60, 62, 66))
    rect(rows, 44, 16, 45, 56, (60, 62, 66))
    rect(rows, 49, 20, 61, 58, (84, 60, 44))                    # door
    rect(rows, 51, 23, 59, 40, mix(GLASS_LIGHT, GLASS_DARK, 0.6))
    rect(rows, 57, 43, 59, 45, (220, 200, 120))                 # handle
    rect(rows, 0, 55, 64, 58, (170, 166, 160))                  # plinth
    for y in range(40, 64):                                    # the ground's shade at the wall's foot
        for x in range(64):
            rows[y][x] = shade(rows[y][x], 1 - 0.45 * ((y - 40) / 24) ** 2)
    return rows


# ---------------------------------------------------------------- ground
ASPHALT = (64, 64, 68)
PAINT = (236, 234, 224)


def road_ns():
    """128 px across 8 m, 96 px along 6 m: edge lines 0.15 m wide 0.3 m in, a 3 m dash."""
    rows = canvas(128, 96, ASPHALT)
    grain(rows, 51, 0.22, cells=12)
    for y in range(96):
        for x in list(range(5, 8)) + list(range(120, 123)):
            rows[y][x] = mix(rows[y][x], PAINT, 0.9)
        if y < 48:
            for x in range(62, 66):
                rows[y][x] = mix(rows[y][x], PAINT, 0.9)
    # Tyre-worn lanes: a little darker where the wheels run.
    for y in range(96):
        for x in range(128):
            if 20 <= x < 32 or 96 <= x < 108:
                rows[y][x] = shade(rows[y][x], 0.93)
    return rows


def transpose(rows):
    return [list(col) for col in zip(*rows)]


def zebra():
    rows = canvas(64, 16, ASPHALT)
    grain(rows, 61, 0.2)
    for y in range(16):
        for x in range(64):
            if (x % 16) < 9:
                rows[y][x] = mix(rows[y][x], PAINT, 0.88)
    return rows


def flags(size, cell, stone, seed, roughness, cells, joint):
    """Square stones `cell` pixels across, each a little lighter or darker,
    with dark joints between them."""
    rows = canvas(size, size, stone)
    rng = random.Random(seed)
    for gy in range(size // cell):
        for gx in range(size // cell):
            rect(rows, gx * cell, gy * cell, gx * cell + cell, gy * cell + cell, shade(stone, rng.uniform(0.93, 1.05)))
    grain(rows, seed + 1, roughness, cells)
    for y in range(size):
        for x in range(size):
            if x % cell == 0 or y % cell == 0:
                rows[y][x] = shade(rows[y][x], joint)
    return rows


def paving():
    return flags(64, 16, (178, 174, 166), 71, 0.12, 16, 0.72)


def grass():
    rows = canvas(128, 128, (0, 0, 0))
    big, mid = Noise(81, 4), Noise(82, 16)
    rng = random.Random(83)
    a, b, worn = (86, 132, 58), (60, 112, 46), (128, 130, 82)
    for y in range(128):
        for x in range(128):
            u, v = x / 128, y / 128
            t = 0.6 * big.at(u, v) + 0.4 * mid.at(u, v)
            c = mix(b, a, t)
            if big.at(u + 0.37, v + 0.61) > 0.78:
                c = mix(c, worn, 0.45)
            rows[y][x] = shade(c, 0.85 + 0.3 * rng.random())
    return rows


def roof():
    rows = canvas(64, 64, (120, 118, 114))
    grain(rows, 91, 0.35, cells=8)
    for y in range(64):
        for x in range(64):
            if y % 32 == 0:
                rows[y][x] = shade(rows[y][x], 0.75)
    return rows


def concrete():
    return flags(96, 48, (168, 166, 160), 101, 0.16, 6, 0.68)


def asphalt():
    rows = canvas(64, 64, ASPHALT)
    grain(rows, 111, 0.22, cells=8)
    return rows


def shutter():
    rows = canvas(64, 64, (200, 200, 196))
    for y in range(64):
        for x in range(64):
            rows[y][x] = shade(rows[y][x], 0.8 if y % 4 == 0 else 1.0 - 0.1 * (y % 4 == 1))
    rect(rows, 0, 0, 64, 3, (90, 90, 92))
    rect(rows, 0, 0, 3, 64, (90, 90, 92))
    rect(rows, 61, 0, 64, 64, (90, 90, 92))
    return rows


def banner():
    rows = canvas(128, 32, (250, 250, 250))
    for y in range(32):
        for x in range(128):
            if ((x // 8) + (y // 8)) % 2:
                rows[y][x] = (24, 24, 28)
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    road = road_ns()
    pictures = {
        "facade_flats": facade_flats(), "facade_office": facade_office(), "facade_old": facade_old(),
        "shop": shop(), "road_ns": road, "road_ew": transpose(road), "zebra_ns": zebra(), "zebra_ew": transpose(zebra()), "paving": paving(),
        "grass": grass(), "roof": roof(), "concrete": concrete(),
        "asphalt": asphalt(), "shutter": shutter(), "banner": banner(),
    }
    for name, rows in pictures.items():
        path = os.path.join(OUT, name + ".png")
        png(path, rows)


if __name__ == "__main__":
    main()
