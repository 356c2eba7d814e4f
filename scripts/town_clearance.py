"""Checks for scripts/make-town.py that what the truck bumps into stands where
nothing has to drive: off the roads, the lay-bys and the collection zones,
and clear of the traffic cars as they steer round their loops (cutting the
corners a little). The decorations of decor.json stand in the same town and
are checked with it."""
import math

CAR_HALF = (0.9, 2.1)      # a traffic car's body: half its width and length
CAR_TRIGGER = (0.95, 2.2)  # the box that meets a waypoint's
WAYPOINT_HALF = 1.5
CLEARANCE = 0.2            # the least gap a passing car leaves
WALKER_HALF = 0.3          # half a pedestrian's shoulders: the least gap from a walk's line


def turned(v, rotation):
    """v turned by Euler angles in degrees: x first, then the yaw about y."""
    x, y, z = v
    ax, ay = math.radians(rotation[0]), math.radians(rotation[1])
    y, z = y * math.cos(ax) - z * math.sin(ax), y * math.sin(ax) + z * math.cos(ax)
    return x * math.cos(ay) + z * math.sin(ay), y, -x * math.sin(ay) + z * math.cos(ay)


def solids(objects, prefabs, origin=(0, 0, 0), rotation=(0, 0, 0), path="", moving=False):
    """(path, ground rectangle x0, z0, x1, z1) of every solid collider that
    stands still, prefabs' parts included."""
    for o in objects:
        prefab = prefabs.get(o.get("prefab"), {})
        comps = {**prefab.get("components", {}), **o.get("components", {})}
        kids = prefab.get("children", []) + o.get("children", [])
        offset = turned(o.get("position", (0, 0, 0)), rotation)
        at = tuple(a + b for a, b in zip(origin, offset))
        rot = tuple(a + b for a, b in zip(rotation, o.get("rotation", (0, 0, 0))))
        moves = moving or "Rigidbody" in comps
        name = path + o.get("name", "")
        collider = comps.get("Collider")
        if collider and not collider.get("isTrigger") and not moves:
            size, centre = collider.get("size", (1, 1, 1)), turned(collider.get("center", (0, 0, 0)), rot)
            corners = [turned((sx * size[0] / 2, sy * size[1] / 2, sz * size[2] / 2), rot)
                       for sx in (-1, 1) for sy in (-1, 1) for sz in (-1, 1)]
            xs = [at[0] + centre[0] + c[0] for c in corners]
            zs = [at[2] + centre[2] + c[2] for c in corners]
            yield name, (min(xs), min(zs), max(xs), max(zs))
        yield from solids(kids, prefabs, at, rot, name + "/", moves)


def box_corners(x, z, heading, half):
    fx, fz = math.sin(heading), math.cos(heading)
    return [(x + fx * a * half[1] + fz * b * half[0], z + fz * a * half[1] - fx * b * half[0])
            for a, b in ((1, 1), (1, -1), (-1, -1), (-1, 1))]


def boxes_meet(a, b):
    for poly in (a, b):
        for (px, pz), (qx, qz) in zip(poly, poly[1:] + poly[:1]):
            nx, nz = qz - pz, px - qx
            pa = [nx * x + nz * z for x, z in a]
            pb = [nx * x + nz * z for x, z in b]
            if max(pa) < min(pb) or max(pb) < min(pa):
                return False
    return True


def gap(poly, rect):
    """How far the rectangle lies from the box's outline (0 when they meet)."""
    if boxes_meet(poly, [(rect[0], rect[1]), (rect[2], rect[1]), (rect[2], rect[3]), (rect[0], rect[3])]):
        return 0.0
    best = math.inf
    for (px, pz), (qx, qz) in zip(poly, poly[1:] + poly[:1]):
        for k in range(11):
            x, z = px + (qx - px) * k / 10, pz + (qz - pz) * k / 10
            best = min(best, math.hypot(max(rect[0] - x, 0, x - rect[2]), max(rect[1] - z, 0, z - rect[3])))
    return best


