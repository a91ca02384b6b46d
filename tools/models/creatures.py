"""The cat and the hand: bodies that are not people.

Same frame as the people (facing +Z, left towards +X, metres); joint names follow the
templates (Model/Hips/Tail/Tail2, Arm/Wrist/Index/Mid/Tip, ...)."""

import math

from atlas import Atlas
from mesh import Mesh, Ring, ellipsoid, loft, tube
from noise import fbm, hex_colour, scale, smoothstep, value_noise
from rig import Clip, Skeleton, cycle
from textures import Face, face_shader, fur, head_warp, plain


def tabby(colour, stripe, seed=151):
    c, sc = hex_colour(colour), hex_colour(stripe)

    def shade(s, t):
        tufts = value_noise(s * 80, t * 24, seed)
        band = 0.5 + 0.5 * math.sin(t * 2 * math.pi * 7 + 2.5 * fbm(s * 3, t * 2, seed))
        base = c if band < 0.8 else tuple(a + (b - a) * 0.7 for a, b in zip(c, sc))
        return scale(base, 0.78 + 0.3 * tufts)

    return shade


def cat():
    """A black cat with yellow-green eyes, its tail curling up behind it; faint darker
    stripes show only where the light catches its coat."""
    sk = Skeleton()
    sk.joint("Model", None, (0, 0, 0))
    sk.joint("Hips", "Model", (0, 0.2, -0.12))
    sk.joint("HindLegL", "Hips", (0.066, 0.17, -0.14))
    sk.joint("HindLegR", "Hips", (-0.066, 0.17, -0.14))
    sk.joint("Tail", "Hips", (0, 0.25, -0.22))
    sk.joint("Tail2", "Tail", (0, 0.39, -0.24))
    sk.joint("Tail3", "Tail2", (0, 0.53, -0.22))
    sk.joint("Torso", "Hips", (0, 0.21, -0.06))
    sk.joint("FrontLegL", "Torso", (0.055, 0.17, 0.14))
    sk.joint("FrontLegR", "Torso", (-0.055, 0.17, 0.14))
    sk.joint("Neck", "Torso", (0, 0.28, 0.18))
    sk.joint("Head", "Neck", (0, 0.355, 0.215))
    atlas = Atlas(256, 256)
    face = Face(skin="#2E2A33", hair="#25212A", hairline=0.8, back_hair=0.45, eyes="cat", eye_size=(11.0, 0.07),
                eye_apart=26.0, eye_height=0.55, brows=False, mouth="cat", mouth_height=0.28, seed=157)
    face_cell = atlas.cell(0, 0, 256, 128, face_shader(face))
    coat = atlas.cell(0, 128, 64, 64, tabby("#2E2A33", "#1C1A20"))
    belly = atlas.cell(64, 128, 64, 64, fur("#3A3640", seed=163))
    pink = atlas.cell(128, 128, 64, 64, plain("#C88A90", 0.05))
    whisker = atlas.cell(192, 128, 64, 64, plain("#C8C4BC", 0.05))
    J = sk.__getitem__
    mesh = Mesh(skinned=True)
    # Body: from the haunches forward to the chest, a little higher at the shoulders.
    rings = []
    path = [(-0.25, 0.19, 0.0), (-0.19, 0.2, 0.095), (-0.1, 0.205, 0.1), (0.0, 0.21, 0.09), (0.1, 0.225, 0.09),
            (0.17, 0.24, 0.085), (0.22, 0.27, 0.06), (0.25, 0.29, 0.0)]
    for z, y, r in path:
        t = smoothstep(-0.12, 0.08, z)
        rings.append(Ring((0, y, z), r * 1.0, r * 0.95, ((J("Hips"), 1 - t), (J("Torso"), t))))
    mesh.extend(loft(rings, 16, coat, front=(0, 1, 0)))
    # Legs and paws.
    for name, x, z, top, length in (("HindLegL", 0.066, -0.15, 0.19, 0.17), ("HindLegR", -0.066, -0.15, 0.19, 0.17),
                                    ("FrontLegL", 0.055, 0.15, 0.2, 0.18), ("FrontLegR", -0.055, 0.15, 0.2, 0.18)):
        j = J(name)
        body = J("Hips") if name.startswith("Hind") else J("Torso")
        thick = 0.034 if name.startswith("Hind") else 0.027
        mesh.extend(tube((x, top, z), (x, top - length + 0.02, z + 0.005), (thick, thick * 1.2), (0.018, 0.02), 10,
                         coat, lambda t, j=j, b=body: ((b, 0.5 * smoothstep(0.3, 0.0, t)),
                                                       (j, 1 - 0.5 * smoothstep(0.3, 0.0, t))), rings=3))
        mesh.extend(ellipsoid((x, 0.016, z + 0.015), (0.022, 0.016, 0.03), 8, 5, belly, ((j, 1.0),), squash=0.7))
    # The tail: one smooth tube through its three joints, thinning to a rounded tip.
    tail_pts = [(0, 0.23, -0.24), (0, 0.3, -0.27), (0, 0.39, -0.26), (0, 0.46, -0.235), (0, 0.53, -0.22),
                (0, 0.58, -0.2), (0, 0.61, -0.17), (0, 0.615, -0.15)]
    tail_rings = []
    for i, p in enumerate(tail_pts):
        t = i / (len(tail_pts) - 1)
        r = 0.02 * (1 - 0.55 * t) if i < len(tail_pts) - 1 else 0.0
        a = smoothstep(0.15, 0.45, t)
        b = smoothstep(0.5, 0.8, t)
        weights = ((J("Hips"), max(0.0, 0.4 - t * 2)), (J("Tail"), (1 - a)), (J("Tail2"), a * (1 - b)), (J("Tail3"), b))
        tail_rings.append(Ring(p, r, r, weights))
    mesh.extend(loft(tail_rings, 10, coat, front=(0, 0, 1)))
    # Neck ruff and head.
    mesh.extend(ellipsoid((0, 0.305, 0.205), (0.06, 0.07, 0.055), 12, 6, coat, ((J("Neck"), 0.6), (J("Torso"), 0.4)),
                          axis=(0, 0.8, 0.6)))
    hj = ((J("Head"), 1.0),)
    head_c = (0, 0.36, 0.23)
    profile = []
    for i in range(11):
        t = i / 10
        w = math.sin(math.pi * (0.06 + 0.94 * t)) ** 0.6 * 0.075 * (1.1 - 0.2 * t)
        d = math.sin(math.pi * (0.04 + 0.96 * t)) ** 0.6 * 0.065
        profile.append((t * 0.13 - 0.065, w if i < 10 else 0, d if i < 10 else 0, 0.01 * (1 - t)))
    from mesh import revolve
    mesh.extend(revolve(head_c, (0, 1, 0), profile, 20, face_cell, lambda h: hj, around=head_warp))
    mesh.extend(ellipsoid((0, 0.335, 0.285), (0.034, 0.024, 0.028), 10, 5, belly, hj))
    mesh.extend(ellipsoid((0, 0.347, 0.31), (0.01, 0.007, 0.005), 6, 3, pink, hj))
    for sgn in (1, -1):
        # Ears: flattened cones, pink inside.
        base = (sgn * 0.045, 0.405, 0.22)
        tip = (sgn * 0.062, 0.46, 0.215)
        mesh.extend(tube(base, tip, (0.024, 0.01), (0.002, 0.001), 6, coat, lambda t: hj, rings=2, round_start=0.2,
                         round_end=0.1))
        mesh.extend(tube((base[0] * 0.98, base[1], base[2] + 0.006), (tip[0] * 0.97, tip[1] - 0.01, tip[2] + 0.006),
                         (0.015, 0.004), (0.001, 0.001), 6, pink, lambda t: hj, rings=1, round_start=0.1, round_end=0.1))
        # Whiskers: three thin strokes fanning out from the muzzle.
        for k in range(3):
            start = (sgn * 0.025, 0.335 - k * 0.007, 0.3)
            end = (sgn * 0.11, 0.345 - k * 0.018, 0.29)
            mesh.extend(tube(start, end, (0.0012, 0.0012), (0.0006, 0.0006), 3, whisker, lambda t: hj, rings=1,
                             round_start=0, round_end=0))
    return sk, mesh, atlas, cat_clips()


