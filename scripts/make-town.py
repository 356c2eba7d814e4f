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
CAR_PAINT = ["CarRed", "CarBlue", "CarWhite", "CarYellow", "CarGreen"]
CAR_HEIGHT = 0.7  # a car's origin above the road: the middle of its body

BUILDING_PAINT = ["Brick", "BrickDark", "Plaster", "Sandstone", "Glass"]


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
    half = ROAD / 2
    kids = []
    span = (XS[0] - half, XS[-1] + half)
    for r, z in enumerate(ZS):
        kids.append(flat_box(f"RoadRow{r}", 0, z, span[1] - span[0], ROAD, 0.03, 0.05, "Asphalt"))
        kids.append(flat_box(f"LineRow{r}", 0, z, span[1] - span[0] - 2 * ROAD, 0.2, 0.035, 0.01, "LaneMark"))
    for c, x in enumerate(XS):
        for r in range(len(ZS) - 1):
            z0, z1 = ZS[r] + half, ZS[r + 1] - half
            kids.append(flat_box(f"RoadCol{c}_{r}", x, (z0 + z1) / 2, ROAD, z1 - z0, 0.03, 0.05, "Asphalt"))
            kids.append(flat_box(f"LineCol{c}_{r}", x, (z0 + z1) / 2, 0.2, z1 - z0 - 4, 0.035, 0.01, "LaneMark"))
    return {"name": "Roads", "comment": "Asphalt, centre lines; the ground's collider carries the wheels.",
            "children": kids}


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


