"""Shaders for the atlases: cloth, hair, skin, wood, metal, and the painted faces.
A shader is a function (s, t) -> (r, g, b) over one atlas cell, s and t in 0..1."""

import math

from noise import fbm, hash01, hex_colour, mix, scale, smoothstep, value_noise


def plain(colour, grain=0.04, seed=1):
    c = hex_colour(colour) if isinstance(colour, str) else colour

    def shade(s, t):
        return scale(c, 1.0 - grain + 2 * grain * fbm(s * 8, t * 8, seed))

    return shade


def cloth(colour, weave=0.08, seed=3, stripes=None, stripe_every=0.125, stripe_width=0.35):
    """Woven cloth: a fine cross-hatch, soft mottling, and optional stripes across t."""
    c = hex_colour(colour)
    sc = hex_colour(stripes) if stripes else None

    def shade(s, t):
        base = c
        if sc is not None and (t / stripe_every) % 1.0 < stripe_width:
            base = sc
        hatch = 0.5 + 0.25 * math.sin(s * 190) + 0.25 * math.sin(t * 190)
        mottle = fbm(s * 5, t * 5, seed)
        return scale(base, 0.86 + weave * hatch + 0.16 * mottle)

    return shade


def knit(colour, seed=5):
    """A ribbed jumper: soft vertical ribs with a fine stitch along them."""
    c = hex_colour(colour)

    def shade(s, t):
        rib = 0.5 + 0.5 * math.sin(s * 2 * math.pi * 20)
        stitch = 0.5 + 0.5 * math.sin(t * 2 * math.pi * 40)
        return scale(c, 0.84 + 0.12 * rib + 0.04 * stitch * rib + 0.1 * fbm(s * 5, t * 5, seed))

    return shade


def hair(colour, seed=7, streak=60.0):
    """Hair: strands running along t, lighter and darker locks."""
    c = hex_colour(colour)

    def shade(s, t):
        strands = value_noise(s * streak, t * 3, seed)
        locks = fbm(s * 6, t * 1.5, seed + 3)
        return scale(c, 0.7 + 0.35 * strands + 0.25 * locks)

    return shade


def fur(colour, seed=11, belly=None):
    c = hex_colour(colour)
    bc = hex_colour(belly) if belly else None

    def shade(s, t):
        base = c
        if bc is not None:
            # The front of a part (s near 0.5) underneath is pale: a cat's chest and belly.
            base = mix(c, bc, smoothstep(0.16, 0.06, abs(s - 0.5)))
        tufts = value_noise(s * 80, t * 24, seed)
        return scale(base, 0.75 + 0.35 * tufts + 0.12 * fbm(s * 4, t * 4, seed + 1))

    return shade


def wood(colour, seed=13, rings=14.0, planks=0):
    """Wood grain along s; planks > 0 adds that many board seams across t."""
    c = hex_colour(colour)

    def shade(s, t):
        warp = fbm(s * 2, t * 6, seed) * 2.5
        grain = 0.5 + 0.5 * math.sin((t + warp * 0.08) * rings * math.pi * 2)
        k = 0.8 + 0.18 * grain + 0.1 * value_noise(s * 40, t * 4, seed + 2)
        if planks:
            edge = abs(((t * planks) % 1.0) - 0.5)
            k *= 0.55 + 0.45 * smoothstep(0.5, 0.46, edge)
        return scale(c, k)

    return shade


def metal(colour, seed=17):
    c = hex_colour(colour)

    def shade(s, t):
        return scale(c, 0.8 + 0.3 * value_noise(s * 3, t * 60, seed))

    return shade


def paper(colour="#E8E0C8", lines=None, seed=19, ink="#2A2A3A", title=False, scrawl=False):
    """A sheet: fibres, faint stains, and optional handwritten lines (`lines` of them)."""
    c = hex_colour(colour)
    ic = hex_colour(ink)

    def shade(s, t):
        k = 0.9 + 0.1 * fbm(s * 10, t * 10, seed) - 0.12 * smoothstep(0.55, 0.95, fbm(s * 2, t * 2, seed + 4))
        col = scale(c, k)
        if lines:
            top = 0.28 if title else 0.12
            if title and 0.1 < t < 0.17 and 0.3 < s < 0.7:
                wob = value_noise(s * 30, t * 10, seed + 9)
                if wob > 0.45:
                    return mix(col, ic, 0.9)
            row = (t - top) * lines / (0.92 - top)
            if 0 <= row < lines and 0.1 < s < (0.9 if int(row) < lines - 1 else 0.55):
                frac = row % 1.0
                wig = 0.12 * math.sin(s * 40 + int(row) * 3)
                if abs(frac - 0.5 + wig) < 0.09 and value_noise(s * 55, row * 7, seed + 2) > 0.32:
                    return mix(col, ic, 0.85)
        if scrawl:
            # A circle of symbols drawn round the middle of the spell sheet.
            dx, dy = s - 0.5, t - 0.6
            r = math.sqrt(dx * dx + dy * dy)
            if abs(r - 0.22) < 0.012 or abs(r - 0.17) < 0.008:
                return mix(col, hex_colour("#6A1410"), 0.9)
            ang = math.atan2(dy, dx)
            if 0.17 < r < 0.22 and math.sin(ang * 9) > 0.93:
                return mix(col, hex_colour("#6A1410"), 0.9)
        return col

    return shade


