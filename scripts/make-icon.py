#!/usr/bin/env python3
"""Draws the game's icon: a green garbage truck on a sky-blue rounded tile.

Writes data/icons/binday.svg (the scalable icon) and binday-64.png,
binday-128.png, binday-256.png next to it. The shapes are listed once and
both the SVG and the pictures are made from that list, so they match. No
libraries beyond Python's own: the pictures are rasterised here with 4x4
supersampling and written with zlib.

    python3 scripts/make-icon.py
"""
import math
import os
import struct
import zlib

SIZE = 256  # the design grid; every shape below is in its units

# (kind, colour, geometry) in drawing order. Kinds: "rect" x y w h radius,
# "circle" cx cy r, "poly" list of points.
SHAPES = [
    ("rect", "#3a8fd6", (8, 8, 240, 240, 44)),            # the tile
    ("rect", "#6cb8ef", (8, 8, 240, 120, 44)),            # sky, lighter above
    ("rect", "#6cb8ef", (8, 88, 240, 40, 0)),
    ("rect", "#4d5560", (8, 184, 240, 64, 44)),           # the road, rounded below
    ("rect", "#4d5560", (8, 184, 240, 20, 0)),            # and square where it meets the sky
    ("rect", "#f4d03f", (28, 212, 36, 6, 3)),              # lane marks
    ("rect", "#f4d03f", (110, 212, 36, 6, 3)),
    ("rect", "#f4d03f", (192, 212, 36, 6, 3)),
    ("rect", "#1e6e3a", (34, 76, 132, 104, 14)),           # the body's shadow side
    ("rect", "#2ea35a", (30, 70, 132, 104, 14)),           # the body
    ("rect", "#54c77c", (42, 82, 108, 12, 6)),             # a stripe of light on it
    ("rect", "#ffffff", (58, 116, 76, 30, 8)),             # the recycling plate
    ("poly", "#2ea35a", [(84, 122), (108, 122), (96, 140)]),
    ("rect", "#e8eef2", (166, 104, 62, 70, 12)),           # the cab
    ("poly", "#e8eef2", [(166, 110), (200, 84), (214, 84), (214, 110)]),
    ("poly", "#9fd3f7", [(176, 112), (202, 92), (212, 92), (212, 124), (176, 124)]),  # windscreen
    ("rect", "#f39c12", (206, 72, 14, 10, 4)),             # the beacon
    ("rect", "#333a42", (24, 168, 208, 12, 6)),            # the chassis
    ("circle", "#22272d", (74, 184, 24)),                  # wheels
    ("circle", "#b9c2ca", (74, 184, 10)),
    ("circle", "#22272d", (190, 184, 24)),
    ("circle", "#b9c2ca", (190, 184, 10)),
]


def rgb(hex_colour):
    return tuple(int(hex_colour[i:i + 2], 16) for i in (1, 3, 5))


def inside(kind, geom, x, y):
    if kind == "circle":
        cx, cy, r = geom
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    if kind == "rect":
        rx, ry, w, h, rad = geom
        if not (rx <= x <= rx + w and ry <= y <= ry + h):
            return False
        # Distance into the corner square decides the rounded corners.
        dx = max(rx + rad - x, 0, x - (rx + w - rad))
        dy = max(ry + rad - y, 0, y - (ry + h - rad))
        return dx * dx + dy * dy <= rad * rad
    # Polygon: even-odd rule.
    pts = geom
    hit = False
    for i in range(len(pts)):
        (x0, y0), (x1, y1) = pts[i], pts[i - 1]
        if (y0 > y) != (y1 > y) and x < (x1 - x0) * (y - y0) / (y1 - y0) + x0:
            hit = not hit
    return hit


def bounds(kind, geom):
    if kind == "circle":
        cx, cy, r = geom
        return cx - r, cy - r, cx + r, cy + r
    if kind == "rect":
        x, y, w, h, _ = geom
        return x, y, x + w, y + h
    xs = [p[0] for p in geom]
    ys = [p[1] for p in geom]
    return min(xs), min(ys), max(xs), max(ys)


def raster(size):
    """RGBA rows of the icon at size x size pixels."""
    sub = 4
    scale = SIZE / size
    pixels = [[0.0, 0.0, 0.0, 0.0] for _ in range(size * size)]
    for kind, colour, geom in SHAPES:
        r, g, b = rgb(colour)
        x0, y0, x1, y1 = bounds(kind, geom)
        for py in range(max(0, int(y0 / scale)), min(size, int(math.ceil(y1 / scale)) + 1)):
            for px in range(max(0, int(x0 / scale)), min(size, int(math.ceil(x1 / scale)) + 1)):
                hits = 0
                for sy in range(sub):
                    for sx in range(sub):
                        if inside(kind, geom, (px + (sx + 0.5) / sub) * scale, (py + (sy + 0.5) / sub) * scale):
                            hits += 1
                if not hits:
                    continue
                a = hits / (sub * sub)
                p = pixels[py * size + px]
                # "Over" compositing, kept premultiplied.
                p[0] = r * a + p[0] * (1 - a)
                p[1] = g * a + p[1] * (1 - a)
                p[2] = b * a + p[2] * (1 - a)
                p[3] = a + p[3] * (1 - a)
    rows = []
    for y in range(size):
        row = bytearray([0])  # PNG filter type: none
        for x in range(size):
            r, g, b, a = pixels[y * size + x]
            if a > 0:
                r, g, b = r / a, g / a, b / a
            row += bytes([min(255, round(r)), min(255, round(g)), min(255, round(b)), min(255, round(a * 255))])
        rows.append(bytes(row))
    return rows


def write_png(path, size):
    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = zlib.compress(b"".join(raster(size)), 9)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", data))
        f.write(chunk(b"IEND", b""))


def svg():
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">']
    for kind, colour, geom in SHAPES:
        if kind == "circle":
            out.append('  <circle cx="%g" cy="%g" r="%g" fill="%s"/>' % (*geom, colour))
        elif kind == "rect":
            x, y, w, h, rad = geom
            out.append('  <rect x="%g" y="%g" width="%g" height="%g" rx="%g" fill="%s"/>' % (x, y, w, h, rad, colour))
        else:
            pts = " ".join("%g,%g" % p for p in geom)
            out.append('  <polygon points="%s" fill="%s"/>' % (pts, colour))
    out.append("</svg>")
    return "\n".join(out) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "..", "data", "icons")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "binday.svg"), "w") as f:
        f.write(svg())
    for size in (64, 128, 256):
        write_png(os.path.join(folder, "binday-%d.png" % size), size)
    print("icons written to", os.path.normpath(folder))


if __name__ == "__main__":
    main()
