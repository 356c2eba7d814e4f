"""The town's look, for scripts/make-town.py: its materials and the prefabs
of what stands in it (buildings' parts, trees, lamps, benches, bins,
hydrants, fence posts, cars parked and driving, people).

What a truck would hit carries a collider of the shape its bumper meets;
bushes and what hangs overhead do not. Everything is made of the engine's
primitives (box, cone, and the low spheres and cylinders of few triangles,
there being thousands of parts); surfaces that repeat by the metre use the
pictures of scripts/make-town-textures.py. One palette: PAINTS for walls, CAR_PAINTS for
cars, CLOTHES for people.
"""

TOWN_PICTURES = "pictures/town/"


def pic(name, metres, offset=(0, 0), colour=(1, 1, 1, 1), step=0):
    """A material whose picture repeats every `metres` (x, y); with a step, a
    face shows a whole number of steps of it (0.5: half pictures)."""
    mx, my = metres if isinstance(metres, tuple) else (metres, metres)
    m = {"shader": "Standard", "_Color": list(colour), "_MainTex": TOWN_PICTURES + name,
         "_MainTex_ST": [round(1 / mx, 5), round(1 / my, 5), offset[0], offset[1]], "_WorldUV": 1}
    if step:
        m["_TileStep"] = step
    return m


def flat(colour, shader="Standard"):
    return {"shader": shader, "_Color": list(colour)}


# Wall paints (a facade's picture is near white; these tint it), by style.
PAINTS = {
    "Brick": (0.80, 0.48, 0.38, 1), "Terracotta": (0.88, 0.60, 0.45, 1), "Cream": (0.97, 0.92, 0.82, 1),
    "Sand": (0.90, 0.79, 0.60, 1), "Sage": (0.74, 0.82, 0.72, 1), "Slate": (0.70, 0.76, 0.84, 1),
    "Rose": (0.92, 0.74, 0.72, 1),
}
STYLES = {  # facade picture: the paints it takes
    "flats": ["Brick", "Terracotta", "Sand"],
    "office": ["Slate", "Cream", "Sage"],
    "old": ["Cream", "Sage", "Rose", "Sand"],
}
CAR_PAINTS = {"Red": (0.78, 0.12, 0.10, 1), "Blue": (0.16, 0.32, 0.72, 1), "White": (0.92, 0.92, 0.90, 1),
              "Yellow": (0.92, 0.74, 0.12, 1), "Green": (0.16, 0.50, 0.28, 1), "Silver": (0.62, 0.64, 0.67, 1)}
CLOTHES = [  # shirt, trousers, hair
    ((0.80, 0.22, 0.20, 1), (0.20, 0.24, 0.36, 1), (0.20, 0.13, 0.08, 1)),
    ((0.22, 0.40, 0.78, 1), (0.30, 0.28, 0.26, 1), (0.55, 0.40, 0.20, 1)),
    ((0.28, 0.62, 0.34, 1), (0.18, 0.18, 0.20, 1), (0.08, 0.07, 0.06, 1)),
    ((0.95, 0.78, 0.20, 1), (0.36, 0.30, 0.52, 1), (0.40, 0.26, 0.14, 1)),
    ((0.92, 0.92, 0.90, 1), (0.22, 0.30, 0.48, 1), (0.70, 0.55, 0.30, 1)),
]
SKIN = [(0.93, 0.76, 0.62, 1), (0.72, 0.52, 0.38, 1), (0.50, 0.34, 0.24, 1)]