def head_warp(a):
    """How u follows the angle round a head: the front half gets twice the texels of the back,
    so the painted eyes and mouth stay sharp. Inverse of face_angle."""
    x = a / math.pi
    g = math.copysign(1 - (1 - abs(x)) ** 2, x)
    return 0.5 + 0.5 * g


def face_angle(s):
    """Degrees from the front for texture coordinate s of a head cell (inverse of head_warp)."""
    g = 2 * s - 1
    x = math.copysign(1 - math.sqrt(max(0.0, 1 - abs(g))), g)
    return math.degrees(x * math.pi)


def ellipse(dx, dy, rx, ry):
    return (dx / rx) ** 2 + (dy / ry) ** 2


class Face:
    """The look of a painted face. Heights are fractions of the head from chin (0) to crown
    (1); widths are degrees round the head from the front."""

    def __init__(self, skin, hair=None, hairline=0.74, back_hair=0.3, eyes="painted", iris="#4A6A8A",
                 eye_height=0.5, eye_apart=21.0, eye_size=(6.5, 0.05), brows=True, mouth="closed",
                 mouth_height=0.27, mouth_width=13.0, lips="#A85A5A", blush=0.0, freckles=False,
                 stubble=False, seed=23, fringe=0.0, pale_eyes=False):
        self.__dict__.update(locals())
        del self.__dict__["self"]


def face_shader(face):
    skin = hex_colour(face.skin)
    hair_c = hex_colour(face.hair) if face.hair else None
    iris = hex_colour(face.iris)
    lips = hex_colour(face.lips)
    dark = (0.06, 0.04, 0.04)
    white = (0.93, 0.92, 0.88)

    def shade(s, t):
        a = face_angle(s)
        aa = abs(a)
        n = fbm(s * 12, t * 12, face.seed)
        col = scale(skin, 0.94 + 0.1 * n)
        # Soft shading under the brow ridge, beside the nose and under the chin.
        col = scale(col, 1.0 - 0.12 * smoothstep(0.12, 0.0, t) - 0.05 * smoothstep(60, 110, aa))
        if face.blush:
            d = ellipse(aa - 24, t - 0.38, 10, 0.07)
            col = mix(col, hex_colour("#D0706A"), face.blush * smoothstep(1.0, 0.0, d))
        if face.freckles and ellipse(aa - 20, t - 0.41, 14, 0.06) < 1 and hash01(int(s * 90), int(t * 90), 5) > 0.9:
            col = scale(col, 0.8)
        if face.stubble and t < 0.34 and aa < 55 and not ellipse(a, t - face.mouth_height, face.mouth_width, 0.03) < 1:
            col = mix(col, (0.25, 0.2, 0.18), 0.25 * smoothstep(0.34, 0.2, t) * value_noise(s * 120, t * 120, 3))
        # The nose: a shadow line down one side and under its tip.
        if aa < 7 and 0.36 < t < 0.48:
            col = scale(col, 1.0 - 0.12 * smoothstep(7, 2, aa) * (1 if a > 0 else 0.4))
        if ellipse(a, t - 0.35, 6, 0.018) < 1:
            col = scale(col, 0.82)
        col = _eyes(face, a, aa, t, col, iris, dark, white)
        col = _mouth(face, a, aa, t, col, lips, dark)
        if hair_c is not None:
            line = face.hairline - face.fringe * smoothstep(40, 0, aa)
            # The hairline sweeps down round the temples to the nape.
            edge = line - (line - face.back_hair) * smoothstep(50, 150, aa)
            if t > edge:
                strands = value_noise(s * 90, t * 5, face.seed + 1)
                col = scale(hair_c, 0.72 + 0.3 * strands + 0.15 * fbm(s * 5, t * 3, face.seed))
        return col

    return shade