def cat_clips():
    idle = Clip("idle", 3.0)
    idle.rotate("Torso", *cycle(3.0, (0, 0, 0), (-1.5, 0, 0)))
    idle.rotate("Head", *cycle(3.0, (0, 0, 0), (3, 10, 2), (0, 0, 0), (-2, -8, -1)))
    idle.rotate("Tail", *cycle(3.0, (0, 0, 6), (0, 0, -6)))
    idle.rotate("Tail2", *cycle(3.0, (0, 0, 8), (0, 0, -8)))
    idle.rotate("Tail3", *cycle(3.0, (0, 0, 10), (0, 0, -10)))
    walk = Clip("walk", 0.6)
    for leg, phase in (("FrontLegL", 0), ("HindLegR", 0), ("FrontLegR", 1), ("HindLegL", 1)):
        a, b = ((-25, 0, 0), (20, 0, 0)) if phase == 0 else ((20, 0, 0), (-25, 0, 0))
        walk.rotate(leg, *cycle(0.6, a, b))
    walk.rotate("Head", *cycle(0.6, (2, 0, 0), (-2, 0, 0)))
    walk.rotate("Tail", *cycle(0.6, (-10, 0, 4), (-10, 0, -4)))
    walk.move("Model", *cycle(0.6, (0, 0, 0), (0, 0.008, 0), (0, 0, 0), (0, 0.008, 0)))
    tail = Clip("tail", 1.6)
    # A slow, annoyed swish from side to side, the tip lagging behind.
    tail.rotate("Tail", *cycle(1.6, (0, 0, 18), (0, 0, -18)))
    tail.rotate("Tail2", (0, (0, 0, 0)), (0.2, (0, 0, 22)), (1.0, (0, 0, -22)), (1.6, (0, 0, 0)))
    tail.rotate("Tail3", (0, (0, 0, -10)), (0.4, (0, 0, 30)), (1.2, (0, 0, -30)), (1.6, (0, 0, -10)))
    talk = Clip("talk", 2.0)
    talk.rotate("Head", (0, (0, 0, 0)), (0.4, (6, 0, 8)), (0.9, (-3, 6, -4)), (1.5, (5, -4, 6)), (2.0, (0, 0, 0)))
    talk.rotate("Neck", *cycle(2.0, (0, 0, 0), (4, 0, 0)))
    talk.rotate("Tail3", *cycle(2.0, (0, 0, 15), (0, 0, -15)))
    return [idle, walk, tail, talk]


