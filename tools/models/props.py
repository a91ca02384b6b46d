"""The things the story turns on: the birthday present, the father's radio, the meal, the
mother's letter, the spell sheet, a closet door, the stairs and a bed.

Props stand on y = 0, centred on the origin, their fronts towards +Z, in metres. Each has one
atlas. Most are one mesh; a prop whose parts the scenes move, hide or tint (the present's
lid and ribbons, the meal's food, the bed's quilt) is a list of (name, mesh, translation)
parts, each a root node of its own. Moving parts that turn on a hinge (the closet door) are
models of their own, with their origin where the template's pivot is."""

import math

from atlas import Atlas
from mesh import Mesh, box, cylinder, ellipsoid, revolve, rot_x, rot_y, rot_z, tube
from noise import fbm, hash01, hex_colour, mix, scale, smoothstep, value_noise
from textures import cloth, metal, paper, plain, wood


def _atlas(shaders, size=256, cell=64):
    atlas = Atlas(size, size)
    per_row = size // cell
    cells = {}
    for i, (name, shader) in enumerate(shaders):
        cells[name] = atlas.cell((i % per_row) * cell, (i // per_row) * cell, cell, cell, shader)
    return atlas, cells


def wrapping(colour, dots, seed=201):
    c, d = hex_colour(colour), hex_colour(dots)

    def shade(s, t):
        gx, gy = s * 6, t * 6 + (0.5 if int(s * 6) % 2 else 0)
        fx, fy = gx % 1 - 0.5, gy % 1 - 0.5
        star = abs(fx) + abs(fy) < 0.16 or (abs(fx) < 0.04 and abs(fy) < 0.3) or (abs(fy) < 0.04 and abs(fx) < 0.3)
        base = d if star else c
        return scale(base, 0.9 + 0.1 * fbm(s * 8, t * 8, seed))

    return shade


def satin(colour, seed=203):
    c = hex_colour(colour)

    def shade(s, t):
        return scale(c, 0.8 + 0.35 * (0.5 + 0.5 * math.sin(s * 18 + fbm(s * 2, t * 2, seed) * 3)))

    return shade


def present():
    """The birthday present: star paper, a red ribbon both ways and a big bow on the lid.
    Its parts are nodes of their own, named as the scenes address them: the lid lifts off
    (its node sits at the lid's middle), and the ribbons and the bow come away first."""
    atlas, c = _atlas([("paper", wrapping("#24407A", "#E0B848")), ("ribbon", satin("#B81820")),
                       ("inside", plain("#C8B89A", 0.06))])
    box_part = Mesh()
    box_part.extend(box((0, 0.145, 0), (0.4, 0.29, 0.4), c["paper"], bevel=0.006))
    lid = Mesh()
    lid.extend(box((0, 0, 0), (0.43, 0.05, 0.43), c["paper"], bevel=0.008))
    # Each ribbon runs down two sides of the box and over the lid.
    across, along = Mesh(), Mesh()
    across.extend(box((0, 0.1725, 0), (0.438, 0.347, 0.06), c["ribbon"], bevel=0.002))
    along.extend(box((0, 0.1725, 0), (0.06, 0.347, 0.438), c["ribbon"], bevel=0.002))
    # The bow: two loops leaning out with a tail each, and the knot between them.
    bows = {}
    for sgn, name in ((1, "BowLeft"), (-1, "BowRight")):
        bow = Mesh()
        loop = ellipsoid((0, 0, 0), (0.075, 0.045, 0.03), 10, 6, c["ribbon"], skinned=False, axis=(1, 0, 0))
        bow.extend(loop, rot_z(sgn * 25), (sgn * 0.06, 0.385, 0))
        tail = box((0, 0, 0), (0.035, 0.004, 0.15), c["ribbon"])
        bow.extend(tail, rot_y(sgn * 30), (sgn * 0.045, 0.348, 0.075))
        bows[name] = bow
    bows["BowLeft"].extend(ellipsoid((0, 0.378, 0), (0.032, 0.026, 0.032), 8, 5, c["ribbon"], skinned=False))
    return [("Box", box_part, None), ("Lid", lid, (0, 0.315, 0)), ("RibbonAcross", across, None),
            ("RibbonAlong", along, None), ("BowLeft", bows["BowLeft"], None),
            ("BowRight", bows["BowRight"], None)], atlas


def dial_face(s, t):
    """The radio's tuning scale: cream glass, tick marks, a red band for the stations."""
    col = (0.86, 0.78, 0.58)
    col = scale(col, 0.92 + 0.08 * fbm(s * 6, t * 6, 207))
    if 0.3 < t < 0.7:
        ticks = (s * 24) % 1.0 < 0.12
        long_tick = (s * 6) % 1.0 < 0.04
        if (ticks and 0.45 < t < 0.6) or (long_tick and 0.35 < t < 0.65):
            col = (0.12, 0.1, 0.08)
    if 0.72 < t < 0.78 and 0.1 < s < 0.9:
        col = (0.6, 0.12, 0.08)
    if t < 0.25 and 0.08 < s < 0.92 and value_noise(s * 40, t * 20, 11) > 0.62:
        col = (0.2, 0.16, 0.1)
    return col


def grille(s, t):
    base = (0.32, 0.26, 0.18)
    weave = 0.5 + 0.25 * math.sin(s * 220) + 0.25 * math.sin(t * 220)
    slats = 0.6 + 0.4 * smoothstep(0.2, 0.3, abs(((s * 7) % 1.0) - 0.5))
    return scale(base, (0.7 + 0.3 * weave) * slats)


def radio():
    """The father's radio: a wooden case, a cloth speaker grille, the tuning dial with its
    needle, two knobs, a carrying handle and the antenna."""
    atlas, c = _atlas([("case", wood("#6A3E22", seed=211, rings=9)), ("grille", grille), ("dial", dial_face),
                       ("knob", plain("#1E1A16", 0.1)), ("chrome", metal("#B8B8B0")), ("needle", plain("#C01810", 0.05))])
    m = Mesh()
    m.extend(box((0, 0.11, 0), (0.36, 0.2, 0.15), c["case"], bevel=0.012))
    m.extend(box((0, 0.214, 0), (0.372, 0.012, 0.158), c["case"], bevel=0.004))
    m.extend(box((0.07, 0.11, 0.074), (0.16, 0.13, 0.006), c["grille"], bevel=0.002))
    m.extend(box((-0.1, 0.13, 0.074), (0.11, 0.055, 0.006), c["dial"]))
    m.extend(box((-0.09, 0.13, 0.078), (0.003, 0.048, 0.002), c["needle"]))
    for x, r in ((-0.13, 0.02), (-0.07, 0.017)):
        m.extend(cylinder((x, 0.065, 0.075), r, 0.018, 14, c["knob"], axis=(0, 0, 1)))
        m.extend(cylinder((x, 0.065, 0.093), r * 0.5, 0.004, 10, c["chrome"], axis=(0, 0, 1)))
    # Handle: a bar on two posts.
    m.extend(box((0, 0.25, 0), (0.2, 0.016, 0.026), c["knob"], bevel=0.004))
    for x in (-0.09, 0.09):
        m.extend(box((x, 0.232, 0), (0.016, 0.024, 0.02), c["chrome"]))
    m.extend(cylinder((-0.15, 0.22, -0.04), 0.004, 0.3, 8, c["chrome"], axis=(-0.25, 1, -0.1)))
    m.extend(ellipsoid((-0.15 - 0.073, 0.51, -0.07), (0.007, 0.007, 0.007), 6, 4, c["chrome"], skinned=False))
    for x in (-0.14, 0.14):
        m.extend(box((x, 0.006, 0), (0.04, 0.012, 0.12), c["knob"]))
    return m, atlas


def meal():
    """Supper on a plate: mashed potato, two sausages, peas and carrots, a spoon beside.
    The plate and the food are separate nodes ("Plate", "Stew"): the table's meal is eaten
    while the plate stays."""
    atlas, c = _atlas([("plate", plain("#E8E4DA", 0.03)), ("rim", plain("#3A5A8A", 0.05)),
                       ("potato", cloth("#E8D8A0", weave=0.02, seed=221)), ("sausage", plain("#8A4A2A", 0.15)),
                       ("pea", plain("#5A8A2A", 0.1)), ("carrot", plain("#D8701E", 0.08)),
                       ("spoon", metal("#C8C8C0"))])
    plate = Mesh()
    profile = [(0.0, 0.08, 0.08), (0.004, 0.1, 0.1), (0.012, 0.11, 0.11), (0.02, 0.13, 0.13), (0.024, 0.135, 0.135),
               (0.02, 0.128, 0.128), (0.012, 0.1, 0.1), (0.006, 0.0, 0.0)]
    top = revolve((0, 0, 0), (0, 1, 0), profile[:5], 24, c["plate"], lambda h: (), skinned=False, cap_end=False)
    plate.extend(top)
    plate.extend(cylinder((0, 0.0, 0), 0.101, 0.0145, 24, c["plate"]))
    plate.extend(revolve((0, 0.0205, 0), (0, 1, 0), [(0, 0.128, 0.128), (0.0035, 0.135, 0.135), (0.004, 0.13, 0.13)],
                         24, c["rim"], lambda h: (), skinned=False, cap_start=False, cap_end=False))
    # The spoon lies on the table beside the plate: a bowl and a thin handle.
    spoon = Mesh()
    spoon.extend(ellipsoid((0, 0.006, 0.05), (0.018, 0.006, 0.026), 10, 4, c["spoon"], skinned=False, squash=0.6))
    spoon.extend(box((0, 0.004, -0.035), (0.01, 0.004, 0.12), c["spoon"], bevel=0.0015))
    plate.extend(spoon, rot_y(-20), (-0.165, 0.0, 0.0))
    food = Mesh()
    food.extend(ellipsoid((-0.035, 0.03, -0.01), (0.05, 0.028, 0.045), 12, 6, c["potato"], skinned=False, squash=0.9))
    for dz, ang in ((0.0, 10), (0.03, 20)):
        s = tube((-0.05, 0, 0), (0.05, 0, 0), (0.013, 0.013), (0.013, 0.013), 10, c["sausage"], lambda t: (),
                 rings=3, round_start=1.0, round_end=1.0, skinned=False)
        food.extend(s, rot_y(ang), (0.045, 0.028, 0.02 + dz - 0.03))
    for i in range(9):
        a = i * 2.4
        r = 0.012 + 0.004 * (i % 3)
        food.extend(ellipsoid((0.0 + math.cos(a) * r, 0.022, 0.065 + math.sin(a) * r), (0.006, 0.006, 0.006), 6, 4,
                              c["pea"], skinned=False))
    for i in range(4):
        food.extend(cylinder((-0.06 + i * 0.014, 0.018, 0.05 + (i % 2) * 0.01), 0.009, 0.004, 10, c["carrot"]))
    return [("Plate", plate, None), ("Stew", food, None)], atlas


def _sheet(m, cell, width, length, at, yaw=0.0, curl=0.0):
    """A sheet of paper lying flat, its far corners lifting by `curl`."""
    panels = 4
    for i in range(panels):
        z0 = -length / 2 + length * i / panels
        lift = curl * (i / panels) ** 2
        seg = box((0, 0, 0), (width, 0.0015, length / panels + 0.001), cell)
        seg.uvs = [(cell[0] + (cell[2] - cell[0]) * ((p[0] / width) + 0.5),
                    cell[1] + (cell[3] - cell[1]) * ((z0 + length / panels / 2 - p[2] * -1 + length / 2) / length))
                   for p in seg.positions]
        m.extend(seg, rot_y(yaw), (at[0], at[1] + lift, at[2] + z0 + length / panels / 2))


def letter():
    """The mother's letter: a folded sheet of handwriting, standing a little open."""
    atlas = Atlas(256, 256)
    page = atlas.cell(0, 0, 256, 256, paper("#ECE4D0", lines=11, seed=231, ink="#1E2A5A"))
    m = Mesh()
    w, h = 0.21, 0.148
    for sgn in (1, -1):
        # Two halves meeting at the fold, raised a few degrees each.
        half = box((0, 0, 0), (w, 0.0015, h), page)
        half.uvs = [(page[0] + (page[2] - page[0]) * (p[0] / w + 0.5),
                     page[1] + (page[3] - page[1]) * (0.5 - sgn * (p[2] / h + 0.5) * 0.5 + (0.5 if sgn < 0 else 0.0)))
                    for p in half.positions]
        m.extend(half, rot_x(-sgn * 8), (0, 0.012, sgn * h * 0.5))
    return m, atlas


def spell_sheet():
    """The spell: an old torn page with a heading, lines of verse and a circle of signs."""
    atlas = Atlas(256, 256)
    page = atlas.cell(0, 0, 256, 256, paper("#D8C898", lines=7, seed=241, ink="#2A1A10", title=True, scrawl=True))
    m = Mesh()
    _sheet(m, page, 0.2, 0.27, (0, 0.001, 0), curl=0.02)
    return m, atlas


def panel_wood(colour, seed):
    return wood(colour, seed=seed, rings=6)


def painted_wood(colour, seed):
    """Wood under a coat of paint: the grain shows faintly through an even colour."""
    grain, flat = wood(colour, seed=seed, rings=6), hex_colour(colour)

    def shade(s, t):
        return mix(grain(s, t), flat, 0.75)

    return shade


def closet_door():
    """One closet door leaf, 0.88 x 2.02 m, centred on its middle with raised panels on both
    faces, so it serves either side of any hinge; the knob stays the template's own. Its wood
    is pale and undyed: each closet tints it (painted white in the house, dark in the depths)."""
    atlas, c = _atlas([("leaf", painted_wood("#E4DCD0", 251)), ("panel", painted_wood("#D8D0C4", 253))])
    m = Mesh()
    m.extend(box((0, 0, 0), (0.88, 2.02, 0.04), c["leaf"], bevel=0.008))
    for y in (0.48, -0.45):
        for z in (0.022, -0.022):
            m.extend(box((0, y, z), (0.62, 0.8, 0.012), c["panel"], bevel=0.01))
    return m, atlas


def stairs():
    """The house's flight down to the kitchen: fifteen steps climbing towards +Z between the
    stairwell's walls, 1.23 m wide and 2.8 m from floor to floor, with a round handrail on
    brackets along its left wall. The origin is the foot of the flight on the lower floor;
    the first and last rises are half steps, so the treads meet both floors evenly."""
    atlas, c = _atlas([("tread", wood("#5A3A24", seed=261, rings=5)), ("riser", plain("#D8D0C0", 0.04)),
                       ("stringer", wood("#4A2E1C", seed=263)), ("rail", wood("#3A2416", seed=265)),
                       ("bracket", metal("#8A8478"))])
    m = Mesh()
    steps, height, run, width = 15, 2.8, 0.4, 1.23
    rise = height / steps
    for i in range(steps):
        top = rise * (i + 0.5)
        m.extend(box((0, top - 0.02, run * (i + 0.5) - 0.01), (width, 0.04, run + 0.03), c["tread"], bevel=0.006))
        bottom = max(rise * (i - 0.5), 0.0)
        m.extend(box((0, (bottom + top - 0.04) / 2, run * i + 0.005), (width - 0.02, top - 0.04 - bottom, 0.02),
                     c["riser"]))
    length = math.hypot(run * steps, height)
    angle = math.degrees(math.atan2(height, run * steps))
    for x in (-width / 2 + 0.02, width / 2 - 0.02):
        m.extend(box((0, 0, 0), (0.04, 0.28, length), c["stringer"]), rot_x(-angle),
                 (x, height / 2 - 0.1, run * steps / 2))
    # The handrail on the left (+x) wall, 0.85 m above the nosings, held off the wall.
    rail_x = width / 2 - 0.07
    m.extend(cylinder((0, 0, -(length - 0.3) / 2), 0.022, length - 0.3, 10, c["rail"], axis=(0, 0, 1)), rot_x(-angle),
             (rail_x, height / 2 + 0.85, run * steps / 2))
    for k in range(4):
        z = run * steps * (0.14 + 0.24 * k)
        y = z * height / (run * steps) + 0.85
        m.extend(box((rail_x + 0.035, y - 0.03, z), (0.05, 0.014, 0.014), c["bracket"]))
        m.extend(box((width / 2 - 0.01, y - 0.03, z), (0.012, 0.06, 0.05), c["bracket"]))
    return m, atlas


def quilt(s, t):
    """A patchwork quilt in pale undyed squares: the scenes tint it to each bed's colour."""
    gx, gy = int(s * 5), int(t * 5)
    col = (0.92, 0.9, 0.86) if (gx + gy) % 2 else (0.72, 0.7, 0.68)
    seam = min(abs((s * 5) % 1 - 0.5), abs((t * 5) % 1 - 0.5))
    stitch = 0.86 if seam > 0.46 and int((s + t) * 90) % 2 else 1.0
    return scale(col, (0.82 + 0.18 * smoothstep(0.5, 0.42, 0.5 - seam) + 0.08 * fbm(s * 10, t * 10, 271)) * stitch)


def bed():
    """A single bed, headboard at +Z: wooden frame, mattress, patchwork quilt, pillow. The
    quilt is a node of its own ("Blanket"), tinted by the scene that makes the bed."""
    atlas, c = _atlas([("frame", wood("#6A4630", seed=281)), ("sheet", cloth("#E8E4DA", seed=283)),
                       ("quilt", quilt), ("pillow", cloth("#F0ECE4", seed=287))])
    frame = Mesh()
    frame.extend(box((0, 0.22, 0), (1.0, 0.16, 2.0), c["frame"], bevel=0.015))
    for x in (-0.5, 0.5):
        for z, h in ((1.0, 1.05), (-1.0, 0.7)):
            frame.extend(box((x, h / 2, z), (0.07, h, 0.07), c["frame"], bevel=0.012))
            frame.extend(ellipsoid((x, h + 0.02, z), (0.045, 0.035, 0.045), 8, 5, c["frame"], skinned=False))
    frame.extend(box((0, 0.7, 1.0), (0.95, 0.5, 0.04), c["frame"], bevel=0.01))
    frame.extend(box((0, 0.45, -1.0), (0.95, 0.3, 0.04), c["frame"], bevel=0.01))
    mattress = Mesh()
    mattress.extend(box((0, 0.38, 0), (0.94, 0.16, 1.92), c["sheet"], bevel=0.04))
    mattress.extend(box((0, 0.46, 0.5), (0.98, 0.04, 0.3), c["sheet"], bevel=0.015))
    # The quilt covers the foot two-thirds and falls over the sides.
    blanket = Mesh()
    blanket.extend(box((0, 0.465, -0.25), (1.0, 0.035, 1.45), c["quilt"], bevel=0.012))
    for x in (-0.5, 0.5):
        blanket.extend(box((x, 0.37, -0.25), (0.025, 0.2, 1.45), c["quilt"], bevel=0.008))
    pillow = Mesh()
    pillow.extend(ellipsoid((0, 0.52, 0.72), (0.3, 0.065, 0.17), 14, 8, c["pillow"], skinned=False, squash=0.5))
    return [("Frame", frame, None), ("Mattress", mattress, None), ("Blanket", blanket, None),
            ("Pillow", pillow, None)], atlas


PROPS = {"Present": present, "Radio": radio, "Meal": meal, "Letter": letter, "SpellSheet": spell_sheet,
         "ClosetDoor": closet_door, "Stairs": stairs, "Bed": bed}