def car_passes(car, waypoints, laps_seconds=200, fps=60):
    """Where a traffic car's body goes, as the game steers it: it turns a
    thirtieth of the way to its waypoint's bearing each frame at its speed
    and heads for the next one once its trigger meets the waypoint's box."""
    drive = car["components"]["waypoints"]
    targets = [waypoints[t.split("/")[-1]] for t in drive["target"]]
    index, speed = drive["waypoint"], drive["speed"]
    x, _, z = car["position"]
    heading = math.radians(car["rotation"][1])
    dt = 1 / fps
    for frame in range(laps_seconds * fps):
        tx, _, tz = targets[index]
        turn = (math.atan2(tx - x, tz - z) - heading + math.pi) % (2 * math.pi) - math.pi
        heading += turn * min(2 * dt, 1)
        x, z = x + math.sin(heading) * speed * dt, z + math.cos(heading) * speed * dt
        reach = [(tx - WAYPOINT_HALF, tz - WAYPOINT_HALF), (tx + WAYPOINT_HALF, tz - WAYPOINT_HALF),
                 (tx + WAYPOINT_HALF, tz + WAYPOINT_HALF), (tx - WAYPOINT_HALF, tz + WAYPOINT_HALF)]
        if boxes_meet(box_corners(x, z, heading, CAR_TRIGGER), reach):
            index = (index + 1) % len(targets)
        if frame % 3 == 0:
            yield box_corners(x, z, heading, CAR_HALF)


def walk_gap(a, b, rect):
    """How far the rectangle lies from the straight walk from a to b (x, z)."""
    best = math.inf
    steps = max(1, int(math.hypot(b[0] - a[0], b[1] - a[1]) / 0.1))
    for k in range(steps + 1):
        x, z = a[0] + (b[0] - a[0]) * k / steps, a[1] + (b[1] - a[1]) * k / steps
        best = min(best, math.hypot(max(rect[0] - x, 0, x - rect[2]), max(rect[1] - z, 0, z - rect[3])))
    return best


def check(scenes, keep_clear, cars, waypoints, walks=()):
    """Stops the generator when a solid stands where the truck or the traffic
    drives, or on a pedestrian's walk (pedestrians go straight from point to
    point and pass through what stands there). `scenes` are (objects,
    prefabs) pairs; `keep_clear` names rectangles (roads, lay-bys, zones) no
    solid but the pavement may meet; `walks` are (name, [(x, z), ...]) loops."""
    found = [s for objects, prefabs in scenes for s in solids(objects, prefabs)]
    props = [(name, rect) for name, rect in found if "Slab" not in name]
    faults = []
    for name, rect in props:
        for what, area in keep_clear:
            if rect[0] < area[2] and area[0] < rect[2] and rect[1] < area[3] and area[1] < rect[3]:
                faults.append(f"{name} stands on {what}")
    for car in cars:
        near = {}
        for body in car_passes(car, waypoints):
            x0, z0 = min(p[0] for p in body) - 1, min(p[1] for p in body) - 1
            x1, z1 = max(p[0] for p in body) + 1, max(p[1] for p in body) + 1
            for name, rect in props:
                if rect[0] < x1 and x0 < rect[2] and rect[1] < z1 and z0 < rect[3]:
                    near[name] = min(near.get(name, math.inf), gap(body, rect))
        faults += [f"{car['name']} passes {d:.2f} m from {name}" for name, d in near.items() if d < CLEARANCE]
    for walker, loop in walks:
        for a, b in zip(loop, loop[1:] + loop[:1]):
            x0, z0, x1, z1 = min(a[0], b[0]) - 1, min(a[1], b[1]) - 1, max(a[0], b[0]) + 1, max(a[1], b[1]) + 1
            for name, rect in props:
                if rect[0] < x1 and x0 < rect[2] and rect[1] < z1 and z0 < rect[3]:
                    d = walk_gap(a, b, rect)
                    if d < WALKER_HALF:
                        faults.append(f"{walker} walks {d:.2f} m from {name}")
    if faults:
        raise SystemExit("solids in the way:\n  " + "\n  ".join(faults))
    return len(props)