def hand():
    """The hand that comes up out of the floor: a long grey forearm, knuckles like knots and
    claws on its fingertips. Its palm faces +Z, towards whoever it reaches for."""
    sk = Skeleton()
    sk.joint("Arm", None, (0, -2.6, 0))
    sk.joint("Wrist", "Arm", (0, -0.8, 0))
    fingers = {"Index": (0.2, 0.399, 0.336, 0.27), "Middle": (0.066, 0.437, 0.368, 0.29),
               "Ring": (-0.066, 0.407, 0.342, 0.27), "Little": (-0.2, 0.323, 0.272, 0.22)}
    for name, (x, l1, l2, l3) in fingers.items():
        sk.joint(name, "Wrist", (x, -0.18, 0))
        sk.joint(name + "Mid", name, (x, -0.18 + l1, 0), "Mid")
        sk.joint(name + "Tip", name + "Mid", (x, -0.18 + l1 + l2, 0), "Tip")
    sk.joint("Thumb", "Wrist", (0.27, -0.6, 0.05))
    sk.joint("ThumbTip", "Thumb", (0.27, -0.28, 0.05), "Tip")
    atlas = Atlas(256, 128)
    skin_c, vein_c = hex_colour("#8C9088"), hex_colour("#4A5A58")

    def skin(s, t):
        vein = abs(fbm(s * 6, t * 14, 171) - 0.5) < 0.025
        blotch = fbm(s * 4, t * 4, 173)
        col = scale(skin_c, 0.75 + 0.35 * blotch)
        return scale(vein_c, 0.9) if vein else col

    flesh = atlas.cell(0, 0, 128, 128, skin)
    claw = atlas.cell(128, 0, 64, 64, plain("#2A2620", 0.15))
    nail = atlas.cell(192, 0, 64, 64, plain("#5A5848", 0.1))
    J = sk.__getitem__
    mesh = Mesh(skinned=True)
    mesh.extend(tube((0, -2.6, 0), (0, -0.82, 0), (0.16, 0.14), (0.12, 0.09), 14, flesh,
                     lambda t: ((J("Arm"), 1 - 0.5 * smoothstep(0.8, 1, t)), (J("Wrist"), 0.5 * smoothstep(0.8, 1, t))),
                     rings=8, bulge=lambda t: 1 + 0.12 * math.sin(t * math.pi * 3) * (1 - t)))
    # The palm: wide and flat, knuckles swelling along its top.
    mesh.extend(ellipsoid((0, -0.48, 0), (0.28, 0.3, 0.09), 16, 10, flesh, ((J("Wrist"), 1.0),), squareness=0.5))
    for name, (x, l1, l2, l3) in fingers.items():
        base = (x, -0.2, 0.0)
        mid = (x, -0.18 + l1, 0.0)
        tip = (x, -0.18 + l1 + l2, 0.0)
        end = (x, -0.18 + l1 + l2 + l3, 0.0)
        fj, mj, tj = J(name), J(name + "Mid"), J(name + "Tip")
        mesh.extend(tube(base, mid, (0.062, 0.056), (0.052, 0.048), 10, flesh,
                         lambda t, a=fj, b=mj: ((J("Wrist"), 0.5 * smoothstep(0.25, 0, t)),
                                                (a, 1 - 0.5 * smoothstep(0.25, 0, t) - 0.5 * smoothstep(0.8, 1, t)),
                                                (b, 0.5 * smoothstep(0.8, 1, t))), rings=4,
                         bulge=lambda t: 1 + 0.25 * smoothstep(0.75, 1.0, t)))
        mesh.extend(tube(mid, tip, (0.052, 0.048), (0.045, 0.042), 10, flesh,
                         lambda t, a=fj, b=mj, c=tj: ((a, 0.5 * smoothstep(0.25, 0, t)),
                                                      (b, 1 - 0.5 * smoothstep(0.25, 0, t) - 0.5 * smoothstep(0.8, 1, t)),
                                                      (c, 0.5 * smoothstep(0.8, 1, t))), rings=3,
                         bulge=lambda t: 1 + 0.2 * smoothstep(0.75, 1.0, t)))
        mesh.extend(tube(tip, end, (0.045, 0.042), (0.034, 0.03), 10, flesh,
                         lambda t, b=mj, c=tj: ((b, 0.5 * smoothstep(0.25, 0, t)), (c, 1 - 0.5 * smoothstep(0.25, 0, t))),
                         rings=3))
        # The nail on the back of the last joint and the claw it grows into.
        mesh.extend(ellipsoid((x, end[1] - l3 * 0.35, -0.022), (0.022, l3 * 0.32, 0.008), 8, 4, nail, ((tj, 1.0),)))
        mesh.extend(tube((x, end[1] - 0.03, -0.01), (x, end[1] + 0.11, 0.035), (0.02, 0.012), (0.001, 0.001), 6,
                         claw, lambda t, c=tj: ((c, 1.0),), rings=2, round_start=0.3, round_end=0.1))
    thumb = [(0.2, -0.62, 0.04), (0.27, -0.6, 0.05), (0.3, -0.28, 0.08), (0.31, -0.05, 0.1)]
    mesh.extend(tube(thumb[0], thumb[2], (0.06, 0.055), (0.045, 0.04), 10, flesh,
                     lambda t: ((J("Wrist"), 0.5 * smoothstep(0.3, 0, t)),
                                (J("Thumb"), 1 - 0.5 * smoothstep(0.3, 0, t) - 0.5 * smoothstep(0.8, 1, t)),
                                (J("ThumbTip"), 0.5 * smoothstep(0.8, 1, t))), rings=4))
    mesh.extend(tube(thumb[2], thumb[3], (0.045, 0.04), (0.03, 0.028), 10, flesh,
                     lambda t: ((J("Thumb"), 0.5 * smoothstep(0.3, 0, t)), (J("ThumbTip"), 1 - 0.5 * smoothstep(0.3, 0, t))),
                     rings=3))
    mesh.extend(tube((0.31, -0.08, 0.09), (0.32, 0.05, 0.14), (0.02, 0.012), (0.001, 0.001), 6, claw,
                     lambda t: ((J("ThumbTip"), 1.0),), rings=2, round_start=0.3, round_end=0.1))
    return sk, mesh, atlas, hand_clips(fingers)