def materials():
    m = {
        "RoadNS": pic("road_ns", (8, 6)), "RoadEW": pic("road_ew", (6, 8)),
        "Junction": pic("asphalt", 4), "BayAsphalt": pic("asphalt", 4, colour=(0.92, 0.92, 0.94, 1)),
        "ZebraNS": pic("zebra_ns", (4, 1)), "ZebraEW": pic("zebra_ew", (1, 4)),
        "Paving": pic("paving", 2), "Kerb": flat((0.74, 0.73, 0.70, 1)),
        "GrassGround": pic("grass", 16), "LawnGrass": pic("grass", 12, colour=(1.05, 1.1, 1.0, 1)),
        "Roof": pic("roof", 4), "Cornice": flat((0.86, 0.84, 0.80, 1)), "RoofBox": flat((0.55, 0.56, 0.58, 1)),
        "YardFloor": pic("concrete", 6), "DepotWall": dict(pic("concrete", 6, colour=(0.86, 0.86, 0.84, 1)), _FootShade=1.5),
        "DepotShed": flat((0.32, 0.48, 0.40, 1)), "DepotDoor": pic("shutter", 4),
        "DepotStripe": flat((0.95, 0.75, 0.10, 1)), "SkipBlue": flat((0.15, 0.35, 0.70, 1)),
        "SkipGreen": flat((0.15, 0.50, 0.25, 1)), "Tank": flat((0.80, 0.80, 0.78, 1)),
        "Bark": flat((0.36, 0.25, 0.15, 1)), "LeavesA": flat((0.24, 0.50, 0.20, 1)),
        "LeavesB": flat((0.32, 0.58, 0.22, 1)), "LeavesC": flat((0.16, 0.38, 0.20, 1)),
        "LeavesD": flat((0.50, 0.60, 0.22, 1)),
        "Pole": flat((0.22, 0.24, 0.26, 1)), "LampLight": flat((1.0, 0.95, 0.78, 1), "Unlit/Color"),
        "BenchWood": flat((0.55, 0.36, 0.20, 1)), "BinGreen": flat((0.18, 0.42, 0.26, 1)),
        "Hydrant": flat((0.85, 0.15, 0.10, 1)), "FenceWhite": flat((0.92, 0.92, 0.88, 1)),
        "CarGlass": flat((0.14, 0.20, 0.28, 1)), "CarTrim": flat((0.10, 0.10, 0.11, 1)),
        "HeadLamp": flat((1.0, 0.98, 0.86, 1), "Unlit/Color"), "TailLamp": flat((0.85, 0.06, 0.05, 1), "Unlit/Color"),
        "Tyre": flat((0.07, 0.07, 0.07, 1)), "Hub": flat((0.70, 0.70, 0.72, 1)),
    }
    for style, paints in STYLES.items():
        for paint in paints:
            m[f"Wall_{style}_{paint}"] = pic(f"facade_{style}", 6, colour=PAINTS[paint], step=0.5)
            # The ground floor's wall: the same, in the ground's shade at its foot (the box
            # reaches 0.6 m under the pavement, so the shade shows from its second half).
            m[f"WallFoot_{style}_{paint}"] = dict(m[f"Wall_{style}_{paint}"], _FootShade=1.6)
    for paint, colour in PAINTS.items():
        m[f"Shop_{paint}"] = pic("shop", 4, offset=(0, -0.15), colour=colour, step=1)
    for name, colour in CAR_PAINTS.items():
        m[f"Car{name}"] = flat(colour)
    for i, (shirt, trousers, hair) in enumerate(CLOTHES):
        m[f"Shirt{i}"], m[f"Trousers{i}"], m[f"Hair{i}"] = flat(shirt), flat(trousers), flat(hair)
    for i, skin in enumerate(SKIN):
        m[f"Skin{i}"] = flat(skin)
    return m


def box(name, position, size, material, **extra):
    o = {"name": name, "position": list(position),
         "components": {"MeshRenderer": {"mesh": "box", "size": list(size), "materials": [material]}}}
    o.update(extra)
    return o


def shape(mesh, name, position, size, material, rotation=None):
    o = box(name, position, size, material)
    o["components"]["MeshRenderer"]["mesh"] = mesh
    if rotation:
        o["rotation"] = list(rotation)
    return o


