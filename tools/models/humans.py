"""People: the mother, the father, the boy, the kid, the officer, the doll and Vexmoor are
one body plan with their own proportions, clothes, hair and painted faces.

A figure faces +Z with its left side towards +X, feet on y = 0, in metres. Joint names
follow the figures' scene templates, so the animation states the chapters already author
(Model/Torso/RightArm, Model/Hips/LeftLeg/LeftKnee, ...) drive the same bones."""

import math

from atlas import Atlas
from mesh import Mesh, Ring, bone_blend, ellipsoid, loft, revolve, tube
from noise import smoothstep
from rig import Clip, Skeleton, cycle
from textures import cloth, face_shader, hair, head_warp, knit, plain

SIDES = ("l", "r")
FALLBACK = {"hips": "root", "torso": "root", "neck": "torso", "head": "neck", "leg": "hips", "knee": "leg",
            "foot": "knee", "arm": "torso", "elbow": "arm", "hand": "elbow"}


class Build:
    """Proportions (world heights and half-widths in metres) and looks of one person."""

    def __init__(self, **kw):
        d = dict(hip=0.9, leg_x=0.1, knee=0.48, ankle=0.08, waist=1.02, chest=1.3, shoulder=1.46, shoulder_x=0.2,
                 elbow=1.14, wrist=0.86, neck=1.5, head_base=1.56, head_h=0.25, head_w=0.095, head_d=0.11,
                 hip_w=0.17, hip_d=0.12, waist_w=0.14, waist_d=0.1, chest_w=0.17, chest_d=0.11, thigh=0.075,
                 calf=0.055, ankle_r=0.04, upper_arm=0.045, fore_arm=0.037, hand=0.045, foot_len=0.25,
                 neck_r=0.045, skirt=None, coat=None, sleeves="long", trousers=True, hair_style="short",
                 colours={}, face=None, names={}, parents={}, arm_out=8.0, bare_feet=False, cap=False,
                 segs=14, stoop=0.0, belly=0.0, chest_shape=0.0, joint_at={}, hem=0.06, fingers=0.0, size=1.0)
        d.update(kw)
        self.__dict__.update(d)

    def joint_name(self, role, side=None):
        key = role if side is None else side + "_" + role
        return self.names.get(key)


def resolve(build, role, side=None):
    """The nearest joint that exists for a role, following the body's fallback chain."""
    while role is not None:
        name = build.joint_name(role, side if role in ("leg", "knee", "foot", "arm", "elbow", "hand") else None)
        if name:
            return name
        role = FALLBACK.get(role)
    raise ValueError("no joint for role")


def joint_positions(b):
    out = {"root": (0.0, 0.0, 0.0), "hips": (0.0, b.hip, 0.0), "torso": (0.0, b.waist, 0.0),
           "neck": (0.0, b.neck, b.stoop * 0.5), "head": (0.0, b.head_base, b.stoop * 0.5)}
    sin_out = math.sin(math.radians(b.arm_out))
    upper = b.shoulder - b.elbow
    fore = b.elbow - b.wrist
    for sgn, side in ((1, "l"), (-1, "r")):
        out[side + "_leg"] = (sgn * b.leg_x, b.hip, 0.0)
        out[side + "_knee"] = (sgn * b.leg_x * 0.95, b.knee, 0.01)
        out[side + "_foot"] = (sgn * b.leg_x * 0.92, b.ankle, 0.0)
        out[side + "_arm"] = (sgn * b.shoulder_x, b.shoulder, 0.0)
        out[side + "_elbow"] = (sgn * (b.shoulder_x + upper * sin_out), b.elbow, -0.01)
        out[side + "_hand"] = (sgn * (b.shoulder_x + (upper + fore) * sin_out), b.wrist, 0.01)
    out.update(b.joint_at)
    return out


def skeleton_of(b):
    pos = joint_positions(b)
    sk = Skeleton()
    order = ["root", "hips", "l_leg", "l_knee", "l_foot", "r_leg", "r_knee", "r_foot", "torso", "neck", "head",
             "l_arm", "l_elbow", "l_hand", "r_arm", "r_elbow", "r_hand"]
    for role in order:
        name = b.names.get(role)
        if not name:
            continue
        parent_role = b.parents.get(role)
        sk.joint(name, b.names.get(parent_role) if parent_role else None, pos[role])
    return sk


