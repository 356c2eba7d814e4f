#!/usr/bin/env python3
"""Builds the town of the gameplay scene from the compact description below.

Writes assets/scenes/gameplay/town.json (ground, roads, blocks, buildings,
parks, the drop-off yard, traffic, pedestrians, walkers) and
assets/tables/roads.json (the road graph that traffic and the autoplay driver
follow), and moves the collection points, the drop-off and the truck's start
in points.json and world.json to their places beside the roads (positions
only; nothing else in those files changes). Run it again after editing the
description: `python3 scripts/make-town.py`. It prints each level's route
and its time estimate.

The town: a 4 x 4 grid of 60 m blocks on ground that rises gently to the
north (+z). Roads are 8 m wide, two 4 m lanes, traffic keeps right. Every
block is a raised pavement slab whose edge is the kerb; a collection point is
a lay-by cut into the slab (or onto the verge at the town's edge) beside the
lane, so the truck pulls in and traffic passes it untouched.
"""
import heapq
import json
import math
import random
import re
from pathlib import Path

import town_clearance
from town_parts import (CAR_PAINTS, CLOTHES, SKIN, STYLES, TREE_KINDS, bench_prefab, box, building_parts, bush_prefab,
                        car_body,
                        fence_post_prefab, figure, hydrant_prefab, lamp_prefab, litter_bin_prefab, materials,
                        parked_car_prefab, tree_prefab, walk_clips)

ROOT = Path(__file__).resolve().parent.parent
SCENES = ROOT / "assets" / "scenes"

# ---------------------------------------------------------------- description
XS = [-120, -60, 0, 60, 120]      # north-south roads (columns)
ZS = [-90, -30, 30, 90, 150]      # east-west roads (rows)
SLOPE = 0.012                     # rise per metre to the north
ROAD = 8.0                        # road width; two lanes of LANE
LANE = 4.0
KERB = 0.15                       # height of the block slabs above the road
ZONE_OFFSET = 9.0                 # zone centre from the road's centre line
BAY_DEPTH, BAY_LENGTH = 8.0, 16.0  # the lay-by cut into the pavement
TRUCK_START = (2.0, 0.0)          # northbound lane of column 2, between rows 1 and 2
DROP_OFF = (0.0, 162.0)           # the yard north of the top road, entered from junction (2, 4)
# Street furniture and park fences stand back this far from the ends of a
# lay-by (a truck swings in and out of one at an angle), and across the road
# ACROSS_ROOM on from its end where a truck turning round out of it comes out.
TURN_ROOM, ACROSS_ROOM = 16.0, 10.0
# The pavement left of the start, kept free of street furniture: a truck whose
# first point lies behind it turns round over it (from the right-hand lane a
# turn round swings left, across the road and up its kerb).
START_TURN = (TRUCK_START[0] - 12, TRUCK_START[1] - 6, TRUCK_START[0], TRUCK_START[1] + 10)

# Each collection point lies beside the middle of one road segment, on its
# east (+x) side for a north-south segment V(column, row) -- the one from row
# to row + 1 -- or its north (+z) side for an east-west segment H(column, row),
# from column to column + 1. That side keeps the point's bins off the road.
POINTS = {
    "L1P1": ("V", 2, 3),
    "L2P1": ("H", 0, 2), "L2P2": ("V", 0, 3),
    "L3P1": ("H", 3, 2), "L3P2": ("V", 4, 2), "L3P3": ("H", 3, 3),
    "L4P1": ("V", 0, 2), "L4P2": ("H", 0, 3), "L4P3": ("V", 1, 3), "L4P4": ("H", 1, 4),
    "L5P1": ("V", 3, 1), "L5P2": ("H", 3, 1), "L5P3": ("V", 4, 1), "L5P4": ("V", 4, 3), "L5P5": ("H", 3, 4),
    "L6P1": ("V", 2, 2), "L6P2": ("H", 2, 3), "L6P3": ("H", 2, 4),
    "L7P1": ("H", 1, 2), "L7P2": ("V", 1, 2), "L7P3": ("H", 1, 3),
    "L8P1": ("H", 2, 2), "L8P2": ("V", 3, 2), "L8P3": ("V", 3, 3),
}
TIME_LIMITS = {1: 130, 2: 160, 3: 195, 4: 210, 5: 270, 6: 160, 7: 165, 8: 155}

PARKS = {(1, 1), (3, 2), (0, 3)}   # blocks (column, row) that are parks

# Traffic loops: rectangles of junctions (column0, row0, column1, row1) and a
# driving sense seen from above; two cars each. No loop uses the truck's start
# segment, so traffic never meets the parked truck before the player drives.
LOOPS = [
    ("A", (0, 0, 1, 4), "cw", 5.0, ["car1", "car7"]),
    ("B", (3, 0, 4, 4), "cw", 5.5, ["car2", "car8"]),
    ("C", (1, 2, 3, 4), "cw", 6.0, ["car3", "car9"]),
    ("D", (1, 0, 3, 1), "cw", 4.5, ["car4", "car10"]),
    ("E", (0, 0, 4, 4), "ccw", 7.0, ["car5", "car11"]),
]
COMPANIONS = ["car1", "car2", "car3", "car4", "car5", "car7", "car8", "car9", "car10", "car11"]
CAR_PAINT = ["Red", "Blue", "White", "Yellow", "Green"]
CAR_HEIGHT = 0.7  # a car's origin above the road: the middle of its body

ZEBRA = 3.0        # a zebra crossing's depth along its road
KERB_WIDTH = 0.3   # the kerb stones along the pavement's edge


def h(z):
    """Ground height at a point (the terrain is a plane through the origin)."""
    return round(SLOPE * z, 3)


PITCH = round(-math.degrees(math.atan(SLOPE)), 4)  # lays a flat box on the slope


def num(a):
    a = round(float(a), 3)
    return int(a) if a == int(a) else a


def r3(v):
    return [num(a) for a in v]


