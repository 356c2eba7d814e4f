#!/usr/bin/env python3
"""Looks at the screenshots that screenshots.sh takes and says whether each
shows what its screen must: a picture that is not one flat colour, the
widgets in their places, and Chinese glyphs where the text is Chinese.

    check_shots.py DIR    (DIR holds what screenshots.sh takes: loading, menu, menu_focus,
                           levelselection, store and driving, each also with _en, store_locked,
                           paint_shop, choice, teach0, pause, point,
                           wheel, street, dust, pickup, traffic, mirror, mirror_low, banner, guide, cab, pickup_film,
                           turn, braking, reversing, wheels_straight, wheels_turned, won, menu_after_win and
                           menu_english)
    check_shots.py --only NAME DIR    (NAME.png alone, e.g. save_failed)
"""
import struct
import sys
import zlib


def read_png(path):
    """RGBA or RGB, 8 bits a channel, as a list of rows of (r, g, b) tuples."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                raise ValueError(path + ": only 8-bit RGB or RGBA pictures are read")
            channels = 4 if colour == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, cur = line[0], bytearray(line[1:])
        for i in range(stride):
            a = cur[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                cur[i] = (cur[i] + a) & 255
            elif kind == 2:
                cur[i] = (cur[i] + b) & 255
            elif kind == 3:
                cur[i] = (cur[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                cur[i] = (cur[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(cur[x * channels:x * channels + 3]) for x in range(width)])
        prev = cur
    return rows


def near(pixel, rgb, tolerance=24):
    return all(abs(p - c) <= tolerance for p, c in zip(pixel, rgb))


def count_near(rows, box, rgb, tolerance=24):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if near(rows[y][x], rgb, tolerance))


def truck_orange(pixel):
    """The default truck's paint in sun or shade: red well above green, little blue."""
    r, g, b = pixel
    return r > 100 and 1.45 * g < r < 1.9 * g and g > 3 * b


def red_shirt(pixel):
    r, g, b = pixel
    return r > 150 and g < 80 and b < 80


def car_yellow(pixel):
    """A yellow car's paint in sun or shade: greener than the truck's orange."""
    r, g, b = pixel
    return r > 130 and 0.75 * r < g < r and b < 0.35 * g


def green(pixel):
    r, g, b = pixel
    return g > r + 50 and g > b + 50


def red(pixel):
    r, g, b = pixel
    return r > g + 60 and r > b + 60


SUN = (252, 176, 41)
GO = (28, 120, 59)
NIGHT = (26, 36, 57)
HEADER = (63, 77, 102)


def bluish(pixel):
    """The palette's blue under a button's gradient."""
    r, g, b = pixel
    return b > 150 and b > r + 100
GOLD = (255, 209, 66)


def sunny(pixel):
    """The palette's sun, lit or darkened: red high, green about two thirds of it, little blue."""
    r, g, b = pixel
    return r > 150 and 0.55 * r < g < 0.8 * r and b < 0.3 * r


def grey(pixel):
    """Asphalt, pavement and plaster: a colourless mid grey."""
    return max(pixel) - min(pixel) < 20 and 40 < pixel[0] < 210


def count_where(rows, box, test):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(rows[y][x]))


