#!/usr/bin/env python3
"""Draws the store's showroom pictures, assets/pictures/showroom/*.png.

    scripts/make-showroom-textures.py [ASSET_ROOT]   (default: the repository's assets/;
                                                     scripts/make-textures.sh runs every generator)

Laid on in metres like the town's pictures (a material with "_WorldUV": 1 and
"_MainTex_ST" of 1 / the tile's size). Both are drawn near white and light
grey: each hall's material tints them.

  floor.png   polished floor tiles, 4 x 4 of 0.6 m (2.4 x 2.4 m): each tile
              a shade of its own with a soft cloud in it, fine dark joints,
              and a faint sheen along one edge where the lamps catch the bevel
  wall.png    the back wall's cladding (4 x 4 m): two 2 m panels a row, two
              rows, shadowed seams

The helpers (noise, grain, PNG writing) are the town generator's, so both
write their pixels the same way; a fixed seed per picture, so every run
writes the same pixels.
"""
import importlib
import os
import random
import sys

sys.dont_write_bytecode = True  # nothing left behind in scripts/
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
town = importlib.import_module("make-town-textures")

ASSETS = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
OUT = os.path.join(ASSETS, "pictures", "showroom")


def floor():
    size, cell = 128, 32
    rows = town.canvas(size, size, (222, 222, 220))
    rng = random.Random(201)
    cloud = town.Noise(202, 8)
    for gy in range(size // cell):
        for gx in range(size // cell):
            tone = rng.uniform(0.95, 1.04)
            for y in range(gy * cell, gy * cell + cell):
                for x in range(gx * cell, gx * cell + cell):
                    k = tone * (0.96 + 0.08 * cloud.at(x / size, y / size))
                    rows[y][x] = town.shade(rows[y][x], k)
    town.grain(rows, 203, 0.05, cells=16)
    for y in range(size):
        for x in range(size):
            if x % cell == 0 or y % cell == 0:
                rows[y][x] = town.shade(rows[y][x], 0.62)
            elif x % cell == 1 or y % cell == 1:
                rows[y][x] = town.shade(rows[y][x], 1.06)
    return rows


def wall():
    size = 128
    rows = town.canvas(size, size, (232, 232, 234))
    town.grain(rows, 211, 0.06, cells=8)
    for y in range(size):
        for x in range(size):
            seam_x, seam_y = x % 64, y % 64
            if seam_x == 0 or seam_y == 0:
                rows[y][x] = town.shade(rows[y][x], 0.55)
            elif seam_x == 1 or seam_y == 1:
                rows[y][x] = town.shade(rows[y][x], 0.8)
            elif seam_x == 63 or seam_y == 63:
                rows[y][x] = town.shade(rows[y][x], 1.05)
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, rows in {"floor": floor(), "wall": wall()}.items():
        town.png(os.path.join(OUT, name + ".png"), rows)


if __name__ == "__main__":
    main()