# ---------------------------------------------------------------- road graph
def build_graph():
    nodes, edges = {}, []
    for c, x in enumerate(XS):
        for r, z in enumerate(ZS):
            nodes[f"J{c}{r}"] = (x, z)
    for c, x in enumerate(XS):
        for r in range(len(ZS) - 1):
            mid = f"V{c}{r}"
            nodes[mid] = (x, (ZS[r] + ZS[r + 1]) / 2)
            edges += [(f"J{c}{r}", mid), (mid, f"J{c}{r + 1}")]
    for r, z in enumerate(ZS):
        for c in range(len(XS) - 1):
            mid = f"H{c}{r}"
            nodes[mid] = ((XS[c] + XS[c + 1]) / 2, z)
            edges += [(f"J{c}{r}", mid), (mid, f"J{c + 1}{r}")]
    nodes["Yard"] = DROP_OFF
    edges.append(("J24", "Yard"))
    return nodes, edges


def zone_position(kind, c, r):
    if kind == "V":
        return (XS[c] + ZONE_OFFSET, (ZS[r] + ZS[r + 1]) / 2)
    return ((XS[c] + XS[c + 1]) / 2, ZS[r] + ZONE_OFFSET)


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def shortest(nodes, edges, a, b):
    adj = {n: [] for n in nodes}
    for u, v in edges:
        d = dist(nodes[u], nodes[v])
        adj[u].append((v, d))
        adj[v].append((u, d))
    best, queue = {a: 0.0}, [(0.0, a)]
    while queue:
        d, n = heapq.heappop(queue)
        if n == b:
            return d
        if d > best[n]:
            continue
        for m, w in adj[n]:
            if d + w < best.get(m, 1e18):
                best[m] = d + w
                heapq.heappush(queue, (d + w, m))
    raise SystemExit(f"no road from {a} to {b}")


def nearest(nodes, p):
    return min(nodes, key=lambda n: dist(nodes[n], p))


def level_routes(nodes, edges):
    """Each level's road distance: start, its points in chain order, drop-off."""
    out = {}
    for level in range(1, 9):
        stops = [TRUCK_START] + [zone_position(*POINTS[n]) for n in sorted(POINTS) if n.startswith(f"L{level}P")]
        stops.append(DROP_OFF)
        length = 0.0
        for a, b in zip(stops, stops[1:]):
            na, nb = nearest(nodes, a), nearest(nodes, b)
            length += dist(a, nodes[na]) + shortest(nodes, edges, na, nb) + dist(nodes[nb], b)
        out[level] = (length, len(stops) - 2)
    return out


# ---------------------------------------------------------------- scene parts
def flat_box(name, x, z, sx, sz, top, thickness, material, collider=False):
    """A box lying on the slope with its top `top` above the ground."""
    comps = {"MeshRenderer": {"mesh": "box", "size": r3([sx, thickness, sz]), "materials": [material]}}
    if collider:
        comps["Collider"] = {"shape": "box", "size": r3([sx, thickness, sz])}
    return {"name": name, "position": r3([x, h(z) + top - thickness / 2, z]), "rotation": [PITCH, 0, 0],
            "components": comps}


def roads():
    """Junction squares of plain asphalt; between them segments whose picture
    carries the edge lines and the dashed centre line, with a zebra crossing
    at each end."""
    half = ROAD / 2
    kids = []
    for c, x in enumerate(XS):
        for r, z in enumerate(ZS):
            kids.append(flat_box(f"Junction{c}{r}", x, z, ROAD, ROAD, 0.03, 0.05, "Junction"))
    stripe = ZEBRA / 2 + 0.6  # a crossing's middle from the junction's edge
    for r, z in enumerate(ZS):
        for c in range(len(XS) - 1):
            x0, x1 = XS[c] + half, XS[c + 1] - half
            kids.append(flat_box(f"RoadRow{r}_{c}", (x0 + x1) / 2, z, x1 - x0, ROAD, 0.03, 0.05, "RoadEW"))
            for end, x in (("W", x0 + stripe), ("E", x1 - stripe)):
                kids.append(flat_box(f"ZebraRow{r}_{c}{end}", x, z, ZEBRA, ROAD - 0.8, 0.036, 0.01, "ZebraEW"))
    for c, x in enumerate(XS):
        for r in range(len(ZS) - 1):
            z0, z1 = ZS[r] + half, ZS[r + 1] - half
            kids.append(flat_box(f"RoadCol{c}_{r}", x, (z0 + z1) / 2, ROAD, z1 - z0, 0.03, 0.05, "RoadNS"))
            for end, z in (("S", z0 + stripe), ("N", z1 - stripe)):
                kids.append(flat_box(f"ZebraCol{c}_{r}{end}", x, z, ROAD - 0.8, ZEBRA, 0.036, 0.01, "ZebraNS"))
    return {"name": "Roads", "comment": "Junctions, segments with their markings, zebra crossings; the ground's "
            "collider carries the wheels.", "children": kids}


def bay_rect(kind, c, r):
    """The lay-by of a point: x0, z0, x1, z1."""
    x, z = zone_position(kind, c, r)
    edge = ROAD / 2
    if kind == "V":
        return (XS[c] + edge, z - BAY_LENGTH / 2, XS[c] + edge + BAY_DEPTH, z + BAY_LENGTH / 2)
    return (x - BAY_LENGTH / 2, ZS[r] + edge, x + BAY_LENGTH / 2, ZS[r] + edge + BAY_DEPTH)


def zone_keepout(kind, c, r, margin=2.0):
    x, z = zone_position(kind, c, r)
    return (x - 5 - margin, z - 5 - margin, x + 5 + margin, z + 5 + margin)