# ---------------------------------------------------------------- buildings
def building_parts(w, d, height, style, paint, shop, roof_box, sink):
    """Children of a building whose origin is on its pavement, in the middle of
    its footprint: ground floor (a shop front or the style's wall), a ledge,
    the upper floors, a cornice and roof, maybe a box on the roof. `sink`
    metres of the ground floor go under the pavement (the ground slopes)."""
    wall = f"Wall_{style}_{paint}"
    ground = 4.0
    kids = [box("GroundFloor", (0, (ground - sink) / 2, 0), (w, ground + sink, d),
                f"Shop_{paint}" if shop else f"WallFoot_{style}_{paint}"),
            box("Ledge", (0, ground + 0.12, 0), (w + 0.3, 0.24, d + 0.3), "Cornice"),
            box("Upper", (0, ground + (height - ground) / 2, 0), (w, height - ground, d), wall),
            box("Cornice", (0, height + 0.2, 0), (w + 0.5, 0.4, d + 0.5), "Cornice"),
            box("Roof", (0, height + 0.41, 0), (w - 0.2, 0.04, d - 0.2), "Roof")]
    if roof_box:
        bx, bz, bw, bd = roof_box
        kids.append(box("RoofBox", (bx, height + 1.0, bz), (bw, 1.2, bd), "RoofBox"))
    return kids


# ---------------------------------------------------------------- what the truck bumps into
def solid(shape, size, centre):
    """The collider a prop stops the truck with: the shape of what a bumper
    meets (its pole, its seat and back), not the parts overhead."""
    return {"Collider": {"shape": shape, "size": list(size), "center": list(centre)}}


# ---------------------------------------------------------------- trees
def tree_prefab(kind):
    trunk = {"name": "Trunk", "position": [0, 1.4, 0],
             "components": {"MeshRenderer": {"mesh": "low cylinder", "size": [0.32, 2.8, 0.32], "materials": ["Bark"]}}}
    collider = solid("capsule", (0.5, 3.2, 0.5), (0, 1.6, 0))
    if kind == "Pine":
        crowns = [shape("cone", f"Crown{i}", (0, 2.2 + 1.3 * i, 0), (3.4 - 0.8 * i, 2.6, 3.4 - 0.8 * i), "LeavesC")
                  for i in range(3)]
    elif kind == "Oak":
        crowns = [shape("low sphere", "Crown0", (0, 4.0, 0), (3.8, 3.0, 3.8), "LeavesA"),
                  shape("low sphere", "Crown1", (0.8, 4.8, 0.4), (2.6, 2.2, 2.6), "LeavesB"),
                  shape("low sphere", "Crown2", (-0.7, 4.6, -0.5), (2.4, 2.0, 2.4), "LeavesA")]
    elif kind == "Poplar":
        crowns = [shape("low sphere", "Crown0", (0, 4.6, 0), (2.0, 5.0, 2.0), "LeavesD"),
                  shape("low sphere", "Crown1", (0, 6.6, 0), (1.3, 2.4, 1.3), "LeavesB")]
    else:  # a small street tree: two flattened layers
        trunk["components"]["MeshRenderer"]["size"] = [0.22, 2.8, 0.22]
        crowns = [shape("low sphere", "Crown0", (0, 3.3, 0), (2.6, 1.6, 2.6), "LeavesB"),
                  shape("low sphere", "Crown1", (0, 4.2, 0), (1.8, 1.3, 1.8), "LeavesA")]
        collider = solid("capsule", (0.3, 2.8, 0.3), (0, 1.4, 0))
    return {"comment": f"A {kind.lower()} tree: a trunk and layered crowns.", "components": collider,
            "children": [trunk, *crowns]}


def bush_prefab():
    return {"comment": "A low bush of two crowns, no collider.", "children": [
        shape("low sphere", "Crown0", (0, 0.55, 0), (1.8, 1.1, 1.6), "LeavesC"),
        shape("low sphere", "Crown1", (0.5, 0.75, 0.2), (1.2, 0.9, 1.1), "LeavesA")]}


TREE_KINDS = ["Pine", "Oak", "Poplar", "StreetTree"]


# ---------------------------------------------------------------- street furniture
def lamp_prefab():
    """A street lamp: its arm reaches toward +z (the road), its head 5.2 m up,
    above the truck's roof, so only the pole stops it."""
    return {"comment": "A street lamp; its arm reaches over the kerb toward the road (+z).",
            "components": solid("capsule", (0.24, 5.2, 0.24), (0, 2.6, 0)),
            "children": [
                shape("low cylinder", "Pole", (0, 2.6, 0), (0.14, 5.2, 0.14), "Pole"),
                box("Arm", (0, 5.15, 0.5), (0.08, 0.08, 1.1), "Pole"),
                box("Head", (0, 5.08, 1.05), (0.24, 0.1, 0.48), "LampLight")]}


