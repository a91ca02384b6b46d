"""The things the story turns on: the birthday present, the father's radio, the meal, the
mother's letter, the spell sheet, a closet door, the stairs and a bed.

Props stand on y = 0, centred on the origin, their fronts towards +Z, in metres. Each is one
mesh with one atlas; moving parts (the closet door) are models of their own, with their
origin where the template's pivot is."""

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
    """The birthday present: star paper, a red ribbon both ways and a big bow on the lid."""
    atlas, c = _atlas([("paper", wrapping("#1E4A32", "#D8B040")), ("ribbon", satin("#B01820")),
                       ("inside", plain("#C8B89A", 0.06))])
    m = Mesh()
    m.extend(box((0, 0.145, 0), (0.4, 0.29, 0.4), c["paper"], bevel=0.006))
    m.extend(box((0, 0.31, 0), (0.43, 0.05, 0.43), c["paper"], bevel=0.008))
    for size in ((0.436, 0.342, 0.06), (0.06, 0.342, 0.436)):
        m.extend(box((0, 0.166, 0), size, c["ribbon"]))
    # The bow: two loops leaning out, a knot, two tails lying on the lid.
    for sgn in (1, -1):
        loop = ellipsoid((0, 0, 0), (0.075, 0.045, 0.03), 10, 6, c["ribbon"], skinned=False, axis=(1, 0, 0))
        m.extend(loop, rot_z(sgn * 25), (sgn * 0.06, 0.36, 0))
        tail = box((0, 0, 0), (0.035, 0.004, 0.14), c["ribbon"])
        m.extend(tail, rot_y(sgn * 30), (sgn * 0.04, 0.338, 0.07))
    m.extend(ellipsoid((0, 0.355, 0), (0.03, 0.025, 0.03), 8, 5, c["ribbon"], skinned=False))
    return m, atlas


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
    """Supper on a plate: mashed potato, two sausages, peas and carrots."""
    atlas, c = _atlas([("plate", plain("#E8E4DA", 0.03)), ("rim", plain("#3A5A8A", 0.05)),
                       ("potato", cloth("#E8D8A0", weave=0.02, seed=221)), ("sausage", plain("#8A4A2A", 0.15)),
                       ("pea", plain("#5A8A2A", 0.1)), ("carrot", plain("#D8701E", 0.08))])
    m = Mesh()
    profile = [(0.0, 0.08, 0.08), (0.004, 0.1, 0.1), (0.012, 0.11, 0.11), (0.02, 0.13, 0.13), (0.024, 0.135, 0.135),
               (0.02, 0.128, 0.128), (0.012, 0.1, 0.1), (0.006, 0.0, 0.0)]
    top = revolve((0, 0, 0), (0, 1, 0), profile[:5], 24, c["plate"], lambda h: (), skinned=False, cap_end=False)
    m.extend(top)
    m.extend(cylinder((0, 0.0, 0), 0.101, 0.0145, 24, c["plate"]))
    m.extend(revolve((0, 0.0205, 0), (0, 1, 0), [(0, 0.128, 0.128), (0.0035, 0.135, 0.135), (0.004, 0.13, 0.13)], 24,
                     c["rim"], lambda h: (), skinned=False, cap_start=False, cap_end=False))
    m.extend(ellipsoid((-0.035, 0.03, -0.01), (0.05, 0.028, 0.045), 12, 6, c["potato"], skinned=False, squash=0.9))
    for dz, ang in ((0.0, 10), (0.03, 20)):
        s = tube((-0.05, 0, 0), (0.05, 0, 0), (0.013, 0.013), (0.013, 0.013), 10, c["sausage"], lambda t: (),
                 rings=3, round_start=1.0, round_end=1.0, skinned=False)
        m.extend(s, rot_y(ang), (0.045, 0.028, 0.02 + dz - 0.03))
    for i in range(9):
        a = i * 2.4
        r = 0.012 + 0.004 * (i % 3)
        m.extend(ellipsoid((0.0 + math.cos(a) * r, 0.022, 0.065 + math.sin(a) * r), (0.006, 0.006, 0.006), 6, 4,
                           c["pea"], skinned=False))
    for i in range(4):
        m.extend(cylinder((-0.06 + i * 0.014, 0.018, 0.05 + (i % 2) * 0.01), 0.009, 0.004, 10, c["carrot"]))
    return m, atlas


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


def closet_door():
    """One closet door leaf, 0.88 x 2.02 m, centred on its middle with raised panels on both
    faces, so it serves either side of any hinge; the knob stays the template's own."""
    atlas, c = _atlas([("leaf", panel_wood("#5A3A26", 251)), ("panel", panel_wood("#6A4630", 253))])
    m = Mesh()
    m.extend(box((0, 0, 0), (0.88, 2.02, 0.04), c["leaf"], bevel=0.008))
    for y in (0.48, -0.45):
        for z in (0.022, -0.022):
            m.extend(box((0, y, z), (0.62, 0.8, 0.012), c["panel"], bevel=0.01))
    return m, atlas