def _eyes(face, a, aa, t, col, iris, dark, white):
    ex, ey = face.eye_size
    d = ellipse(aa - face.eye_apart, t - face.eye_height, ex, ey)
    if face.brows and face.eyes not in ("hollow",):
        bd = ellipse(aa - face.eye_apart - 1, t - face.eye_height - ey * 2.1, ex * 1.2, ey * 0.28)
        if bd < 1:
            col = mix(col, scale(hex_colour(face.hair or "#3A2A20"), 0.7), 0.85)
    if face.eyes == "painted":
        if d < 1:
            col = white
            di = ellipse(aa - face.eye_apart, t - face.eye_height, ex * 0.55, ey * 0.95)
            if di < 1:
                col = scale(iris, 0.8 + 0.3 * (1 - di))
            if ellipse(aa - face.eye_apart, t - face.eye_height, ex * 0.25, ey * 0.45) < 1:
                col = dark
            if ellipse(aa - face.eye_apart + ex * 0.2, t - face.eye_height - ey * 0.3, ex * 0.1, ey * 0.18) < 1:
                col = white
        elif d < 1.5:
            # Lashes and lids: a dark line along the top of each eye.
            if t > face.eye_height:
                col = mix(col, dark, 0.7)
    elif face.eyes == "doll":
        # Big glossy black eyes with a painted highlight, lashes flicked outward.
        if d < 1:
            col = (0.03, 0.03, 0.05)
            if ellipse(aa - face.eye_apart + ex * 0.3, t - face.eye_height - ey * 0.35, ex * 0.22, ey * 0.25) < 1:
                col = (0.95, 0.95, 0.95)
        elif d < 1.6 and t > face.eye_height + ey * 0.5:
            if math.sin(aa * 1.6) > 0.3:
                col = dark
    elif face.eyes == "hollow":
        # Holes where eyes should be, with the faintest glint far inside.
        if d < 1:
            col = mix((0.0, 0.0, 0.0), (0.45, 0.5, 0.3), 0.5 * smoothstep(0.08, 0.0, d))
        elif d < 2.2:
            col = scale(col, 0.45 + 0.25 * (d - 1))
    elif face.eyes == "cat":
        if d < 1:
            col = hex_colour("#C8E040")
            col = scale(col, 0.75 + 0.35 * (1 - d))
            if abs(aa - face.eye_apart) < ex * 0.13:
                col = dark
        elif d < 1.35:
            col = dark
    return col


def _mouth(face, a, aa, t, col, lips, dark):
    mh, mw = face.mouth_height, face.mouth_width
    if face.mouth == "closed":
        curve = mh + 0.008 * (a / mw) ** 2
        if aa < mw and abs(t - curve) < 0.008:
            col = mix(col, scale(lips, 0.6), 0.9)
        elif aa < mw * 0.8 and curve - 0.03 < t < curve:
            col = mix(col, lips, 0.55)
    elif face.mouth == "smile":
        # The doll's painted smile: a red crescent that reaches too far up the cheeks.
        curve = mh + 0.09 * (a / mw) ** 2
        thick = 0.02 * (1 - 0.6 * (aa / mw) ** 2)
        if aa < mw and abs(t - curve) < max(thick, 0.004):
            col = hex_colour("#A8101C")
            if abs(t - curve) < thick * 0.35 and aa < mw * 0.7:
                col = hex_colour("#3A0408")
    elif face.mouth == "grin":
        # Too many teeth in a mouth that is too wide.
        curve = mh + 0.05 * (a / mw) ** 2
        if aa < mw and abs(t - curve) < 0.03 * (1 - (aa / mw) ** 2) + 0.004:
            col = (0.04, 0.0, 0.0)
            if abs(t - curve) < 0.014 and math.sin(a * 1.4) > -0.2:
                col = (0.82, 0.8, 0.66)
    elif face.mouth == "cat":
        # The cat's nose and its little mouth.
        if ellipse(a, t - (mh + 0.09), 5, 0.03) < 1 and t > mh + 0.075:
            col = hex_colour("#C07080")
        if aa < 6 and abs(t - (mh - 0.005 * math.cos(aa))) < 0.006:
            col = dark
        if aa < 1.0 and mh < t < mh + 0.08:
            col = dark
    elif face.mouth == "stern":
        if aa < mw and abs(t - (mh - 0.006 * (a / mw) ** 2)) < 0.007:
            col = mix(col, scale(lips, 0.5), 0.9)
    return col