def paint_atlas(b):
    atlas = Atlas(256, 256)
    col = b.colours
    cells = {"face": atlas.cell(0, 0, 256, 128, face_shader(b.face))}
    slots = [("top", col.get("top_shader") or cloth(col.get("top", "#6A6A6A"), seed=31)),
             ("bottom", col.get("bottom_shader") or cloth(col.get("bottom", "#2C2C38"), seed=37)),
             ("skin", plain(b.face.skin, 0.05, 41)),
             ("hair", hair(b.face.hair or "#302018", seed=43)),
             ("shoes", plain(col.get("shoes", "#1C1612"), 0.1, 47)),
             ("extra", col.get("extra_shader") or cloth(col.get("extra", "#C9B27A"), seed=53)),
             ("coat", col.get("coat_shader") or cloth(col.get("coat", "#303030"), seed=59)),
             ("accent", plain(col.get("accent", "#B0A070"), 0.08, 61))]
    for i, (name, shader) in enumerate(slots):
        cells[name] = atlas.cell((i % 4) * 64, 128 + (i // 4) * 64, 64, 64, shader)
    return atlas, cells


def build_person(b):
    sk = skeleton_of(b)
    pos = joint_positions(b)
    atlas, cells = paint_atlas(b)
    J = lambda role, side=None: sk[resolve(b, role, side)]
    mesh = Mesh(skinned=True)
    segs = b.segs

    # Each leg and arm, left (+x) then right; the joint positions already mirror them.
    for side, sgn in (("l", 1), ("r", -1)):
        part = Mesh(skinned=True)
        hip_p, knee_p, foot_p = pos[side + "_leg"], pos[side + "_knee"], pos[side + "_foot"]
        hips_j, leg_j, knee_j, foot_j = J("hips"), J("leg", side), J("knee", side), J("foot", side)
        leg_cell = cells["bottom"] if b.trousers else cells["skin"]

        def thigh_w(t):
            top = 0.5 * smoothstep(0.25, 0.0, t)
            (pj, pw), (cj, cw) = bone_blend(leg_j, knee_j, t)
            return ((hips_j, top), (pj, pw * (1 - top)), (cj, cw * (1 - top)))

        part.extend(tube(hip_p, knee_p, (b.thigh, b.thigh * 1.05), (b.calf * 1.1, b.calf * 1.15), segs, leg_cell,
                         thigh_w, rings=5, round_start=0.3, round_end=0.5))

        def shin_w(t):
            back = 0.5 * smoothstep(0.3, 0.0, t)
            return ((leg_j, back), (knee_j, 1 - back - 0.4 * smoothstep(0.8, 1.0, t)),
                    (foot_j, 0.4 * smoothstep(0.8, 1.0, t)))

        shin_cell = leg_cell if (b.trousers or b.coat) else cells["skin"]
        part.extend(tube(knee_p, foot_p, (b.calf * 1.1, b.calf * 1.15), (b.ankle_r, b.ankle_r), segs, shin_cell,
                         shin_w, rings=5, bulge=lambda t: 1.0 + 0.12 * math.sin(min(t * 2.2, 1.0) * math.pi)))
        foot_cell = cells["skin"] if b.bare_feet else cells["shoes"]
        fl = b.foot_len
        part.extend(ellipsoid((foot_p[0], b.ankle * 0.45, foot_p[2] + fl * 0.28), (b.ankle_r * 1.25, b.ankle * 0.62,
                              fl * 0.52), 10, 8, foot_cell, ((foot_j, 1.0),), axis=(0, 1, 0), squash=0.8))

        # The arm: sleeve, forearm, hand with a thumb.
        sh, el, wr = pos[side + "_arm"], pos[side + "_elbow"], pos[side + "_hand"]
        torso_j, arm_j, elbow_j, hand_j = J("torso"), J("arm", side), J("elbow", side), J("hand", side)

        def upper_w(t):
            top = 0.45 * smoothstep(0.3, 0.0, t)
            (pj, pw), (cj, cw) = bone_blend(arm_j, elbow_j, t)
            return ((torso_j, top), (pj, pw * (1 - top)), (cj, cw * (1 - top)))

        sleeve_cell = cells["coat"] if b.coat else cells["top"]
        part.extend(tube(sh, el, (b.upper_arm * 1.15, b.upper_arm * 1.2), (b.fore_arm * 1.1, b.fore_arm * 1.1), segs - 2,
                         sleeve_cell if b.sleeves != "none" else cells["skin"], upper_w, rings=4, round_start=0.35))

        def fore_w(t):
            back = 0.5 * smoothstep(0.3, 0.0, t)
            w = 0.5 * smoothstep(0.75, 1.0, t)
            return ((arm_j, back), (elbow_j, 1 - back - w), (hand_j, w))

        fore_cell = sleeve_cell if b.sleeves == "long" else cells["skin"]
        part.extend(tube(el, wr, (b.fore_arm * 1.1, b.fore_arm * 1.1), (b.fore_arm * 0.8, b.fore_arm * 0.7), segs - 2,
                         fore_cell, fore_w, rings=4))
        if b.sleeves == "long":
            # A cuff a touch wider than the sleeve, so the hand comes out of cloth.
            cuff_at = tuple(w + (e - w) * 0.08 for w, e in zip(wr, el))
            part.extend(tube(cuff_at, wr, (b.fore_arm * 0.95, b.fore_arm * 0.9), (b.fore_arm * 0.95, b.fore_arm * 0.9),
                             segs - 2, fore_cell, lambda t: ((hand_j, 0.3), (elbow_j, 0.7)), rings=1, round_start=0.1,
                             round_end=0.1))
        h = b.hand
        dirv = tuple((w - e) for w, e in zip(wr, el))
        length = math.sqrt(sum(v * v for v in dirv))
        dn = tuple(v / length for v in dirv)
        palm_c = tuple(w + d * h * 1.0 for w, d in zip(wr, dn))
        part.extend(ellipsoid(palm_c, (h * 0.45, h * 1.15, h * 0.8), 10, 8, cells["skin"], ((hand_j, 1.0),),
                              axis=dn, front=(0, 0, 1)))
        if b.fingers:
            # Long separate fingers hanging from the palm, a little spread.
            for k, spread in enumerate((-1.5, -0.5, 0.5, 1.5)):
                root = (palm_c[0] + dn[0] * h, palm_c[1] + dn[1] * h * 0.9, palm_c[2] + spread * h * 0.28)
                tip = (root[0] + sgn * 0.01 * spread, root[1] - b.fingers * (1 - 0.12 * abs(spread)),
                       root[2] + spread * 0.012 + 0.02)
                part.extend(tube(root, tip, (h * 0.12, h * 0.12), (h * 0.06, h * 0.06), 6, cells["skin"],
                                 lambda t: ((hand_j, 1.0),), rings=2, round_start=0.5, round_end=0.8))
        thumb_c = (palm_c[0] - sgn * 0.0, palm_c[1] + h * 0.1, palm_c[2] + h * 0.75)
        part.extend(ellipsoid(thumb_c, (h * 0.22, h * 0.55, h * 0.22), 8, 6, cells["skin"], ((hand_j, 1.0),),
                              axis=(0.0, -0.85, 0.5)))
        mesh.extend(part)

    _trunk(b, mesh, cells, J, pos)
    _head(b, mesh, cells, J, pos)
    if b.size != 1.0:
        # The same figure made smaller or larger, joints and all.
        mesh.positions = [tuple(v * b.size for v in p) for p in mesh.positions]
        sk.world = [tuple(v * b.size for v in p) for p in sk.world]
    return sk, mesh, atlas


def _trunk(b, mesh, cells, J, pos):
    root_j, hips_j, torso_j, neck_j, head_j = J("root"), J("hips"), J("torso"), J("neck"), J("head")
    segs = b.segs + 6
    crotch = b.hip - 0.045
    # Trousers or skirt top: the pelvis, from the crotch to just above the waist.
    pelvis = [(crotch - b.hip, b.hip_w * 0.45, b.hip_d * 0.55), (crotch - b.hip + 0.03, b.hip_w * 0.85, b.hip_d * 0.85),
              (0.0, b.hip_w * 0.95, b.hip_d * 0.95), (b.waist - b.hip, b.waist_w * 1.0, b.waist_d * 1.0),
              (b.waist - b.hip + 0.03, b.waist_w, b.waist_d)]
    lower = cells["bottom"]
    mesh.extend(revolve((0.0, b.hip, 0.0), (0, 1, 0), pelvis, segs, lower,
                        lambda h: ((hips_j, 1.0 - 0.5 * smoothstep(0.0, b.waist - b.hip + 0.03, h)),
                                   (torso_j, 0.5 * smoothstep(0.0, b.waist - b.hip + 0.03, h))),
                        cap_end=False, squareness=0.15))
    # The upper body: a shirt that hangs a little over the waistband, out to the shoulders.
    sh_w = b.shoulder_x + b.upper_arm * 0.6
    hem = b.waist - b.hem
    hem_w = b.waist_w + (b.hip_w * 0.98 - b.waist_w) * min(1.0, b.hem / max(b.waist - b.hip, 0.01))
    hem_d = b.waist_d + (b.hip_d * 0.98 - b.waist_d) * min(1.0, b.hem / max(b.waist - b.hip, 0.01))
    top_rows = [(hem, hem_w * 1.06, hem_d * 1.08, 0.0),
                (b.waist + 0.03, b.waist_w * 1.06, b.waist_d * 1.06 + b.belly * 0.6, b.belly * 0.3),
                ((b.waist + b.chest) / 2, (b.waist_w + b.chest_w) / 2, (b.waist_d + b.chest_d) / 2 + b.belly, b.belly * 0.5),
                (b.chest, b.chest_w, b.chest_d + b.chest_shape, 0.0),
                (b.shoulder - 0.03, sh_w, b.chest_d * 0.92, b.stoop * 0.3),
                (b.shoulder + 0.015, sh_w * 0.78, b.chest_d * 0.8, b.stoop * 0.4),
                (b.neck - 0.01, b.neck_r * 1.5, b.neck_r * 1.4, b.stoop * 0.45)]
    profile = [(h - b.waist, w, d, s) for h, w, d, s in top_rows]
    top_cell = cells["coat"] if b.coat else cells["top"]

    def torso_w(h):
        y = h + b.waist
        low = 0.5 * smoothstep(b.waist + 0.05, b.waist - 0.05, y)
        high = 0.35 * smoothstep(b.shoulder, b.neck, y)
        return ((hips_j, low), (torso_j, 1 - low - high), (neck_j, high))

    mesh.extend(revolve((0.0, b.waist, 0.0), (0, 1, 0), profile, segs, top_cell, torso_w, squareness=0.25))
    if b.skirt:
        # A skirt flaring from the waist; it follows the hips and leans a little with each thigh.
        top, bottom, flare = b.waist, b.skirt, b.hip_w * 1.5
        rows = [(top - b.hip + 0.02, b.waist_w * 1.06, b.waist_d * 1.06), (0.0, b.hip_w * 1.08, b.hip_d * 1.1),
                ((bottom - b.hip) * 0.5, flare * 0.85, b.hip_d * 1.35), (bottom - b.hip, flare, b.hip_d * 1.5)]
        rows = sorted(rows)
        mesh.extend(revolve((0.0, b.hip, 0.0), (0, 1, 0), rows, segs, cells["extra"] if b.coat is None else cells["coat"],
                            lambda h: ((hips_j, 1.0),), cap_start=False, cap_end=False, squareness=0.1))
        _double_side_hem(mesh, b, rows, segs, cells, hips_j)
    if b.coat:
        # A long coat: its tails hang from the waist to the coat's hem.
        bottom = b.coat
        rows = [(bottom - b.waist, b.hip_w * 1.45, b.hip_d * 1.6), ((bottom - b.waist) * 0.45, b.hip_w * 1.25, b.hip_d * 1.35),
                (0.02, b.waist_w * 1.12, b.waist_d * 1.15)]
        rows = sorted(rows)
        mesh.extend(revolve((0.0, b.waist, 0.0), (0, 1, 0), rows, segs, cells["coat"],
                            lambda h: ((hips_j, 0.8), (torso_j, 0.2)), cap_start=False, cap_end=False, squareness=0.1))
        _double_side_hem(mesh, b, [(h + b.waist - b.hip, w, d) for h, w, d in rows], segs, cells, hips_j)
    # Neck.
    head_p = pos["head"]
    mesh.extend(tube((0.0, b.neck - 0.03, head_p[2]), (0.0, b.head_base + 0.04, head_p[2] + 0.01),
                     (b.neck_r, b.neck_r), (b.neck_r * 0.95, b.neck_r), 10, cells["skin"],
                     lambda t: ((neck_j, 1 - t), (head_j, t)), rings=2, round_start=0.0, round_end=0.0))


def _double_side_hem(mesh, b, rows, segs, cells, hips_j):
    """An inner lining for a skirt or coat, so looking up under its hem shows cloth, not nothing."""
    rings = [Ring((0.0, b.hip + h, 0.0), w * 0.97, d * 0.97, ((hips_j, 1.0),)) for h, w, d in rows]
    lining = loft(rings, segs, cells["coat"] if b.coat else cells["extra"], cap_start=False, cap_end=False)
    lining.indices = [lining.indices[i + k] for i in range(0, len(lining.indices), 3) for k in (0, 2, 1)]
    lining.normals = [(-n[0], -n[1], -n[2]) for n in lining.normals]
    mesh.extend(lining)


def head_profile(b, rings=13):
    """Heights from chin to crown, evenly spaced so the face texture's t is the height."""
    out = []
    for i in range(rings):
        t = i / (rings - 1)
        # An egg: narrow chin, full cheeks, rounder skull; the jaw sits forward of the skull.
        width = math.sin(math.pi * (0.08 + 0.92 * t) ** 0.85) ** 0.7 * (0.8 + 0.2 * smoothstep(0.1, 0.6, t))
        depth = math.sin(math.pi * (0.05 + 0.95 * t) ** 0.9) ** 0.7
        shift = 0.018 * (1 - t) - 0.012 * smoothstep(0.5, 1.0, t)
        k = 0.0 if i == rings - 1 else 1.0
        out.append((t * b.head_h, b.head_w * width * k, b.head_d * depth * k, shift))
    out[0] = (0.0, b.head_w * 0.25, b.head_d * 0.25, 0.018)
    return out


def _head(b, mesh, cells, J, pos):
    head_j = J("head")
    base = (0.0, b.head_base - 0.02, pos["head"][2])
    mesh.extend(revolve(base, (0, 1, 0), head_profile(b), 22, cells["face"], lambda h: ((head_j, 1.0),),
                        around=head_warp, cap_start=True))
    hy = base[1]
    # Ears.
    for sgn in (1, -1):
        mesh.extend(ellipsoid((sgn * b.head_w * 0.98, hy + b.head_h * 0.47, base[2] - 0.005),
                              (0.012, b.head_h * 0.12, b.head_d * 0.22), 8, 5, cells["skin"], ((head_j, 1.0),)))
    style = b.hair_style
    hc = cells["hair"]
    if style in ("short", "long", "bob", "messy"):
        # A cap of hair over the crown and the back of the skull, clear of the face.
        cap_c = (0.0, hy + b.head_h * 0.66, base[2] - b.head_d * 0.12)
        mesh.extend(ellipsoid(cap_c, (b.head_w * 1.1, b.head_h * 0.42, b.head_d * 1.0), 16, 8, hc, ((head_j, 1.0),),
                              squash=0.2))
        if style == "messy":
            # A few tufts sticking up: he has just got out of bed.
            for dx, dz, tilt in ((0.025, 0.03, 0.4), (-0.03, 0.01, -0.5), (0.0, -0.04, 0.1)):
                mesh.extend(ellipsoid((dx, hy + b.head_h * 0.98, base[2] + dz), (0.018, 0.03, 0.026), 6, 4, hc,
                                      ((head_j, 1.0),), axis=(tilt, 1.0, 0.3)))
    if style == "long":
        # Hair falling down the back to the shoulder blades, swaying with the head and body.
        neck_j = J("neck")
        torso_j = J("torso")
        rows = [(b.head_h * 0.95, b.head_w * 0.7, b.head_d * 0.5), (b.head_h * 0.6, b.head_w * 1.12, b.head_d * 0.7),
                (b.head_h * 0.2, b.head_w * 1.12, b.head_d * 0.55), (-b.head_h * 0.3, b.head_w * 1.15, b.head_d * 0.32),
                (-b.head_h * 0.55, b.head_w * 0.9, b.head_d * 0.2)]
        rows = sorted(rows)

        def fall(h):
            low = smoothstep(b.head_h * 0.2, -b.head_h * 0.5, h)
            return ((head_j, 1 - low), (torso_j if torso_j != neck_j else neck_j, low))

        mesh.extend(revolve((0.0, hy, base[2] - b.head_d * 0.45), (0, 1, 0), rows, 14, hc, fall))
    if style == "bob":
        rows = [(b.head_h * 0.25, b.head_w * 1.18, b.head_d * 0.95), (b.head_h * 0.55, b.head_w * 1.15, b.head_d * 1.02),
                (b.head_h * 0.85, b.head_w * 0.8, b.head_d * 0.7)]
        mesh.extend(revolve((0.0, hy, base[2] - b.head_d * 0.2), (0, 1, 0), rows, 16, hc, lambda h: ((head_j, 1.0),),
                            front=(0, 0, 1)))
    if b.cap:
        # The officer's peaked cap with its badge.
        cc = cells["coat"]
        top = hy + b.head_h * 0.78
        mesh.extend(revolve((0.0, top, base[2] - 0.01), (0, 1, 0),
                            [(0.0, b.head_w * 1.12, b.head_d * 1.08), (0.05, b.head_w * 1.15, b.head_d * 1.12),
                             (0.09, b.head_w * 1.3, b.head_d * 1.25), (0.1, b.head_w * 1.1, b.head_d * 1.05)],
                            16, cc, lambda h: ((head_j, 1.0),)))
        mesh.extend(ellipsoid((0.0, top + 0.005, base[2] + b.head_d * 0.9), (b.head_w * 0.9, 0.01, b.head_d * 0.45),
                              12, 3, cells["shoes"], ((head_j, 1.0),)))
        mesh.extend(ellipsoid((0.0, top + 0.05, base[2] + b.head_d * 1.14), (0.02, 0.022, 0.006), 8, 4,
                              cells["accent"], ((head_j, 1.0),)))


def humanoid_clips(b, sk, wave=True, walk_period=1.0, stride=24.0, extra=()):
    """idle, walk, talk and wave on whatever joints this body has."""
    have = set(sk.keys)
    n = lambda role, side=None: b.joint_name(role, side)

    def rot(clip, name, *keys):
        if name in have:
            clip.rotate(name, *keys)

    idle = Clip("idle", 3.0)
    rot(idle, n("torso"), *cycle(3.0, (1.0, 0, 0), (-1.0, 0, 0)))
    rot(idle, n("head"), *cycle(3.0, (0, 0, 0), (2, 5, 0), (0, 0, 0), (-1, -4, 0)))
    for side, sgn in (("l", 1), ("r", -1)):
        rot(idle, n("arm", side), *cycle(3.0, (0, 0, sgn * 2.0), (1, 0, sgn * 4.0)))
        rot(idle, n("elbow", side), *cycle(3.0, (-6, 0, 0), (-9, 0, 0)))
    if n("root") in have:
        idle.move(n("root"), *cycle(3.0, (0, 0, 0), (0, 0.006, 0)))

    walk = Clip("walk", walk_period)
    p = walk_period
    half = p / 2
    for side, phase in (("l", 0.0), ("r", half)):
        def at(t):
            return (t + phase) % p

        legs = sorted([(at(0), (-stride, 0, 0)), (at(half), (stride * 0.8, 0, 0))])
        legs = [(0.0, _interp_cycle(legs, 0.0, p))] + [k for k in legs if k[0] > 0] + [(p, _interp_cycle(legs, 0.0, p))]
        rot(walk, n("leg", side), *legs)
        knee = sorted([(at(0), (4, 0, 0)), (at(half * 0.55), (12, 0, 0)), (at(half), (6, 0, 0)),
                       (at(half * 1.45), (45, 0, 0))])
        knee = [(0.0, _interp_cycle(knee, 0.0, p))] + [k for k in knee if k[0] > 0] + [(p, _interp_cycle(knee, 0.0, p))]
        rot(walk, n("knee", side), *knee)
        foot = sorted([(at(0), (-12, 0, 0)), (at(half * 0.4), (0, 0, 0)), (at(half * 1.2), (18, 0, 0))])
        foot = [(0.0, _interp_cycle(foot, 0.0, p))] + [k for k in foot if k[0] > 0] + [(p, _interp_cycle(foot, 0.0, p))]
        rot(walk, n("foot", side), *foot)
        sgn = 1 if side == "l" else -1
        arm = sorted([(at(0), (stride * 0.7, 0, sgn * 3.0)), (at(half), (-stride * 0.7, 0, sgn * 3.0))])
        arm = [(0.0, _interp_cycle(arm, 0.0, p))] + [k for k in arm if k[0] > 0] + [(p, _interp_cycle(arm, 0.0, p))]
        rot(walk, n("arm", side), *arm)
        rot(walk, n("elbow", side), *cycle(p, (-12, 0, 0), (-22, 0, 0)))
    rot(walk, n("torso"), *cycle(p, (3, 4, 0), (3, -4, 0)))
    rot(walk, n("head"), *cycle(p, (0, -3, 0), (0, 3, 0)))
    if n("root") in have:
        walk.move(n("root"), *cycle(p, (0, 0, 0), (0, 0.025, 0), (0, 0, 0), (0, 0.025, 0)))

    talk = Clip("talk", 2.4)
    rot(talk, n("head"), (0, (0, 0, 0)), (0.4, (5, 3, 2)), (0.8, (-2, -2, 0)), (1.3, (4, 6, -2)), (1.8, (0, -3, 1)),
        (2.4, (0, 0, 0)))
    rot(talk, n("torso"), *cycle(2.4, (0, 0, 0), (2, 3, 0), (0, -2, 0)))
    rot(talk, n("arm", "r"), (0, (0, 0, -3)), (0.5, (-25, 0, -8)), (1.4, (-20, 5, -6)), (2.0, (-5, 0, -3)),
        (2.4, (0, 0, -3)))
    rot(talk, n("elbow", "r"), (0, (-8, 0, 0)), (0.5, (-55, -10, 0)), (1.0, (-40, 10, 0)), (1.4, (-55, -5, 0)),
        (2.0, (-15, 0, 0)), (2.4, (-8, 0, 0)))
    rot(talk, n("arm", "l"), *cycle(2.4, (0, 0, 3), (-6, 0, 5)))
    clips = [idle, walk, talk]
    if wave:
        # The arm goes up and out to the side, well clear of the head, and the forearm waves.
        wave_c = Clip("wave", 2.0)
        up = (-10, 0, -135)
        rot(wave_c, n("arm", "r"), (0, (0, 0, -3)), (0.35, up), (1.65, up), (2.0, (0, 0, -3)))
        rot(wave_c, n("elbow", "r"), (0, (0, 0, 0)), (0.35, (0, 0, -20)), (0.6, (0, 0, 15)), (0.85, (0, 0, -20)),
            (1.1, (0, 0, 15)), (1.35, (0, 0, -20)), (1.65, (0, 0, 0)), (2.0, (0, 0, 0)))
        rot(wave_c, n("head"), (0, (0, 0, 0)), (0.4, (0, -6, -4)), (1.6, (0, -6, -4)), (2.0, (0, 0, 0)))
        rot(wave_c, n("torso"), (0, (0, 0, 0)), (0.4, (0, 0, 3)), (1.6, (0, 0, 3)), (2.0, (0, 0, 0)))
        clips.append(wave_c)
    clips += list(extra)
    return clips


def _interp_cycle(keys, t, period):
    """The pose at time t of a looping key list whose times lie in [0, period)."""
    keys = sorted(keys)
    ext = [(k[0] - period, k[1]) for k in keys] + keys + [(k[0] + period, k[1]) for k in keys]
    for (t0, p0), (t1, p1) in zip(ext, ext[1:]):
        if t0 <= t <= t1:
            k = 0.0 if t1 == t0 else (t - t0) / (t1 - t0)
            k = k * k * (3 - 2 * k)
            return tuple(a + (b - a) * k for a, b in zip(p0, p1))
    return keys[0][1]