def hand_clips(fingers):
    idle = Clip("idle", 2.6)
    idle.rotate("Arm", *cycle(2.6, (0, 0, 1.5), (1.5, 0, -1.5)))
    for i, name in enumerate(fingers):
        idle.rotate(name, *cycle(2.6, (4 + i, 0, 0), (12 - i, 0, 0)))
        idle.rotate(name + "Mid", *cycle(2.6, (6, 0, 0), (14, 0, 0)))
    grab = Clip("grab", 0.9)
    # Fingers fly open, then close hard towards the palm, the tips last.
    grab.rotate("Wrist", (0, (0, 0, 0)), (0.25, (-20, 0, 0)), (0.6, (25, 0, 0)), (0.9, (30, 0, 0)))
    for i, name in enumerate(fingers):
        lag = 0.03 * i
        grab.rotate(name, (0, (0, 0, 0)), (0.25, (-25, 0, 0)), (0.55 + lag, (70, 0, 0)), (0.9, (75, 0, 0)))
        grab.rotate(name + "Mid", (0, (0, 0, 0)), (0.25, (-15, 0, 0)), (0.6 + lag, (80, 0, 0)), (0.9, (85, 0, 0)))
        grab.rotate(name + "Tip", (0, (0, 0, 0)), (0.25, (-10, 0, 0)), (0.65 + lag, (70, 0, 0)), (0.9, (75, 0, 0)))
    grab.rotate("Thumb", (0, (0, 0, 0)), (0.25, (0, 0, 25)), (0.6, (40, 0, -30)), (0.9, (45, 0, -35)))
    grab.rotate("ThumbTip", (0, (0, 0, 0)), (0.6, (40, 0, 0)), (0.9, (45, 0, 0)))
    return [idle, grab]


FIGURES = {"Cat": cat, "Hand": hand}