def blocks(rng):
    half = ROAD / 2
    bays = {name: bay_rect(*seg) for name, seg in POINTS.items()}
    keepouts = [zone_keepout(*seg) for seg in POINTS.values()]
    kids, lots = [], {}
    for c in range(len(XS) - 1):
        for r in range(len(ZS) - 1):
            rect = (XS[c] + half, ZS[r] + half, XS[c + 1] - half, ZS[r + 1] - half)
            holes = [b for b in bays.values() if overlaps(b, rect)]
            park = (c, r) in PARKS
            block = {"children": []}  # flattened below: shallow objects are cheaper to move and sync
            for i, (x0, z0, x1, z1) in enumerate(subtract(rect, holes)):
                block["children"].append(flat_box(f"Slab{i}", (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0,
                                                  KERB, KERB + 0.2, "Pavement", collider=True))
            inner = (rect[0] + 3, rect[1] + 3, rect[2] - 3, rect[3] - 3)  # inside the pavement
            if park:
                block["children"].append(flat_box("Lawn", (inner[0] + inner[2]) / 2, (inner[1] + inner[3]) / 2,
                                                  inner[2] - inner[0], inner[3] - inner[1], KERB + 0.02, 0.02,
                                                  "ParkGrass"))
                trees = [(inner[0] + 5, inner[1] + 5), (inner[2] - 5, inner[1] + 5), (inner[0] + 5, inner[3] - 5),
                         (inner[2] - 5, inner[3] - 5), ((inner[0] + inner[2]) / 2, inner[1] + 8),
                         ((inner[0] + inner[2]) / 2, inner[3] - 8)]
                for i, (x, z) in enumerate(trees):
                    if any(overlaps((x - 2, z - 2, x + 2, z + 2), k) for k in keepouts):
                        continue
                    block["children"].append({"prefab": "Tree", "name": f"Tree{i}",
                                              "position": r3([x, h(z) + KERB, z])})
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
                    for k in keepouts:  # step back from a lay-by
                        if overlaps(b, k):
                            if k[0] <= rect[0] + 1:
                                b[0] = max(b[0], k[2])
                            else:
                                b[1] = max(b[1], k[3])
                    if b[2] - b[0] < 6 or b[3] - b[1] < 6 or any(overlaps(b, k) for k in keepouts):
                        continue
                    height = rng.choice([6, 8, 9, 12, 15, 18, 24])
                    paint = rng.choice(BUILDING_PAINT)
                    x, z = (b[0] + b[2]) / 2, (b[1] + b[3]) / 2
                    size = r3([b[2] - b[0], height + 1.2, b[3] - b[1]])
                    kids_b = {"prefab": "Building", "name": f"Building{i}",
                              "position": r3([x, h(z) + KERB + height / 2 - 0.6, z]),
                              "components": {"MeshRenderer": {"size": size, "materials": [paint]},
                                             "Collider": {"size": size}}}
                    block["children"].append(kids_b)
            lots[(c, r)] = (rect, holes)
            for part in block["children"]:
                part["name"] = f"Block{c}{r}{part['name']}"
                kids.append(part)
    pads = []
    for name, (x0, z0, x1, z1) in bays.items():
        pads.append(flat_box(f"Bay{name}", (x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0, 0.03, 0.05, "Asphalt"))
    return [{"name": "Blocks", "comment": "Pavement slabs (their edges are the kerbs), buildings, parks.",
             "children": kids},
            {"name": "LayBys", "comment": "Where the truck pulls in at each collection point.", "children": pads}], lots


def yard():
    x, z = DROP_OFF
    z0 = ZS[-1] + ROAD / 2  # from the road's edge to the back wall
    kids = [flat_box("YardFloor", x, (z0 + z + 14) / 2, 24, z + 14 - z0, 0.04, 0.05, "YardConcrete")]
    walls = [("WallWest", x - 12.5, (z0 + z + 14) / 2, 1, z + 14 - z0),
             ("WallEast", x + 12.5, (z0 + z + 14) / 2, 1, z + 14 - z0),
             ("WallBack", x, z + 14.5, 26, 1), ("HopperBlock", x, z + 9, 12, 4)]
    for name, wx, wz, sx, sz in walls:
        height = 4 if name == "HopperBlock" else 2.5
        size = [sx, height + 1, sz]
        kids.append({"name": name, "position": r3([wx, h(wz) + height / 2 - 0.5, wz]),
                     "components": {"Collider": {"shape": "box", "size": size},
                                    **({} if name == "HopperBlock" else
                                       {"MeshRenderer": {"mesh": "box", "size": size, "materials": ["YardWall"]}})}})
    return {"name": "DropOffYard", "comment": "The depot at the north edge; the hopper's collider stands where "
            "points.json draws the hopper.", "children": kids}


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
            cars.append({"prefab": "Car", "name": car, "position": r3([x, h(z) + CAR_HEIGHT, z]),
                         "rotation": [0, yaw, 0],
                         "components": {"MeshRenderer": {"materials": [CAR_PAINT[paint % len(CAR_PAINT)]]},
                                        "waypoints": {"speed": speed, "waypoint": (exit_index + 1) % len(pts),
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
        kids.append({"prefab": "Pedestrian", "name": f"Pedestrian{i}", "position": r3([px, h(pz), pz]),
                     "components": {"waypointstraffic": {"moveSpeed": round(rng.uniform(1.1, 1.6), 2),
                                                         "starttarget": names[0], "target2": names[1],
                                                         "target3": names[2], "target4": names[3]}},
                     "children": [{"name": "Body", "position": [0, KERB + 0.85, 0],
                                   "components": {"MeshRenderer": {"mesh": "cylinder", "size": [0.5, 1.7, 0.5],
                                                                   "materials": [rng.choice(
                                                                       ["ShirtRed", "ShirtBlue", "ShirtGreen"])]}}}]})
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
                                                              for k in range(4)]}}})
    return {"name": "Walkers", "comment": "Park wardens patrolling the parks' middles, clear of the trees.",
            "children": kids}, paths


PREFABS = {
    "Building": {"comment": "Size and paint come with each building.",
                 "components": {"MeshRenderer": {"mesh": "box", "size": [10, 10, 10], "materials": ["Brick"]},
                                "Collider": {"shape": "box", "size": [10, 10, 10]}}},
    "Tree": {"components": {"Collider": {"shape": "capsule", "size": [0.5, 3.2, 0.5], "center": [0, 1.6, 0]}},
             "children": [
                 {"name": "Trunk", "position": [0, 1.5, 0],
                  "components": {"MeshRenderer": {"mesh": "cylinder", "size": [0.4, 3, 0.4], "materials": ["Bark"]}}},
                 {"name": "Crown", "position": [0, 4.2, 0],
                  "components": {"MeshRenderer": {"mesh": "sphere", "size": [3.4, 3.4, 3.4], "materials": ["Leaves"]}}}]},
    "Waypoint": {"comment": "A traffic car touches its trigger when it arrives.",
                 "components": {"Collider": {"shape": "box", "size": [3, 2, 3], "isTrigger": True}}},
    "Car": {"tag": "Traffic",
            "comment": "Origin in the middle of the body. The trigger hears waypoints, the truck and other cars; "
                       "the cabin's solid box pushes the truck.",
            "components": {
                "MeshRenderer": {"mesh": "box", "size": [1.8, 0.8, 4.2], "materials": ["CarRed"]},
                "Rigidbody": {"useGravity": False, "isKinematic": False, "mass": 1200},
                "Collider": {"shape": "box", "size": [1.9, 1.5, 4.4], "center": [0, 0.2, 0], "isTrigger": True},
                "waypoints": {"Wheelmesh": ["./WheelFL", "./WheelFR", "./WheelRL", "./WheelRR"],
                              "trafficLevels": {"$table": "traffic", "column": "level"},
                              "trafficCars": {"$table": "traffic", "column": "car"},
                              **{n: f"TrafficCars/{n}" for n in COMPANIONS}}},
            "children": [
                {"name": "Cabin", "position": [0, 0.65, -0.3],
                 "components": {"MeshRenderer": {"mesh": "box", "size": [1.6, 0.5, 2.2], "materials": ["Glass"]},
                                "Collider": {"shape": "box", "size": [1.8, 1.3, 4.2], "center": [0, -0.45, 0.3]}}},
                *[{"name": f"Wheel{n}", "position": [x, -0.35, z],
                   "children": [{"name": "Tyre", "rotation": [0, 0, 90],
                                 "components": {"MeshRenderer": {"mesh": "cylinder", "size": [0.7, 0.25, 0.7],
                                                                 "materials": ["Tyre"]}}}]}
                  for n, x, z in [("FL", -0.85, 1.35), ("FR", 0.85, 1.35), ("RL", -0.85, -1.35), ("RR", 0.85, -1.35)]]]},
    "Pedestrian": {"components": {"Animation": {"clips": ["Walk", "Idle"], "lengths": [1.0, 2.0]}}},
    "Walker": {"components": {"CharacterController": {"radius": 0.35, "height": 1.8},
                              "WayPoint": {"patrolSpeed": 1.4, "loop": True, "dampingLook": 6}},
               "children": [{"name": "Body", "position": [0, 0.9, 0],
                             "components": {"MeshRenderer": {"mesh": "cylinder", "size": [0.6, 1.8, 0.6],
                                                             "materials": ["WalkerVest"]}}}]},
}


def ground():
    return {"name": "Ground", "comment": "The terrain the wheels and the pedestrians stand on.",
            "components": {"Terrain": {"size": [400, 400], "baseHeight": 0, "slope": [0, SLOPE]}},
            "children": [{"name": "Grass", "rotation": [PITCH, 0, 0],
                          "components": {"MeshRenderer": {"mesh": "plane", "size": [400, 1, 400],
                                                          "materials": ["Grass"]}}}]}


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
    text = move_object(text, "Race", [0, h(8) + 0.25, 8])
    bonus = [(-64.5, -40), (64.5, 10), (-4.5, 100), (55.5, 140), (-115.5, -10), (115.5, 70), (25, 25.5)]
    for i, (x, z) in enumerate(bonus, start=1):
        text = move_object(text, f"Bonus{i}", [x, h(z) + KERB + 0.6, z])
    json.loads(text)
    if text != world:
        path.write_text(text)


def main():
    rng = random.Random(5)
    nodes, edges = build_graph()
    blocks_part, lots = blocks(rng)
    traffic_part, _ = traffic()
    peds, _ = pedestrians(lots, rng)
    walk, _ = walkers()
    town = {
        "comment": "Generated by scripts/make-town.py from its description; edit that and run it again.",
        "prefabs": PREFABS,
        "objects": [ground(), roads(), *blocks_part, yard(), *traffic_part, *peds, walk],
    }
    (SCENES / "gameplay" / "town.json").write_text(json.dumps(town, indent=1, ensure_ascii=False) + "\n")

    graph = {
        "comment": "The town's road graph (scripts/make-town.py): junctions J<column><row>, the middle of each "
                   "segment (V: north-south, H: east-west) and the drop-off yard. Lanes keep right.",
        "nodes": [{"id": n, "position": r3([x, h(z), z])} for n, (x, z) in nodes.items()],
        "edges": [{"from": a, "to": b, "lanes": 2, "laneWidth": LANE} for a, b in edges],
    }
    (ROOT / "assets" / "tables" / "roads.json").write_text(json.dumps(graph, indent=1) + "\n")
    place_points()

    def count(o):  # with the children its prefab brings
        kids = PREFABS[o["prefab"]].get("children", []) + o.get("children", []) if "prefab" in o else \
            o.get("children", [])
        return 1 + sum(count(k) for k in kids)
    print(f"town.json: {sum(count(o) for o in town['objects'])} objects")
    for level, (length, points) in level_routes(nodes, edges).items():
        t = length / 8 + 15 * points + 13
        print(f"level {level}: {points} points, {length:.0f} m, ~{t:.0f} s of {TIME_LIMITS[level]} s "
              f"({100 * t / TIME_LIMITS[level]:.0f}%)")


if __name__ == "__main__":
    main()