def bench_prefab():
    """A bench seen from +z (its seat faces +z)."""
    return {"components": solid("box", (1.6, 0.94, 0.46), (0, 0.47, -0.01)), "children": [
        box("Seat", (0, 0.45, 0), (1.6, 0.06, 0.42), "BenchWood"),
        box("Back", (0, 0.75, -0.2), (1.6, 0.36, 0.05), "BenchWood"),
        box("LegL", (-0.7, 0.22, 0), (0.06, 0.45, 0.4), "Pole"),
        box("LegR", (0.7, 0.22, 0), (0.06, 0.45, 0.4), "Pole")]}


def litter_bin_prefab():
    return {"components": solid("capsule", (0.54, 0.95, 0.54), (0, 0.475, 0)),
            "children": [shape("low cylinder", "Bin", (0, 0.45, 0), (0.5, 0.9, 0.5), "BinGreen"),
                         shape("low cylinder", "Lid", (0, 0.92, 0), (0.54, 0.06, 0.54), "Pole")]}


def hydrant_prefab():
    return {"components": solid("capsule", (0.32, 0.82, 0.32), (0, 0.41, 0)),
            "children": [shape("low cylinder", "Barrel", (0, 0.35, 0), (0.26, 0.7, 0.26), "Hydrant"),
                         shape("low sphere", "Cap", (0, 0.72, 0), (0.26, 0.2, 0.26), "Hydrant"),
                         box("Nozzles", (0, 0.5, 0), (0.42, 0.1, 0.1), "Hydrant")]}


def fence_post_prefab():
    """A post of a park's fence; the fence's rails carry its collider."""
    return {"children": [box("Post", (0, 0.45, 0), (0.1, 0.9, 0.1), "FenceWhite")]}


# ---------------------------------------------------------------- cars
WHEELS = [("FL", -0.85, 1.35), ("FR", 0.85, 1.35), ("RL", -0.85, -1.35), ("RR", 0.85, -1.35)]


def car_body(paint, moving=True):
    """A car's parts around an origin in the middle of its lower body (0.7 m
    above the road), +z forward: body, cabin glass under a painted roof and
    pillars, bumpers, lamps and four wheels with a spoke each, so a
    turning wheel is seen to turn."""
    p = f"Car{paint}"
    kids = [
        box("Glasshouse", (0, 0.62, -0.3), (1.58, 0.5, 2.1), "CarGlass"),
        box("RoofPanel", (0, 0.9, -0.35), (1.62, 0.08, 1.8), p),
        box("PillarFL", (-0.77, 0.62, 0.72), (0.08, 0.5, 0.12), p),
        box("PillarFR", (0.77, 0.62, 0.72), (0.08, 0.5, 0.12), p),
        box("PillarRL", (-0.77, 0.62, -1.3), (0.08, 0.5, 0.14), p),
        box("PillarRR", (0.77, 0.62, -1.3), (0.08, 0.5, 0.14), p),
        box("BumperF", (0, -0.2, 2.12), (1.84, 0.22, 0.16), "CarTrim"),
        box("BumperR", (0, -0.2, -2.12), (1.84, 0.22, 0.16), "CarTrim"),
        box("HeadLampL", (-0.62, 0.06, 2.11), (0.34, 0.14, 0.04), "HeadLamp"),
        box("HeadLampR", (0.62, 0.06, 2.11), (0.34, 0.14, 0.04), "HeadLamp"),
        box("TailLampL", (-0.66, 0.1, -2.11), (0.3, 0.14, 0.04), "TailLamp"),
        box("TailLampR", (0.66, 0.1, -2.11), (0.3, 0.14, 0.04), "TailLamp"),
    ]
    for n, x, z in WHEELS:
        kids.append({"name": f"Wheel{n}", "position": [x, -0.35, z], "children": [
            shape("cylinder", "Tyre", (0, 0, 0), (0.7, 0.25, 0.7), "Tyre", rotation=(0, 0, 90)),
            *([box("Spoke", (0.04 if x > 0 else -0.04, 0, 0), (0.24, 0.46, 0.08), "CarTrim")] if moving else [])]})
    if not moving:  # a parked car's pillars hide behind its glass, and its wheels never show a turn
        kids = [k for k in kids if not k["name"].startswith("Pillar")]
    return kids