def turning_rooms(kind, c, r):
    """The pavements a truck drives over as it pulls into a lay-by at an
    angle and out again, or turns round out of it: along the lay-by's kerb,
    TURN_ROOM on from either end; and across the road, where it comes out of
    the turn heading back (south from a north-south lay-by, whose truck faces
    north; east from an east-west one, whose truck faces west), ACROSS_ROOM
    on that way, as deep as a lay-by."""
    x0, z0, x1, z1 = bay_rect(kind, c, r)
    if kind == "V":
        across = XS[c] - ROAD / 2
        return [(x0 - 1, z0 - TURN_ROOM, x1 + 1, z1 + TURN_ROOM),
                (across - BAY_DEPTH - 1, z0 - ACROSS_ROOM, across + 1, z1)]
    across = ZS[r] - ROAD / 2
    return [(x0 - TURN_ROOM, z0 - 1, x1 + TURN_ROOM, z1 + 1),
            (x0, across - BAY_DEPTH - 1, x1 + ACROSS_ROOM, across + 1)]


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def subtract(rect, holes):
    """rect minus the holes, as a few boxes (cells of the cut grid, merged along x)."""
    xs = sorted({rect[0], rect[2], *[min(max(v, rect[0]), rect[2]) for hl in holes for v in (hl[0], hl[2])]})
    zs = sorted({rect[1], rect[3], *[min(max(v, rect[1]), rect[3]) for hl in holes for v in (hl[1], hl[3])]})
    rows = []
    for z0, z1 in zip(zs, zs[1:]):
        runs, start, end = [], None, None
        for x0, x1 in zip(xs, xs[1:]):
            if any(overlaps((x0, z0, x1, z1), hl) for hl in holes):
                if start is not None:
                    runs.append((start, end))
                start = None
            else:
                start = x0 if start is None else start
                end = x1
        if start is not None:
            runs.append((start, end))
        rows.append(((z0, z1), runs))
    boxes = []  # merge rows with the same runs
    for (z0, z1), runs in rows:
        if boxes and boxes[-1][1] == runs and abs(boxes[-1][0][1] - z0) < 1e-6:
            boxes[-1] = ((boxes[-1][0][0], z1), runs)
        else:
            boxes.append(((z0, z1), runs))
    return [(x0, z0, x1, z1) for (z0, z1), runs in boxes for (x0, x1) in runs]


def cut(a, b, gaps):
    """The interval a..b without the gaps, as runs longer than 0.3 m."""
    runs, at = [], a
    for g0, g1 in sorted(gaps):
        if g1 <= at or g0 >= b:
            continue
        if g0 > at:
            runs.append((at, g0))
        at = max(at, g1)
    if at < b:
        runs.append((at, b))
    return [(u, v) for u, v in runs if v - u > 0.3]


def kerbs(rect, holes):
    """Kerb stones along the pavement's edge: round the block, broken where a
    lay-by cuts in, and round each lay-by's three inner sides. Each is (x0, z0,
    x1, z1) of a strip KERB_WIDTH wide inside the pavement."""
    x0, z0, x1, z1 = rect
    k = KERB_WIDTH
    west = [(hl[1], hl[3]) for hl in holes if abs(hl[0] - x0) < 1e-6]
    south = [(hl[0], hl[2]) for hl in holes if abs(hl[1] - z0) < 1e-6]
    out = [(x0, a, x0 + k, b) for a, b in cut(z0, z1, west)]
    out += [(x1 - k, z0, x1, z1)]
    out += [(a, z0, b, z0 + k) for a, b in cut(x0, x1, south)]
    out += [(x0, z1 - k, x1, z1)]
    for hx0, hz0, hx1, hz1 in holes:
        if abs(hx0 - x0) < 1e-6:  # cut into the west edge: its east side, south and north ends
            out += [(hx1, hz0 - k, hx1 + k, hz1 + k), (x0, hz0 - k, hx1, hz0), (x0, hz1, hx1, hz1 + k)]
        else:  # cut into the south edge
            out += [(hx0 - k, hz1, hx1 + k, hz1 + k), (hx0 - k, z0, hx0, hz1), (hx1, z0, hx1 + k, hz1)]
    return out


def furniture(rect, keepouts, look, name):
    """Lamps, street trees, benches with a bin, a hydrant: along the block's
    four edges on the pavement, clear of the walkers' line 1.5 m in from the
    kerb and of `keepouts` (the lay-bys and where trucks turn). Yaw turns
    each one's +z toward its road."""
    x0, z0, x1, z1 = rect
    edges = [  # start, direction along, inward normal, yaw facing the road
        ((x0, z0), (0, 1), (1, 0), -90), ((x1, z1), (0, -1), (-1, 0), 90),
        ((x1, z0), (-1, 0), (0, 1), 180), ((x0, z1), (1, 0), (0, -1), 0)]
    kids = []

    def place(prefab, alongs, inset, start, d, n, yaw, tag):
        """At the first of the places along the edge that is clear, if any."""
        for along in alongs:
            x = start[0] + d[0] * along + n[0] * inset
            z = start[1] + d[1] * along + n[1] * inset
            if not any(overlaps((x - 1, z - 1, x + 1, z + 1), k) for k in keepouts):
                kids.append({"prefab": prefab, "name": f"{name}{tag}", "position": r3([x, h(z) + KERB, z]),
                             "rotation": [0, yaw, 0]})
                return

    for e, (start, d, n, yaw) in enumerate(edges):
        length = abs(x1 - x0) if d[1] == 0 else abs(z1 - z0)
        for i, along in enumerate(range(10, int(length) - 3, 16)):
            if i % 2 == 0:
                place("Lamp", [along], 0.6, start, d, n, yaw, f"Lamp{e}_{i}")
            else:
                place("StreetTree", [along], 1.0, start, d, n, yaw, f"Tree{e}_{i}")
        if look.random() < 0.6:
            at = look.choice([12, 24, 36])
            place("Bench", [at], 2.6, start, d, n, yaw, f"Bench{e}")
            place("LitterBin", [at + 1.4], 2.6, start, d, n, yaw, f"LitterBin{e}")
    place("Hydrant", [18, 34], 0.6, *edges[1], "Hydrant")  # on the east edge, which no lay-by cuts
    return kids


# The old paint of a building (the draw the town was laid out with) picks its
# facade: style and paint.
LOOKS = {"Brick": ("flats", "Brick"), "BrickDark": ("flats", "Terracotta"), "Plaster": ("old", "Cream"),
         "Sandstone": ("old", "Sand"), "Glass": ("office", "Slate")}