def stairs():
    """A flight of twelve steps climbing towards +Z, 1 m wide, 2.4 m up, with a banister on
    its left and balusters under it."""
    atlas, c = _atlas([("tread", wood("#5A3A24", seed=261, rings=5)), ("riser", plain("#D8D0C0", 0.04)),
                       ("stringer", wood("#4A2E1C", seed=263)), ("rail", wood("#3A2416", seed=265))])
    m = Mesh()
    steps, rise, run, width = 12, 0.2, 0.25, 1.0
    for i in range(steps):
        y = rise * (i + 1)
        z = run * i
        m.extend(box((0, y - 0.02, z + run / 2 - 0.01), (width, 0.04, run + 0.03), c["tread"], bevel=0.006))
        m.extend(box((0, y - rise / 2 - 0.02, z - 0.005), (width - 0.04, rise - 0.04, 0.02), c["riser"]))
    length = math.hypot(run * steps, rise * steps)
    angle = math.degrees(math.atan2(rise * steps, run * steps))
    for x in (-width / 2 - 0.03, width / 2 + 0.03):
        m.extend(box((0, 0, 0), (0.05, 0.3, length + 0.1), c["stringer"]), rot_x(-angle),
                 (x, rise * steps / 2 - 0.02, run * steps / 2 - 0.1))
    # Banister on the left (+x) side, balusters two per step.
    rail_h = 0.9
    m.extend(box((0, 0, 0), (0.06, 0.05, length + 0.2), c["rail"], bevel=0.012), rot_x(-angle),
             (width / 2 + 0.03, rise * steps / 2 + rail_h, run * steps / 2 - 0.1))
    for i in range(steps * 2):
        z = run * (i / 2.0) + 0.06
        y0 = rise * (i // 2 + 1)
        top = rail_h + (z + 0.1) * math.tan(math.radians(angle)) - 0.12
        m.extend(cylinder((width / 2 + 0.03, y0, z), 0.014, top - y0 + 0.05, 6, c["rail"]))
    m.extend(box((width / 2 + 0.03, 0.55, -0.02), (0.09, 1.1, 0.09), c["rail"], bevel=0.012))
    m.extend(ellipsoid((width / 2 + 0.03, 1.13, -0.02), (0.055, 0.04, 0.055), 8, 5, c["rail"], skinned=False))
    return m, atlas


def quilt(s, t):
    base = hex_colour("#6A7A9A")
    alt = hex_colour("#8A5A5A")
    gx, gy = int(s * 5), int(t * 5)
    col = base if (gx + gy) % 2 else alt
    seam = min(abs((s * 5) % 1 - 0.5), abs((t * 5) % 1 - 0.5))
    col = scale(col, 0.85 + 0.15 * smoothstep(0.5, 0.42, 0.5 - seam) + 0.08 * fbm(s * 10, t * 10, 271))
    return col


def bed():
    """A single bed, headboard at +Z: wooden frame, mattress, patchwork quilt, pillow."""
    atlas, c = _atlas([("frame", wood("#6A4630", seed=281)), ("sheet", cloth("#E8E4DA", seed=283)),
                       ("quilt", quilt), ("pillow", cloth("#F0ECE4", seed=287))])
    m = Mesh()
    m.extend(box((0, 0.22, 0), (1.0, 0.16, 2.0), c["frame"], bevel=0.015))
    for x in (-0.5, 0.5):
        for z, h in ((1.0, 1.05), (-1.0, 0.7)):
            m.extend(box((x, h / 2, z), (0.07, h, 0.07), c["frame"], bevel=0.012))
            m.extend(ellipsoid((x, h + 0.02, z), (0.045, 0.035, 0.045), 8, 5, c["frame"], skinned=False))
    m.extend(box((0, 0.7, 1.0), (0.95, 0.5, 0.04), c["frame"], bevel=0.01))
    m.extend(box((0, 0.45, -1.0), (0.95, 0.3, 0.04), c["frame"], bevel=0.01))
    m.extend(box((0, 0.38, 0), (0.94, 0.16, 1.92), c["sheet"], bevel=0.04))
    # The quilt covers the foot two-thirds and falls over the sides.
    m.extend(box((0, 0.465, -0.25), (1.0, 0.035, 1.45), c["quilt"], bevel=0.012))
    for x in (-0.5, 0.5):
        m.extend(box((x, 0.37, -0.25), (0.025, 0.2, 1.45), c["quilt"], bevel=0.008))
    m.extend(box((0, 0.46, 0.5), (0.98, 0.04, 0.3), c["sheet"], bevel=0.015))
    m.extend(ellipsoid((0, 0.52, 0.72), (0.3, 0.065, 0.17), 14, 8, c["pillow"], skinned=False, squash=0.5))
    return m, atlas


PROPS = {"Present": present, "Radio": radio, "Meal": meal, "Letter": letter, "SpellSheet": spell_sheet,
         "ClosetDoor": closet_door, "Stairs": stairs, "Bed": bed}