def parked_car_prefab(paint):
    """A parked car, off the roads: its collider is its body and cabin, bumper
    to bumper, from just above the ground to its roof."""
    return {"comment": "A parked car, standing off the roads.",
            "components": {"MeshRenderer": {"mesh": "box", "size": [1.8, 0.6, 4.2], "materials": [f"Car{paint}"]},
                           **solid("box", (1.84, 1.5, 4.4), (0, 0.15, 0))},
            "children": car_body(paint, moving=False)}


# ---------------------------------------------------------------- people
def figure(clothes, skin, lift):
    """A person 1.75 m tall, feet at `lift` above the origin: hips, legs and
    arms hang from pivots the "Walk" and "Idle" clips swing."""
    shirt, trousers, hair = f"Shirt{clothes}", f"Trousers{clothes}", f"Hair{clothes}"
    skin = f"Skin{skin}"
    limb = lambda name, x, y, size, material, hand: {  # noqa: E731
        "name": name, "position": [x, y, 0],
        "children": [box("Upper", (0, -size[1] / 2, 0), size, material),
                     *([shape("low sphere", "Hand", (0, -size[1] - 0.04, 0), (0.1, 0.1, 0.1), skin)] if hand else [])]}
    return {"name": "Figure", "position": [0, lift, 0], "children": [
        limb("LegL", -0.1, 0.88, (0.15, 0.86, 0.17), trousers, False),
        limb("LegR", 0.1, 0.88, (0.15, 0.86, 0.17), trousers, False),
        {"name": "Chest", "position": [0, 0.88, 0], "children": [
            box("Torso", (0, 0.32, 0), (0.42, 0.62, 0.24), shirt),
            shape("low sphere", "Head", (0, 0.78, 0), (0.24, 0.27, 0.25), skin),
            shape("low sphere", "Hair", (0, 0.84, -0.02), (0.26, 0.2, 0.26), hair),
            limb("ArmL", -0.27, 0.6, (0.11, 0.58, 0.12), shirt, True),
            limb("ArmR", 0.27, 0.6, (0.11, 0.58, 0.12), shirt, True)]}]}


def walk_clips():
    """"Walk" (a 1 s stride) and "Idle" (a 2 s sway), looping, for every figure."""
    swing = lambda a: [[0, a, 0, 0], [0.5, -a, 0, 0], [1, a, 0, 0]]  # noqa: E731
    walk = {"name": "Walk", "length": 1, "loop": True, "interpolation": "smooth",
            "comment": "A person's stride: legs swing 28 degrees each way, arms against them, the chest bobs.",
            "tracks": [{"path": "Figure/LegL", "rotation": swing(28)},
                       {"path": "Figure/LegR", "rotation": swing(-28)},
                       {"path": "Figure/Chest/ArmL", "rotation": swing(-22)},
                       {"path": "Figure/Chest/ArmR", "rotation": swing(22)},
                       {"path": "Figure/Chest", "position": [[0, 0, 0.88, 0], [0.25, 0, 0.92, 0], [0.5, 0, 0.88, 0],
                                                              [0.75, 0, 0.92, 0], [1, 0, 0.88, 0]]}]}
    idle = {"name": "Idle", "length": 2, "loop": True, "interpolation": "smooth",
            "comment": "Standing: legs still, the arms sway a little, the chest breathes.",
            "tracks": [{"path": "Figure/LegL", "rotation": [[0, 0, 0, 0], [2, 0, 0, 0]]},
                       {"path": "Figure/LegR", "rotation": [[0, 0, 0, 0], [2, 0, 0, 0]]},
                       {"path": "Figure/Chest/ArmL", "rotation": [[0, 3, 0, -4], [1, -3, 0, -6], [2, 3, 0, -4]]},
                       {"path": "Figure/Chest/ArmR", "rotation": [[0, -3, 0, 4], [1, 3, 0, 6], [2, -3, 0, 4]]},
                       {"path": "Figure/Chest", "position": [[0, 0, 0.88, 0], [1, 0, 0.895, 0], [2, 0, 0.88, 0]]}]}
    return [walk, idle]