HEIGHTS = [6, 8, 9, 12, 15, 18, 24]


def building(rng, look, b, name):
    """A building on the footprint b: its collider is the footprint, its
    height and 1.2 m more (0.6 m of it under the pavement); the facade's
    parts stand on the pavement as children. `rng` draws what the town was
    laid out with, `look` only what is seen."""
    height = rng.choice(HEIGHTS)
    style, paint = LOOKS[rng.choice(list(LOOKS))]
    if look.random() < 0.3:  # a different paint of the same style now and then
        paint = look.choice(STYLES[style])
    w, d = b[2] - b[0], b[3] - b[1]
    x, z = (b[0] + b[2]) / 2, (b[1] + b[3]) / 2
    shop = look.random() < (0.4 if style == "office" else 0.7)
    roof_box = None
    if height >= 9 and look.random() < 0.5:
        roof_box = (num(look.uniform(-w / 5, w / 5)), num(look.uniform(-d / 5, d / 5)), 2.4, 2.0)
    size = r3([w, height + 1.2, d])
    lift = height / 2 - 0.6  # the collider's centre above the pavement
    return {"prefab": "Building", "name": name, "position": r3([x, h(z) + KERB + lift, z]),
            "components": {"Collider": {"size": size}},
            "children": [{"name": "Facade", "position": [0, num(-lift), 0],
                          "children": building_parts(r3([w])[0], r3([d])[0], height, style, paint, shop, roof_box,
                                                     0.6)}]}