def spread(rows, box):
    """How far apart the darkest and brightest pixels of the box are (0-255)."""
    x0, y0, x1, y1 = box
    light = [sum(rows[y][x]) // 3 for y in range(y0, y1) for x in range(x0, x1)]
    return max(light) - min(light)


def box_colours(rows, box):
    x0, y0, x1, y1 = box
    return len({rows[y][x] for y in range(y0, y1) for x in range(x0, x1)})


def colours(rows):
    return len({p for row in rows[::4] for p in row[::4]})


def blobs(rows, box, test, step=4, least=100, reach=4):
    """How many separate patches of pixels that pass the test the box holds
    (looked at every step pixels), leaving out patches of fewer than least;
    parts closer than reach steps (a truck's body across its trim) are one."""
    x0, y0, x1, y1 = box
    cells = {(x, y) for y in range(y0, y1, step) for x in range(x0, x1, step) if test(rows[y][x])}
    found = 0
    while cells:
        todo, size = [cells.pop()], 0
        while todo:
            x, y = todo.pop()
            size += 1
            for n in ((x + dx * step, y + dy * step) for dx in range(-reach, reach + 1) for dy in range(-reach, reach + 1)):
                if n in cells:
                    cells.remove(n)
                    todo.append(n)
        found += size >= least
    return found


def arrow_green(pixel):
    r, g, b = pixel
    return g > 180 and r < 120 and b < 130


def beacon_light(pixel):
    """The column of light against the sky and the houses: warm and pale."""
    r, g, b = pixel
    return r > 170 and g > 150 and r - b > 25


def night_dark(pixel):
    return max(pixel) < 45


def cab_lining(pixel):
    """The cab's inside in daylight: a colourless grey, lighter than the night."""
    return max(pixel) - min(pixel) < 24 and 55 < pixel[0] < 200


# The driving HUD's dark panels at 1280x720: the two counters, the small map,
# the pause and view buttons.
HUD_BOXES = [(10, 10, 330, 110), (490, 10, 790, 110), (25, 125, 215, 320), (1090, 50, 1250, 240)]


def share_where(rows, box, test, leave_out=()):
    """The share of the box's pixels, every second one looked at, that pass
    the test, leaving out the pixels in any of the boxes leave_out."""
    x0, y0, x1, y1 = box
    seen = passed = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            if any(a <= x < c and b <= y < d for a, b, c, d in leave_out):
                continue
            seen += 1
            passed += test(rows[y][x])
    return passed / max(seen, 1)


def sky_blue(pixel):
    r, g, b = pixel
    return b > 150 and b > r + 30


# Right of the small map and of the street lamp before the window.
MIRROR_BOX = (245, 225, 360, 285)
GUIDE_BOX = (540, 240, 740, 340)
MAP_BOX = (25, 125, 215, 320)

# The menu's Play and Free mode buttons (x0, y0, x1, y1), and the focus ring's
# gold a few pixels outside the one that holds the focus.
PLAY_BOX = (460, 265, 820, 375)
FREE_MODE_BOX = (460, 408, 820, 492)
RING_GOLD = (255, 219, 51)


def focus_ring(rows, box):
    x0, y0, x1, y1 = box
    out = 6
    sides = [(x0 - out, (y0 + y1) // 2), (x1 + out, (y0 + y1) // 2), ((x0 + x1) // 2, y0 - out), ((x0 + x1) // 2, y1 + out)]
    return all(near(rows[y][x], RING_GOLD, 40) for x, y in sides)

# Where the store's truck stands, and its turntable below it.
STORE_TRUCK_BOX = (400, 140, 880, 420)
TURNTABLE_CHECKS = [
    ("a dark turntable under the truck", lambda r: count_near(r, (300, 420, 980, 580), (36, 40, 48), 12) > 30000),
    ("the band of light round the turntable's foot", lambda r: count_near(r, (280, 420, 1000, 600), (140, 208, 254), 40) > 4000),
]
SHOWROOM_CHECKS = TURNTABLE_CHECKS + [
    ("the hall's back wall where the sky was", lambda r: count_near(r, (0, 130, 260, 200), (59, 67, 81), 25) > 9000),
    ("a tiled floor: light tiles and their joints", lambda r: box_colours(r, (0, 440, 250, 600)) > 60
     and spread(r, (0, 440, 250, 600)) > 20 and near(r[520][120], (146, 150, 154), 30)),
]


def paint_red(pixel):
    r, g, b = pixel
    return r > 150 and g < 70 and b < 70


# Each screen: (picture, checks). A check is (what, function of the rows -> bool).
# Places are pixels of a 1280 x 720 window, from the top left.
CHECKS = {
    "loading.png": [
        ("the truck turning behind the bar", lambda r: count_where(r, (300, 60, 980, 420), truck_orange) > 10000),
        ("the tip on its plate", lambda r: count_near(r, (210, 415, 1070, 485), (255, 255, 255), 30) > 1500),
    ],
    "point.png": [
        ("the pick-up button, green with its icon and label",
         lambda r: count_near(r, (950, 300, 1210, 420), (28, 120, 59), 45) > 12000
         and count_near(r, (950, 300, 1210, 420), (255, 255, 255), 30) > 600),
    ],
    # Held by a finger dragged right over its top: the grip mark has gone round to the right.
    "wheel.png": [
        ("the wheel turned right", lambda r: count_where(r, (300, 500, 380, 600), sunny) > 300
         and count_where(r, (220, 415, 280, 470), sunny) == 0),
    ],
    "menu.png": [
        ("not one flat colour", lambda r: colours(r) >= 40),
        ("the play button in the middle, sun yellow", lambda r: count_near(r, (470, 270, 810, 370), SUN, 45) > 15000),
        ("the town behind the menu: grey street and walls below", lambda r: count_where(r, (0, 380, 1280, 620), grey) > 60000),
        ("the truck beside the buttons", lambda r: count_where(r, (0, 200, 560, 620), truck_orange) > 8000),
        ("the title's Chinese glyphs", lambda r: count_near(r, (320, 40, 960, 150), (255, 242, 89), 40) > 1500),
        ("the quit button at the bottom right", lambda r: near(r[660][1200], (184, 43, 38), 30)),
        ("the focus ring round Play", lambda r: focus_ring(r, PLAY_BOX) and not focus_ring(r, FREE_MODE_BOX)),
    ],
    "menu_focus.png": [
        ("the focus ring moved down to Free mode", lambda r: focus_ring(r, FREE_MODE_BOX) and not focus_ring(r, PLAY_BOX)),
    ],
    "levelselection.png": [
        ("not one flat colour", lambda r: colours(r) >= 20),
        ("the level 1 card's picture", lambda r: box_colours(r, (460, 240, 820, 420)) > 800),
        ("the level's number on its band below the picture", lambda r: count_near(r, (460, 450, 820, 520), (255, 255, 255), 30) > 600),
        ("the title's glyphs", lambda r: count_near(r, (440, 30, 840, 110), (255, 255, 255), 30) > 800),
    ],
    # The truck framed large between the arrows, on its turntable, in a hall.
    "store.png": [
        ("not one flat colour", lambda r: colours(r) >= 40),
        ("a truck filling the middle of the showroom", lambda r: count_where(r, STORE_TRUCK_BOX, truck_orange) > 25000),
        ("the truck's name in gold on its dark plate",
         lambda r: count_near(r, (440, 86, 840, 136), GOLD, 45) > 600 and near(r[110][460], (30, 40, 60), 30)),
    ] + SHOWROOM_CHECKS,
    # The next truck, not yet owned: its price in red with a lock, in the
    # corner, clear of the truck.
    "store_locked.png": [
        ("the green truck on the turntable", lambda r: count_where(r, STORE_TRUCK_BOX, green) > 25000),
        ("the price in the corner, red for want of coins, with its lock",
         lambda r: count_near(r, (1100, 630, 1250, 690), (255, 158, 148), 40) > 150
         and count_near(r, (1050, 635, 1100, 690), (255, 255, 255), 30) > 250),
    ] + SHOWROOM_CHECKS,
    # The paint shop once its truck has driven onto the stand: red, the first paint.
    "paint_shop.png": [
        ("the red truck on its stand in the middle", lambda r: count_where(r, STORE_TRUCK_BOX, paint_red) > 20000),
        ("the paint shop's warm wall at the back", lambda r: count_near(r, (0, 0, 1280, 120), (150, 130, 110), 40) > 40000),
    ] + TURNTABLE_CHECKS,
    "driving.png": [
        ("not one flat colour", lambda r: colours(r) >= 40),
        ("sky above, town below", lambda r: r[120][640] != r[600][640]),
        ("the truck ahead of the camera", lambda r: count_where(r, (440, 300, 840, 600), truck_orange) > 5000),
        ("the throttle pedal's green plate", lambda r: count_where(r, (1040, 450, 1200, 650), green) > 8000),
        ("the brake pedal's red plate", lambda r: count_where(r, (830, 515, 970, 650), red) > 5000),
        ("the steering arrows' white icons on dark discs",
         lambda r: all(count_near(r, (x - 60, 520, x + 60, 640), (255, 255, 255), 30) > 1500 for x in (140, 360))),
        ("the pause button: a slate box with its icon",
         lambda r: near(r[70][1215], (59, 74, 99), 30) and count_near(r, (1100, 70, 1145, 110), (255, 255, 255), 30) > 200),
    ],
    # The shopfront on the left, inside its frame.
    "mirror.png": [
        ("the street mirrored in the shop window", lambda r: spread(r, MIRROR_BOX) > 60 and box_colours(r, MIRROR_BOX) > 40),
    ],
    "mirror_low.png": [
        ("the shop window in its own tint", lambda r: spread(r, MIRROR_BOX) < 30),
    ],
    # Level 1 on its way to the point: the arrow over the truck, the point's
    # column of light ahead, the small map with the truck and the goal.
    "guide.png": [
        ("the guide arrow's green over the truck", lambda r: count_where(r, GUIDE_BOX, arrow_green) > 800),
        ("the arrow's dark outline", lambda r: count_near(r, GUIDE_BOX, (11, 13, 11), 12) > 300),
        ("the point's column of light ahead", lambda r: count_where(r, (740, 0, 860, 240), beacon_light) > 400),
        ("the small map's panel", lambda r: count_where(r, MAP_BOX, night_dark) > 8000),
        ("the truck and the goal on the map", lambda r: count_near(r, MAP_BOX, (51, 255, 76), 30) > 30
         and count_near(r, MAP_BOX, (255, 217, 64), 30) > 40),
    ],
    # Level 1 just after the start, the truck passing under the banner: the
    # camera stays at its distance and the banner between is see-through.
    "banner.png": [
        ("the truck at the chase camera's distance", lambda r: 3000 < count_where(r, (300, 200, 980, 720), truck_orange) < 40000),
        ("the banner over the truck faded", lambda r: count_where(r, (0, 230, 1280, 370), red) < 12000),
    ],
    # The cab view from the driver's seat: the street through a clear
    # windscreen over most of the picture (the old eye sat behind a black
    # pillar, header and dashboard), the dashboard in the cab's own colour
    # low in the picture, no truck body in front, and the guide's own arrow
    # for the cab under the header.
    "cab.png": [
        ("little of the upper two thirds near-black, the HUD aside",
         lambda r: share_where(r, (0, 0, 1280, 480), night_dark, HUD_BOXES) < 0.1),
        ("the dashboard in the cab's own colour, low in the picture",
         lambda r: count_where(r, (0, 500, 1280, 720), cab_lining) > 60000),
        ("the sky through the windscreen", lambda r: count_where(r, (330, 140, 620, 300), sky_blue) > 30000),
        ("no truck ahead of the eye", lambda r: count_where(r, (440, 300, 840, 600), truck_orange) < 200),
        ("the guide's small arrow at the top of the windscreen, outlined",
         lambda r: count_where(r, (540, 120, 760, 320), arrow_green) > 2000
         and count_near(r, (540, 120, 760, 320), (11, 13, 11), 12) > 1000),
    ],
    # Level 3's first pick-up: the film's truck alone, where the player's stopped.
    "pickup_film.png": [
        ("one truck in the film", lambda r: blobs(r, (0, 140, 1280, 720), truck_orange) == 1),
        ("the truck fills the film", lambda r: count_where(r, (0, 140, 1280, 720), truck_orange) > 20000),
    ],
    # The town in the driving view: a walker in a red shirt on the left
    # pavement, a yellow car of a traffic loop coming the other way on the
    # left, the pick-up's progress bar over the truck in the lay-by.
    "street.png": [
        ("not one flat colour", lambda r: colours(r) >= 40),
        ("the truck ahead of the camera", lambda r: count_where(r, (440, 300, 840, 600), truck_orange) > 5000),
        ("a walker's red shirt on the pavement", lambda r: count_where(r, (330, 330, 400, 420), red_shirt) > 30),
    ],
    "traffic.png": [
        ("a yellow traffic car coming the other way", lambda r: count_where(r, (380, 340, 560, 480), car_yellow) > 3000),
    ],
    "pickup.png": [
        ("the truck at the collection point", lambda r: count_where(r, (440, 300, 840, 600), truck_orange) > 5000),
        ("the pick-up's progress bar", lambda r: near(r[520][640], (250, 199, 51)) and near(r[515][500], (250, 199, 51))),
    ],
    # The panels over the driving view, each on its dark card under a header.
    "choice.png": [
        ("the card round the choice, under the HUD", lambda r: near(r[300][200], NIGHT, 12) and not near(r[120][640], NIGHT, 12)),
        ("the title on the card's header band",
         lambda r: near(r[150][640], HEADER, 16) and count_near(r, (300, 150, 980, 210), (255, 255, 255), 30) > 1500),
        ("two blue choices, each with its icon (the arrows, the wheel) over its label",
         lambda r: all(count_where(r, (x - 170, 270, x + 170, 450), bluish) > 30000
                       and count_where(r, (x - 60, 290, x + 60, 375), lambda p: not bluish(p)) > 1500 for x in (420, 860))),
    ],
    "teach0.png": [
        ("the sentence on the card", lambda r: near(r[300][200], NIGHT, 12)
         and count_near(r, (180, 320, 1100, 390), (255, 255, 255), 30) > 1500),
        ("the next button green with its arrow", lambda r: near(r[520][785], GO, 20)
         and count_near(r, (510, 498, 554, 542), (255, 255, 255), 30) > 200),
    ],
    "pause.png": [
        ("the card with the title on its header band",
         lambda r: near(r[300][240], NIGHT, 12) and count_near(r, (440, 150, 840, 210), (255, 255, 255), 30) > 1000),
        ("resume green with its play icon", lambda r: near(r[300][785], GO, 20)
         and count_near(r, (510, 278, 554, 322), (255, 255, 255), 30) > 300),
        ("main menu slate and retry blue below, each with its icon",
         lambda r: near(r[470][275], (59, 74, 99), 30) and bluish(r[470][1010])
         and all(count_near(r, (x - 22, 458, x + 22, 502), (255, 255, 255), 30) > 300 for x in (312, 752))),
    ],
    "won.png": [
        ("the way on: main menu slate, retry blue, next level green",
         lambda r: near(r[370][145], (59, 74, 99), 30) and bluish(r[370][505]) and near(r[370][1135], GO, 20)),
        ("the coins won in gold beside the coin on the reward plate", lambda r: count_near(r, (640, 235, 960, 320), GOLD, 45) > 1500),
        ("confetti falling round the card", lambda r: sum(count_near(r, (0, 0, 1280, 720), c, 10) for c in CONFETTI) > 800),
        ("no confetti over the card", lambda r: sum(count_near(r, (104, 134, 1176, 455), c, 10) for c in CONFETTI) < 20),
    ],
    # Driven by keys from the start: a turn to the left, then the brake at
    # speed, then held on the brake until the truck backs.
    "turn.png": [
        ("the truck ahead, turning", lambda r: count_where(r, (300, 200, 1000, 650), truck_orange) > 5000),
        ("no lamps lit", lambda r: count_where(r, (300, 250, 1000, 700), lamp_red) < 100 and lamp_white(r, (300, 250, 1000, 700)) < 50),
    ],
    # Seen from low in front, the camera held in the truck's frame.
    "wheels_straight.png": [
        ("the truck's headlamps facing the camera", lambda r: count_near(r, (380, 280, 660, 340), HEADLAMP, 30) > 1500),
    ],
    "wheels_turned.png": [
        ("the truck's headlamps facing the camera", lambda r: count_near(r, (380, 280, 660, 340), HEADLAMP, 30) > 1500),
    ],
    "braking.png": [
        ("the brake lamps lit", lambda r: count_where(r, (300, 250, 1000, 700), lamp_red) > 400),
        ("the reversing lamps dark", lambda r: lamp_white(r, (300, 250, 1000, 700)) < 50),
    ],
    "reversing.png": [
        ("the reversing lamps lit", lambda r: lamp_white(r, (300, 250, 1000, 700)) > 150),
        ("the brake lamps dark", lambda r: count_where(r, (300, 250, 1000, 700), lamp_red) < 100),
    ],
    # The bot at speed on level 1: dust behind the wheels.
    "dust.png": [
        ("dust behind the truck's wheels", lambda r: count_where(r, (380, 480, 900, 720), dusty) > 1500),
    ],
    "menu_after_win.png": [
        ("the title's Chinese glyphs", lambda r: count_near(r, (320, 40, 960, 150), (255, 242, 89), 40) > 1500),
        ("the quit button at the bottom right", lambda r: near(r[660][1200], (184, 43, 38), 30)),
    ],
    "menu_english.png": [
        ("the quit button at the bottom right", lambda r: near(r[660][1200], (184, 43, 38), 30)),
    ],
    # Taken by tests/app/failed_save/failed_save.sh over a full data folder.
    "save_failed.png": [
        ("the save strip across the top", lambda r: count_where(r, (262, 8, 1018, 82), strip_red) > 30000),
        ("the strip's message", lambda r: count_near(r, (262, 8, 1018, 82), (255, 247, 230), 40) > 800),
    ],
}

# Shot only where a data folder can be filled up.
OPTIONAL = {"save_failed.png"}


def lamp_red(pixel):
    """A tail lamp lit for braking: bright red."""
    r, g, b = pixel
    return r > 200 and g < 80 and b < 70


def dusty(pixel):
    """A puff of dust over the road: a warm, pale tint of the grey."""
    r, g, b = pixel
    return r - b > 18 and r > 90 and g <= r and max(pixel) - min(pixel) < 70


def lamp_white(rows, box):
    """Pixels of a lit reversing lamp: glowing white between the tail lamps' red on the same row."""
    x0, y0, x1, y1 = box
    n = 0
    for y in range(y0, y1):
        row = rows[y]
        reds = [x for x in range(x0, x1) if row[x][0] > 110 and row[x][1] < 60 and row[x][2] < 60]
        if reds:
            n += sum(1 for x in range(min(reds), max(reds)) if near(row[x], (255, 255, 247), 8))
    return n


# The confetti's paper colours, drawn as they are over the panel.
CONFETTI = [(250, 204, 38), (242, 76, 89), (64, 178, 242), (102, 217, 102), (204, 115, 242)]


def strip_red(pixel):
    r, g, b = pixel
    return r > 110 and r > 3 * g and r > 3 * b

TITLE_BOX = (320, 40, 960, 150)


def differing(a, b, box):
    x0, y0, x1, y1 = box
    return sum(1 for y in range(y0, y1, 2) for x in range(x0, x1, 2) if not near(a[y][x], b[y][x], 40))


HEADLAMP = (255, 247, 204)
# Where the truck's front left wheel stands in the shots from low in front:
# rolling straight, its tread faces the camera; turned, its hub and spokes do.
NEAR_FRONT_WHEEL = (600, 380, 720, 490)

# Checks that compare two screens: (what, first, second, function of both).
PAIRS = [
    ("the front wheels turn with the steering", "wheels_straight.png", "wheels_turned.png",
     lambda a, b: differing(a, b, NEAR_FRONT_WHEEL) > 250),
    ("the loading screen's tip and caption speak each language", "loading.png", "loading_en.png",
     lambda a, b: differing(a, b, (210, 415, 1070, 565)) > 300),
    ("the store speaks each language", "store.png", "store_en.png", lambda a, b: differing(a, b, (440, 20, 840, 180)) > 300),
    ("the driving HUD speaks each language", "driving.png", "driving_en.png",
     lambda a, b: differing(a, b, (1090, 50, 1250, 240)) > 100),
    ("the menu's title changes with the language", "menu_after_win.png", "menu_english.png",
     lambda a, b: differing(a, b, TITLE_BOX) > 400),
]


def main():
    args = sys.argv[1:]
    only = None
    if len(args) == 3 and args[0] == "--only":
        only, args = args[1] + ".png", args[2:]
    if len(args) != 1:
        print(__doc__.strip())
        return 2
    failed = 0
    for name, checks in CHECKS.items():
        if (only and name != only) or (not only and name in OPTIONAL):
            continue
        path = args[0].rstrip("/") + "/" + name
        try:
            rows = read_png(path)
        except (OSError, ValueError, zlib.error) as e:
            print("FAIL", name, e)
            failed += 1
            continue
        for what, check in checks:
            ok = check(rows)
            print("ok  " if ok else "FAIL", name + ":", what)
            failed += 0 if ok else 1
    for what, first, second, check in [] if only else PAIRS:
        try:
            a = read_png(args[0].rstrip("/") + "/" + first)
            b = read_png(args[0].rstrip("/") + "/" + second)
        except (OSError, ValueError, zlib.error) as e:
            print("FAIL", first, second, e)
            failed += 1
            continue
        ok = check(a, b)
        print("ok  " if ok else "FAIL", first, "and", second + ":", what)
        failed += 0 if ok else 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