def park(inner, holes, keepouts, fence_gaps, look):
    """A lawn with trees and bushes clear of `keepouts` and a fence round it
    broken where it would cross `fence_gaps`."""
    # The lawn lies a little above the pavement, so it stops at the kerb round
    # each lay-by (`holes`) cut into the park: over the lay-by it would hide the
    # paving and the point's zone from the truck standing there.
    kerbed = [(x0 - KERB_WIDTH, z0 - KERB_WIDTH, x1 + KERB_WIDTH, z1 + KERB_WIDTH) for x0, z0, x1, z1 in holes]
    kids = [flat_box("Lawn" if i == 0 else f"Lawn{i}", (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0, KERB + 0.02,
                     0.02, "LawnGrass") for i, (x0, z0, x1, z1) in enumerate(subtract(inner, kerbed))]
    trees = [(inner[0] + 5, inner[1] + 5), (inner[2] - 5, inner[1] + 5), (inner[0] + 5, inner[3] - 5),
             (inner[2] - 5, inner[3] - 5), ((inner[0] + inner[2]) / 2, inner[1] + 8),
             ((inner[0] + inner[2]) / 2, inner[3] - 8), (inner[0] + 12, inner[1] + 4), (inner[2] - 12, inner[3] - 4),
             (inner[0] + 4, (inner[1] + inner[3]) / 2 + 9), (inner[2] - 4, (inner[1] + inner[3]) / 2 - 9)]
    for i, (x, z) in enumerate(trees):
        if any(overlaps((x - 2, z - 2, x + 2, z + 2), k) for k in keepouts):
            continue
        # The first six are the park's trees of old, trunks the truck bumps
        # into; the rest are bushes, which it brushes through.
        kind = ["Oak", "Pine", "Poplar"][i % 3] if i < 6 else "Bush"
        kids.append({"prefab": kind, "name": f"Tree{i}" if i < 6 else f"Bush{i}", "position": r3([x, h(z) + KERB, z])})
    # A low white fence round the lawn, open in the middle of each side.
    x0, z0, x1, z1 = inner
    mx, mz = (x0 + x1) / 2, (z0 + z1) / 2
    rails = [((x0, z0), (mx - 2, z0)), ((mx + 2, z0), (x1, z0)), ((x0, z1), (mx - 2, z1)), ((mx + 2, z1), (x1, z1)),
             ((x0, z0), (x0, mz - 2)), ((x0, mz + 2), (x0, z1)), ((x1, z0), (x1, mz - 2)), ((x1, mz + 2), (x1, z1))]
    stretches = []
    for i, ((ax, az), (bx, bz)) in enumerate(rails):  # each rail's runs clear of the keep-outs
        along_x = az == bz
        at, (lo, hi) = (az, (ax, bx)) if along_x else (ax, (az, bz))
        gaps = [(k[0] - 0.2, k[2] + 0.2) if along_x else (k[1] - 0.2, k[3] + 0.2) for k in fence_gaps
                if (k[1] if along_x else k[0]) - 0.2 < at < (k[3] if along_x else k[2]) + 0.2]
        runs = cut(min(lo, hi), max(lo, hi), gaps)
        for j, (u, v) in enumerate(runs):
            ends = ((u, at), (v, at)) if along_x else ((at, u), (at, v))
            stretches.append((f"{i}" if len(runs) == 1 else f"{i}_{j}", ends))
    for i, ((ax, az), (bx, bz)) in stretches:
        cx, cz = (ax + bx) / 2, (az + bz) / 2
        sx, sz = max(abs(bx - ax), 0.06), max(abs(bz - az), 0.06)
        for level, y in (("Low", 0.35), ("High", 0.75)):
            kids.append({"name": f"Rail{i}{level}", "position": r3([cx, h(cz) + KERB + y, cz]),
                         "rotation": [PITCH if sx < sz else 0, 0, 0],
                         "components": {"MeshRenderer": {"mesh": "box", "size": r3([sx, 0.07, sz]),
                                                         "materials": ["FenceWhite"]}}})
        # The lower rail carries the stretch's collider: posts and rails as one
        # wall 0.9 m high from the pavement, as thick as a post.
        kids[-2]["components"]["Collider"] = {"shape": "box", "size": r3([max(sx, 0.12), 0.9, max(sz, 0.12)]),
                                              "center": [0, 0.1, 0]}
        steps = int(max(sx, sz) // 4)
        for k in range(steps + 1):
            t = k / max(steps, 1)
            px, pz = ax + (bx - ax) * t, az + (bz - az) * t
            kids.append({"prefab": "FencePost", "name": f"Post{i}_{k}", "position": r3([px, h(pz) + KERB, pz])})
    return kids


def blocks(rng, look):
    """`rng` draws the layout (footprints, heights) as the town has always had
    it, so every collider stays where it was; `look` draws only what is seen."""
    half = ROAD / 2
    bays = {name: bay_rect(*seg) for name, seg in POINTS.items()}
    keepouts = [zone_keepout(*seg) for seg in POINTS.values()]
    rooms = [room for seg in POINTS.values() for room in turning_rooms(*seg)]
    kids, lots = [], {}
    for c in range(len(XS) - 1):
        for r in range(len(ZS) - 1):
            rect = (XS[c] + half, ZS[r] + half, XS[c + 1] - half, ZS[r + 1] - half)
            holes = [b for b in bays.values() if overlaps(b, rect)]
            parts = []  # flattened below: shallow objects are cheaper to move and sync
            for i, (x0, z0, x1, z1) in enumerate(subtract(rect, holes)):
                parts.append(flat_box(f"Slab{i}", (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0,
                                      KERB, KERB + 0.2, "Paving", collider=True))
            for i, (x0, z0, x1, z1) in enumerate(kerbs(rect, holes)):
                parts.append(flat_box(f"Kerb{i}", (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0,
                                      KERB + 0.015, KERB + 0.2, "Kerb"))
            inner = (rect[0] + 3, rect[1] + 3, rect[2] - 3, rect[3] - 3)  # inside the pavement
            if (c, r) in PARKS:
                parts += park(inner, holes, keepouts + [(b[0] - 1, b[1] - 1, b[2] + 1, b[3] + 1) for b in holes],
                              keepouts + rooms, look)
            else:
                mx, mz = (inner[0] + inner[2]) / 2, (inner[1] + inner[3]) / 2
                quads = [(inner[0], inner[1], mx - 1.5, mz - 1.5), (mx + 1.5, inner[1], inner[2], mz - 1.5),
                         (inner[0], mz + 1.5, mx - 1.5, inner[3]), (mx + 1.5, mz + 1.5, inner[2], inner[3])]
                for i, q in enumerate(quads):
                    w = rng.uniform(12, q[2] - q[0])
                    d = rng.uniform(12, q[3] - q[1])
                    x0 = rng.uniform(q[0], q[2] - w)
                    z0 = rng.uniform(q[1], q[3] - d)
                    b = [x0, z0, x0 + w, z0 + d]
                    # Step back from a lay-by: its zone and the lay-by itself, which is
                    # a little longer.
                    for k in keepouts + holes:
                        if overlaps(b, k):
                            if k[0] <= rect[0] + 1:
                                b[0] = max(b[0], k[2])
                            else:
                                b[1] = max(b[1], k[3])
                    if b[2] - b[0] < 6 or b[3] - b[1] < 6 or any(overlaps(b, k) for k in keepouts + holes):
                        continue
                    parts.append(building(rng, look, b, f"Building{i}"))
            parts += furniture(rect, keepouts + [START_TURN] + rooms, look, "")
            lots[(c, r)] = (rect, holes)
            for part in parts:
                part["name"] = f"Block{c}{r}{part['name']}"
                kids.append(part)
    pads = []
    for name, (x0, z0, x1, z1) in bays.items():
        pads.append(flat_box(f"Bay{name}", (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0, 0.03, 0.05, "BayAsphalt"))
    return [{"name": "Blocks", "comment": "Paved slabs with kerbs, buildings, parks, street furniture.",
             "children": kids},
            {"name": "LayBys", "comment": "Where the truck pulls in at each collection point.", "children": pads}], lots


def yard():
    """The depot: a walled concrete yard with the hopper at its back, skips,
    a shed with roller doors and striped corners along the road east of it,
    a fuel tank, and two car parks for the crews, all off the roads and the
    lay-bys; all of it solid."""
    x, z = DROP_OFF
    z0 = ZS[-1] + ROAD / 2  # from the road's edge to the back wall
    kids = [flat_box("YardFloor", x, (z0 + z + 14) / 2, 24, z + 14 - z0, 0.04, 0.05, "YardFloor")]
    walls = [("WallWest", x - 12.5, (z0 + z + 14) / 2, 1, z + 14 - z0),
             ("WallEast", x + 12.5, (z0 + z + 14) / 2, 1, z + 14 - z0),
             ("WallBack", x, z + 14.5, 26, 1), ("HopperBlock", x, z + 9, 12, 4)]
    for name, wx, wz, sx, sz in walls:
        height = 4 if name == "HopperBlock" else 2.5
        size = [sx, height + 1, sz]
        kids.append({"name": name, "position": r3([wx, h(wz) + height / 2 - 0.5, wz]),
                     "components": {"Collider": {"shape": "box", "size": size},
                                    **({} if name == "HopperBlock" else
                                       {"MeshRenderer": {"mesh": "box", "size": size, "materials": ["DepotWall"]}})}})
        if name.startswith("Wall"):  # a yellow band along the top
            kids.append({"name": name + "Band", "position": r3([wx, h(wz) + height - 0.12, wz]),
                         "components": {"MeshRenderer": {"mesh": "box", "size": r3([sx + 0.04, 0.24, sz + 0.04]),
                                                         "materials": ["DepotStripe"]}}})
    # The top road's collection points cut lay-bys into the verge either side
    # of the yard, and a truck leaving one turns round on the verge behind it:
    # the shed stands past the eastern one, the west car park back behind the
    # western one.
    sx0, sx1, sz0, sz1 = x + 42, x + 60, z + 2, z + 20
    sc = (sz0 + sz1) / 2
    shed_size = r3([sx1 - sx0, 9, sz1 - sz0])
    shed = {"name": "DepotShed", "position": r3([(sx0 + sx1) / 2, h(sc), sc]),
            "components": {"MeshRenderer": {"mesh": "box", "size": shed_size, "materials": ["DepotShed"]},
                           "Collider": {"shape": "box", "size": shed_size}},
            "children": [box(f"Door{i}", (dx, -1.5 + 0.4, -(sz1 - sz0) / 2 - 0.03), (4.4, 5.2, 0.06), "DepotDoor")
                         for i, dx in enumerate((-4.5, 4.5))] +
                        [box(f"Stripe{i}", (dx, -1.0, -(sz1 - sz0) / 2 - 0.05), (0.4, 6.6, 0.06), "DepotStripe")
                         for i, dx in enumerate((-7.2, -1.8, 1.8, 7.2))] +
                        [box("Eave", (0, 4.6, 0), (sx1 - sx0 + 0.6, 0.3, sz1 - sz0 + 0.6), "Cornice"),
                         box("Sign", (0, 3.0, -(sz1 - sz0) / 2 - 0.05), (10, 1.2, 0.08), "DepotStripe")]}
    kids.append(shed)
    kids.append({"name": "FuelTank", "position": r3([x + 38, h(z + 10) + 1.6, z + 10]), "rotation": [90, 0, 0],
                 "components": {"MeshRenderer": {"mesh": "cylinder", "size": [2.4, 6, 2.4], "materials": ["Tank"]},
                                "Collider": {"shape": "box", "size": [2.4, 6, 2.4]}}})
    for i, (sx, sz, mat) in enumerate([(-9.6, z + 11.5, "SkipBlue"), (9.6, z + 11.5, "SkipGreen")]):
        kids.append({"name": f"Skip{i}", "position": r3([x + sx, h(sz) + 0.75, sz]),
                     "components": {"MeshRenderer": {"mesh": "box", "size": [2.2, 1.4, 3.6], "materials": [mat]},
                                    "Collider": {"shape": "box", "size": [2.2, 1.4, 3.6]}}})
    paints = sorted(CAR_PAINTS)
    spots = [(x - 16 - 3.2 * i, z + 8) for i in range(6)] + [(x + 65 + 3.4 * i, z - 1.5) for i in range(4)]
    for i, (px, pz) in enumerate(spots):
        kids.append({"prefab": f"Parked{paints[(i * 5) % len(paints)]}", "name": f"ParkedCar{i}",
                     "position": r3([px, h(pz) + 0.7, pz]), "rotation": [0, 0 if i % 3 else 180, 0]})
    kids.append(flat_box("CarParkWest", x - 24, z + 8, 22, 7, 0.03, 0.05, "BayAsphalt"))
    kids.append(flat_box("CarParkEast", x + 70, z - 1.5, 16, 7, 0.03, 0.05, "BayAsphalt"))
    return {"name": "DropOffYard", "comment": "The depot at the north edge; the hopper's collider stands where "
            "points.json draws the hopper. The shed, the tank and the car parks stand beside the yard, off the road.",
            "children": kids}


def right_of(d):
    return (d[1], -d[0])


def loop_waypoints(rect, sense):
    c0, r0, c1, r1 = rect
    corners = [(XS[c0], ZS[r0]), (XS[c0], ZS[r1]), (XS[c1], ZS[r1]), (XS[c1], ZS[r0])]  # SW NW NE SE: clockwise
    if sense == "ccw":
        corners.reverse()
    pts = []
    n = len(corners)
    for i, j in enumerate(corners):
        prev, nxt = corners[i - 1], corners[(i + 1) % n]
        din = ((j[0] - prev[0]) / dist(j, prev), (j[1] - prev[1]) / dist(j, prev))
        dout = ((nxt[0] - j[0]) / dist(nxt, j), (nxt[1] - j[1]) / dist(nxt, j))
        ri, ro = right_of(din), right_of(dout)
        off = LANE / 2
        pts.append((j[0] - 7 * din[0] + off * ri[0], j[1] - 7 * din[1] + off * ri[1], din))
        pts.append((j[0] + 7 * dout[0] + off * ro[0], j[1] + 7 * dout[1] + off * ro[1], dout))
    return pts


def traffic():
    paths, loops, cars = {}, [], []
    paint = 0
    for name, rect, sense, speed, names in LOOPS:
        pts = loop_waypoints(rect, sense)
        wps = []
        for i, (x, z, _) in enumerate(pts):
            wps.append({"prefab": "Waypoint", "name": f"{name}{i}", "position": r3([x, h(z) + CAR_HEIGHT, z])})
        loops += wps
        targets = [f"TrafficWaypoints/{name}{i}" for i in range(len(pts))]
        for k, car in enumerate(names):
            # Start each car a little past a corner, heading for the next one.
            exit_index = (2 * (k * len(pts) // (2 * len(names))) + 1) % len(pts)
            x, z, d = pts[exit_index]
            x, z = x + 10 * d[0], z + 10 * d[1]
            yaw = round(math.degrees(math.atan2(d[0], d[1])), 2)
            cars.append({"prefab": "Car" + CAR_PAINT[paint % len(CAR_PAINT)], "name": car,
                         "position": r3([x, h(z) + CAR_HEIGHT, z]), "rotation": [0, yaw, 0],
                         "components": {"waypoints": {"speed": speed, "waypoint": (exit_index + 1) % len(pts),
                                                      "target": targets}}})
            paint += 1
        paths[name] = [(x, z) for x, z, _ in pts]
    return [{"name": "TrafficWaypoints", "comment": "The corners of the traffic loops, in the driving lanes.",
             "children": loops},
            {"name": "TrafficCars", "comment": "Cars on loops of the road graph, keeping right; each car switches "
             "the others by the level's traffic table.", "children": cars}], paths


def pedestrians(lots, rng):
    """Twelve walkers on the pavements: round a block without lay-bys, or up and
    down one edge of a block that has them."""
    kids, routes = [], []
    candidates = sorted(lots)
    rng.shuffle(candidates)
    count = 0
    for (c, r) in candidates:
        if count == 12:
            break
        rect, holes = lots[(c, r)]
        inset = 1.5
        x0, z0, x1, z1 = rect[0] + inset, rect[1] + inset, rect[2] - inset, rect[3] - inset
        if not holes:
            ring = [(x0, z0), (x0, z1), (x1, z1), (x1, z0)]
            routes.append(((c, r), ring))
            routes.append(((c, r), ring[2:] + ring[:2]))
            count += 2
        else:
            # The east and north edges never have a lay-by of this block.
            edge = [(x1, z0), (x1, z0 + 20), (x1, z1), (x1, z1 - 20)] if rng.random() < 0.5 else \
                   [(x0, z1), (x0 + 20, z1), (x1, z1), (x1 - 20, z1)]
            routes.append(((c, r), edge))
            count += 1
    points = []
    for i, ((c, r), route) in enumerate(routes[:12]):
        names = []
        for k, (x, z) in enumerate(route):
            pname = f"Route{i}_{k}"
            points.append({"name": pname, "position": r3([x, h(z), z])})
            names.append(f"PedestrianRoutes/{pname}")
        sx, sz = route[0]
        dx, dz = route[1][0] - sx, route[1][1] - sz
        length = math.hypot(dx, dz)
        px, pz = sx + dx / length * 8, sz + dz / length * 8
        speed = round(rng.uniform(1.1, 1.6), 2)
        clothes = (i + rng.randrange(3)) % len(CLOTHES)  # the town was laid out with a shirt drawn here
        kids.append({"prefab": f"Person{clothes}", "name": f"Pedestrian{i}",
                     "position": r3([px, h(pz), pz]),
                     "components": {"waypointstraffic": {"moveSpeed": speed,
                                                         "starttarget": names[0], "target2": names[1],
                                                         "target3": names[2], "target4": names[3]}},
                     "children": [figure(clothes, i % len(SKIN), KERB)]})
    return [{"name": "PedestrianRoutes", "comment": "Four route points each, on the pavements, no two in a row "
             "closer than 6 m (a pedestrian idles within 3 m of a point).", "children": points},
            {"name": "Pedestrians", "children": kids}], routes


def walkers():
    kids, paths = [], []
    for i, (c, r) in enumerate(sorted(PARKS)):
        x0, x1 = XS[c] + ROAD / 2 + 14, XS[c + 1] - ROAD / 2 - 14
        zm = (ZS[r] + ZS[r + 1]) / 2
        path = [(x0, zm - 2), (x1, zm - 2), (x1, zm + 2), (x0, zm + 2)]
        paths.append(path)
        top = KERB + 0.02
        kids += [{"name": f"Walker{i}Point{k}", "position": r3([x, h(z) + top, z])} for k, (x, z) in enumerate(path)]
        kids.append({"prefab": "Walker", "name": f"Walker{i}", "position": r3([x0 + 4, h(zm - 2) + top, zm - 2]),
                     "components": {"WayPoint": {"pauseDuration": 1 + 0.5 * i,
                                                 "waypoint": [f"Walkers/Walker{i}Point{k}"
                                                              for k in range(4)]}},
                     "children": [figure(3, i % len(SKIN), 0)]})
    return {"name": "Walkers", "comment": "Park wardens patrolling the parks' middles, clear of the trees.",
            "children": kids}, paths


def car_prefab(paint):
    """A traffic car: the trigger hears waypoints, the truck and other cars;
    the cabin's solid box pushes the truck."""
    return {"tag": "Traffic",
            "components": {
                "MeshRenderer": {"mesh": "box", "size": [1.8, 0.6, 4.2], "materials": [f"Car{paint}"]},
                "Rigidbody": {"useGravity": False, "isKinematic": False, "mass": 1200},
                "Collider": {"shape": "box", "size": [1.9, 1.5, 4.4], "center": [0, 0.2, 0], "isTrigger": True},
                "waypoints": {"Wheelmesh": ["./WheelFL", "./WheelFR", "./WheelRL", "./WheelRR"],
                              "trafficLevels": {"$table": "traffic", "column": "level"},
                              "trafficCars": {"$table": "traffic", "column": "car"},
                              **{n: f"TrafficCars/{n}" for n in COMPANIONS}}},
            "children": [{"name": "Cabin", "position": [0, 0.65, -0.3],
                          "components": {"Collider": {"shape": "box", "size": [1.8, 1.3, 4.2],
                                                      "center": [0, -0.45, 0.3]}}},
                         *car_body(paint)]}


PREFABS = {
    "Building": {"comment": "Its size comes with each building, its parts as children.",
                 "components": {"Collider": {"shape": "box", "size": [10, 10, 10]}}},
    **{kind: tree_prefab(kind) for kind in TREE_KINDS}, "Bush": bush_prefab(),
    "Lamp": lamp_prefab(), "Bench": bench_prefab(), "LitterBin": litter_bin_prefab(), "Hydrant": hydrant_prefab(),
    "FencePost": fence_post_prefab(),
    "Waypoint": {"comment": "A traffic car touches its trigger when it arrives.",
                 "components": {"Collider": {"shape": "box", "size": [3, 2, 3], "isTrigger": True}}},
    **{f"Car{paint}": car_prefab(paint) for paint in CAR_PAINT},
    **{f"Parked{paint}": parked_car_prefab(paint) for paint in CAR_PAINTS},
    **{f"Person{i}": {"comment": "A pedestrian; its figure comes with each one (the clips swing its limbs).",
                      "components": {"Animation": {"clips": ["Walk", "Idle"], "lengths": [1.0, 2.0]}}}
       for i in range(len(CLOTHES))},
    "Walker": {"components": {"CharacterController": {"radius": 0.35, "height": 1.8},
                              "WayPoint": {"patrolSpeed": 1.4, "loop": True, "dampingLook": 6},
                              "Animator": {"clip": "Walk"}}},
}


def ground():
    return {"name": "Ground", "comment": "The terrain the wheels and the pedestrians stand on.",
            "components": {"Terrain": {"size": [400, 400], "baseHeight": 0, "slope": [0, SLOPE]}},
            "children": [{"name": "Grass", "rotation": [PITCH, 0, 0],
                          "components": {"MeshRenderer": {"mesh": "plane", "size": [400, 1, 400],
                                                          "materials": ["GrassGround"]}}}]}


# ---------------------------------------------------------------- moving placed objects
def move_object(text, name, position):
    """Rewrites the position of the object called name (its first "position" key)."""
    pattern = re.compile(r'("name": "' + re.escape(name) + r'",(?:(?!"name":)[\s\S])*?"position": )\[[^\]]*\]')
    new, n = pattern.subn(lambda m: m.group(1) + json.dumps(r3(position)), text, count=1)
    if n != 1:
        raise SystemExit(f"cannot find the position of {name}")
    return new


def place_points():
    path = SCENES / "gameplay" / "points.json"
    text = path.read_text()
    for name, seg in POINTS.items():
        x, z = zone_position(*seg)
        text = move_object(text, name, [x, h(z) + 0.04, z])
    text = move_object(text, "DropOff", [DROP_OFF[0], h(DROP_OFF[1]) + 0.04, DROP_OFF[1]])
    json.loads(text)
    path.write_text(text)

    path = SCENES / "gameplay" / "world.json"
    text = world = path.read_text()
    text = move_object(text, "PlayerTruck", [TRUCK_START[0], h(TRUCK_START[1]), TRUCK_START[1]])
    text = move_object(text, "Race", [0, h(8) + 0.04, 8])  # the start line, just above the road
    bonus = [(-64.5, -40), (64.5, 10), (-4.5, 100), (55.5, 140), (-115.5, -10), (115.5, 70), (25, 25.5)]
    for i, (x, z) in enumerate(bonus, start=1):
        text = move_object(text, f"Bonus{i}", [x, h(z) + KERB + 0.6, z])
    json.loads(text)
    if text != world:
        path.write_text(text)


def write_clips():
    """Writes the figures' "Walk" and "Idle" into the clip table: over the old
    ones where they stand, else at the end; the rest of the file is left as
    it is written."""
    path = ROOT / "assets" / "tables" / "clips.json"
    text = path.read_text()
    decoder = json.JSONDecoder()
    for clip in walk_clips():
        tracks = ",\n".join("        " + json.dumps(t) for t in clip["tracks"])
        head = json.dumps({k: v for k, v in clip.items() if k != "tracks"})[:-1]
        written = head + ', "tracks": [\n' + tracks + "\n    ]}"
        at = text.find('{"name": "' + clip["name"] + '"')
        if at >= 0:
            _, end = decoder.raw_decode(text, at)
            text = text[:at] + written + text[end:]
        else:
            tail = text.rindex("]")  # the end of the clip list
            text = text[:tail].rstrip() + ",\n    " + written + "\n  " + text[tail:]
    json.loads(text)
    path.write_text(text)


def check_clearance(town):
    """Nothing solid on the roads, in the lay-bys and zones or in the yard's
    way to the hopper, nor in the traffic's way; the decorations too."""
    half = ROAD / 2
    clear = [(f"road {c}", (x - half, ZS[0] - half, x + half, ZS[-1] + half)) for c, x in enumerate(XS)]
    clear += [(f"road row {r}", (XS[0] - half, z - half, XS[-1] + half, z + half)) for r, z in enumerate(ZS)]
    clear += [(f"the lay-by of {n}", bay_rect(*seg)) for n, seg in POINTS.items()]
    clear += [(f"the zone of {n}", zone_keepout(*seg, margin=0)) for n, seg in POINTS.items()]
    x, z = DROP_OFF
    clear.append(("the way to the hopper", (x - 6, ZS[-1] + half, x + 6, z + 7)))
    objects = {o["name"]: o for o in town["objects"]}
    waypoints = {w["name"]: w["position"] for w in objects["TrafficWaypoints"]["children"]}
    decor = json.loads((SCENES / "gameplay" / "decor.json").read_text())
    stops = {p["name"]: p["position"] for p in objects["PedestrianRoutes"]["children"]}
    walks = [(p["name"], [(stops[t.split("/")[-1]][0], stops[t.split("/")[-1]][2])
                          for t in (w["starttarget"], w["target2"], w["target3"], w["target4"])])
             for p in objects["Pedestrians"]["children"] for w in [p["components"]["waypointstraffic"]]]
    return town_clearance.check([(town["objects"], town["prefabs"]), (decor["objects"], {})], clear,
                                objects["TrafficCars"]["children"], waypoints, walks)


def main():
    rng = random.Random(5)
    nodes, edges = build_graph()
    blocks_part, lots = blocks(rng, random.Random(7))
    traffic_part, _ = traffic()
    peds, _ = pedestrians(lots, rng)
    walk, _ = walkers()
    town = {
        "comment": "Generated by scripts/make-town.py from its description; edit that and run it again.",
        "materials": materials(),
        "prefabs": PREFABS,
        "objects": [ground(), roads(), *blocks_part, yard(), *traffic_part, *peds, walk],
    }
    solid = check_clearance(town)
    (SCENES / "gameplay" / "town.json").write_text(json.dumps(town, indent=1, ensure_ascii=False) + "\n")

    graph = {
        "comment": "The town's road graph (scripts/make-town.py): junctions J<column><row>, the middle of each "
                   "segment (V: north-south, H: east-west) and the drop-off yard. Lanes keep right.",
        "nodes": [{"id": n, "position": r3([x, h(z), z])} for n, (x, z) in nodes.items()],
        "edges": [{"from": a, "to": b, "lanes": 2, "laneWidth": LANE} for a, b in edges],
    }
    (ROOT / "assets" / "tables" / "roads.json").write_text(json.dumps(graph, indent=1) + "\n")
    place_points()
    write_clips()

    def count(o):  # with the children its prefab brings
        kids = PREFABS[o["prefab"]].get("children", []) + o.get("children", []) if "prefab" in o else \
            o.get("children", [])
        return 1 + sum(count(k) for k in kids)
    print(f"town.json: {sum(count(o) for o in town['objects'])} objects; {solid} solid ones, clear of the roads "
          "and the traffic")
    for level, (length, points) in level_routes(nodes, edges).items():
        t = length / 8 + 15 * points + 13
        print(f"level {level}: {points} points, {length:.0f} m, ~{t:.0f} s of {TIME_LIMITS[level]} s "
              f"({100 * t / TIME_LIMITS[level]:.0f}%)")


if __name__ == "__main__":
    main()
