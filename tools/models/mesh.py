"""Mesh building: lofted tubes and shells of revolution for bodies, bevelled boxes and
cylinders for props. A Mesh holds one primitive's vertex data; parts are built as small
meshes and appended. Every vertex carries up to four joint weights (empty for props)."""

import math

from noise import smoothstep


def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, k):
    return (a[0] * k, a[1] * k, a[2] * k)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    length = math.sqrt(dot(a, a))
    return (0.0, 1.0, 0.0) if length < 1e-12 else mul(a, 1.0 / length)


def lerp(a, b, t):
    return tuple(p + (q - p) * t for p, q in zip(a, b))


def rot_y(angle_deg):
    c, s = math.cos(math.radians(angle_deg)), math.sin(math.radians(angle_deg))
    return ((c, 0, s), (0, 1, 0), (-s, 0, c))


def rot_x(angle_deg):
    c, s = math.cos(math.radians(angle_deg)), math.sin(math.radians(angle_deg))
    return ((1, 0, 0), (0, c, -s), (0, s, c))


def rot_z(angle_deg):
    c, s = math.cos(math.radians(angle_deg)), math.sin(math.radians(angle_deg))
    return ((c, -s, 0), (s, c, 0), (0, 0, 1))


def apply(m, v):
    return (dot(m[0], v), dot(m[1], v), dot(m[2], v))


def matmul(a, b):
    return tuple(tuple(sum(a[i][k] * b[k][j] for k in range(3)) for j in range(3)) for i in range(3))


class Mesh:
    def __init__(self, skinned=False):
        self.skinned = skinned
        self.positions, self.normals, self.uvs = [], [], []
        self.joints, self.weights = [], []
        self.indices = []

    @property
    def triangles(self):
        return len(self.indices) // 3

    def vertex(self, p, n, uv, weights=()):
        self.positions.append(tuple(p))
        self.normals.append(norm(n))
        self.uvs.append(tuple(uv))
        if self.skinned:
            ws = sorted(weights, key=lambda jw: -jw[1])[:4]
            total = sum(w for _, w in ws) or 1.0
            ws = [(j, w / total) for j, w in ws]
            while len(ws) < 4:
                ws.append((0, 0.0))
            self.joints.append(tuple(j for j, _ in ws))
            self.weights.append(tuple(w for _, w in ws))
        return len(self.positions) - 1

    def extend(self, other, matrix=None, offset=(0.0, 0.0, 0.0)):
        base = len(self.positions)
        for i, p in enumerate(other.positions):
            n = other.normals[i]
            if matrix is not None:
                p, n = apply(matrix, p), apply(matrix, n)
            self.positions.append(add(p, offset))
            self.normals.append(norm(n))
            self.uvs.append(other.uvs[i])
            if self.skinned:
                self.joints.append(other.joints[i] if other.skinned else (0, 0, 0, 0))
                self.weights.append(other.weights[i] if other.skinned else (1.0, 0.0, 0.0, 0.0))
        self.indices += [base + i for i in other.indices]

    def mirrored_x(self):
        """The same part reflected across the figure's middle (x -> -x), winding kept outward."""
        out = Mesh(self.skinned)
        out.positions = [(-p[0], p[1], p[2]) for p in self.positions]
        out.normals = [(-n[0], n[1], n[2]) for n in self.normals]
        out.uvs = list(self.uvs)
        out.joints, out.weights = list(self.joints), list(self.weights)
        for i in range(0, len(self.indices), 3):
            a, b, c = self.indices[i:i + 3]
            out.indices += [a, c, b]
        return out

    def remap_joints(self, mapping):
        self.joints = [tuple(mapping.get(j, j) for j in js) for js in self.joints]
        return self


def cell_uv(cell, s, t):
    u0, v0, u1, v1 = cell
    return (u0 + (u1 - u0) * s, v0 + (v1 - v0) * t)


class Ring:
    """One cross-section of a loft: centre, half-widths along the side and front axes, and
    the joint weights its vertices carry."""

    def __init__(self, centre, side, front, weights=(), bulge=0.0):
        self.centre, self.side, self.front, self.weights, self.bulge = centre, side, front, weights, bulge


def loft(rings, segments, cell, front=(0.0, 0.0, 1.0), skinned=True, cap_start=True, cap_end=True,
         around=None, squareness=0.0):
    """A closed tube through the rings; u runs round it (0.5 facing `front`, the seam behind),
    v along it. `around(a)` may warp how u follows the angle (for faces); `squareness` pushes
    the section from an ellipse towards a rounded rectangle (for clothes and furniture)."""
    mesh = Mesh(skinned)
    n = len(rings)
    grid = []
    for i, ring in enumerate(rings):
        prev_c = rings[max(i - 1, 0)].centre
        next_c = rings[min(i + 1, n - 1)].centre
        tangent = norm(sub(next_c, prev_c))
        f = norm(sub(front, mul(tangent, dot(front, tangent))))
        s = cross(tangent, f)
        v = i / (n - 1)
        row = []
        for j in range(segments + 1):
            a = -math.pi + 2.0 * math.pi * j / segments
            ca, sa = math.cos(a), math.sin(a)
            if squareness > 0:
                k = 2.0 / (2.0 + squareness * 6.0)
                ca = math.copysign(abs(ca) ** k, ca)
                sa = math.copysign(abs(sa) ** k, sa)
            radial = add(mul(s, sa * ring.side), mul(f, ca * ring.front * (1.0 + ring.bulge * max(ca, 0.0))))
            p = add(ring.centre, radial)
            u = around(a) if around else 0.5 + a / (2.0 * math.pi)
            row.append(mesh.vertex(p, radial, cell_uv(cell, u, v), ring.weights))
        grid.append(row)
    tris = []
    for i in range(n - 1):
        for j in range(segments):
            a, b, c, d = grid[i][j], grid[i][j + 1], grid[i + 1][j + 1], grid[i + 1][j]
            tris += [(a, b, c), (a, c, d)]
    for end, ring_index, cap in ((0, 0, cap_start), (1, n - 1, cap_end)):
        if not cap:
            continue
        ring = rings[ring_index]
        other = rings[1 if end == 0 else n - 2].centre
        outward = norm(sub(ring.centre, other))
        if ring.side < 1e-6 and ring.front < 1e-6:
            continue
        pole = mesh.vertex(ring.centre, outward, cell_uv(cell, 0.5, 0.0 if end == 0 else 1.0), ring.weights)
        row = grid[ring_index]
        for j in range(segments):
            tris.append((pole, row[j + 1], row[j]) if end == 0 else (pole, row[j], row[j + 1]))
    _orient_and_add(mesh, tris, [r.centre for r in rings])
    _smooth_normals(mesh)
    return mesh


def _orient_and_add(mesh, tris, axis_points):
    """Adds the triangles wound counter-clockwise seen from outside: the winding is fixed
    for the whole part by comparing face normals with the direction away from the axis."""
    score = 0.0
    for a, b, c in tris:
        pa, pb, pc = mesh.positions[a], mesh.positions[b], mesh.positions[c]
        fn = cross(sub(pb, pa), sub(pc, pa))
        centroid = mul(add(add(pa, pb), pc), 1.0 / 3.0)
        nearest = min(axis_points, key=lambda q: dot(sub(centroid, q), sub(centroid, q)))
        score += dot(fn, sub(centroid, nearest))
    for a, b, c in tris:
        mesh.indices += [a, b, c] if score >= 0 else [a, c, b]


def _smooth_normals(mesh):
    """Area-weighted vertex normals; vertices at one position (the seam, the poles) share one."""
    acc = [(0.0, 0.0, 0.0)] * len(mesh.positions)
    for i in range(0, len(mesh.indices), 3):
        a, b, c = mesh.indices[i:i + 3]
        pa, pb, pc = mesh.positions[a], mesh.positions[b], mesh.positions[c]
        fn = cross(sub(pb, pa), sub(pc, pa))
        for v in (a, b, c):
            acc[v] = add(acc[v], fn)
    by_pos = {}
    for i, p in enumerate(mesh.positions):
        key = (round(p[0], 6), round(p[1], 6), round(p[2], 6))
        by_pos.setdefault(key, []).append(i)
    for group in by_pos.values():
        total = (0.0, 0.0, 0.0)
        for i in group:
            total = add(total, acc[i])
        for i in group:
            if dot(total, total) > 1e-20:
                mesh.normals[i] = norm(total)


def revolve(base, axis, profile, segments, cell, weights, front=(0.0, 0.0, 1.0), **kw):
    """A shell of revolution along `axis` from `base`; profile rows are (height, side, front
    [, forward shift]) and `weights(height)` gives each ring's joint weights."""
    axis = norm(axis)
    fdir = norm(sub(front, mul(axis, dot(front, axis))))
    rings = []
    for row in profile:
        h, rs, rf = row[0], row[1], row[2]
        shift = row[3] if len(row) > 3 else 0.0
        rings.append(Ring(add(add(base, mul(axis, h)), mul(fdir, shift)), rs, rf, weights(h)))
    return loft(rings, segments, cell, front=front, **kw)


def ellipsoid(centre, radii, segments, rings, cell, weights=(), axis=(0.0, 1.0, 0.0), front=(0.0, 0.0, 1.0),
              skinned=True, squash=0.0, **kw):
    """An ellipsoid with `radii` (side, along axis, front); squash flattens its underside."""
    rs, ra, rf = radii
    profile = []
    for i in range(rings + 1):
        th = math.pi * i / rings
        h = -math.cos(th) * ra
        if h < 0:
            h *= 1.0 - squash
        k = max(math.sin(th), 0.0)
        profile.append((h, rs * k, rf * k))
    base = centre
    return revolve(base, axis, profile, segments, cell, lambda h: weights, front=front, skinned=skinned, **kw)


def tube(start, end, radii_start, radii_end, segments, cell, weights_at, rings=6, front=(0.0, 0.0, 1.0),
         round_start=0.5, round_end=0.5, bulge=None, skinned=True):
    """A limb from start to end, tapering between two (side, front) radii, with rounded ends:
    round_* is how far (in radii) each end domes out. weights_at(t) gives weights, t in 0..1
    from start to end; bulge(t) multiplies the radius (muscles, cuffs)."""
    axis = sub(end, start)
    length = math.sqrt(dot(axis, axis))
    d = norm(axis)
    profile = []
    dome = 3
    r0 = max(radii_start)
    r1 = max(radii_end)
    for k in range(dome, 0, -1):
        th = (math.pi / 2) * k / dome
        profile.append((-math.sin(th) * r0 * round_start, math.cos(th), 0.0))
    for k in range(rings + 1):
        profile.append((length * k / rings, 1.0, k / rings))
    for k in range(1, dome + 1):
        th = (math.pi / 2) * k / dome
        profile.append((length + math.sin(th) * r1 * round_end, math.cos(th), 1.0))
    out = []
    for h, k, t in profile:
        t_clamped = min(max(h / length, 0.0), 1.0)
        rs = radii_start[0] + (radii_end[0] - radii_start[0]) * t_clamped
        rf = radii_start[1] + (radii_end[1] - radii_start[1]) * t_clamped
        b = bulge(t_clamped) if bulge else 1.0
        out.append(Ring(add(start, mul(d, h)), rs * k * b, rf * k * b, weights_at(t_clamped)))
    return loft(out, segments, cell, front=front if abs(dot(norm(front), d)) < 0.95 else (0.0, 1.0, 0.0),
                skinned=skinned)


def bone_blend(parent, child, t, start=0.7):
    """Weights along a limb that bends at its end: all `parent` until `start`, then easing
    half-way to `child` at the joint, where the next limb's own blend picks up."""
    w = 0.5 * smoothstep(start, 1.0, t)
    return ((parent, 1.0 - w), (child, w))


def box(centre, size, cell, skinned=False, weights=(), bevel=0.0, matrix=None):
    """A box of flat faces; bevel > 0 cuts its edges (a 45-degree chamfer of that width) so
    furniture catches light along its edges as made things do."""
    mesh = Mesh(skinned)
    hx, hy, hz = size[0] / 2, size[1] / 2, size[2] / 2
    faces = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
             ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]
    half = (hx, hy, hz)
    for n, u, v in faces:
        hn = sum(abs(n[i]) * half[i] for i in range(3))
        hu = sum(abs(u[i]) * half[i] for i in range(3)) - bevel
        hv = sum(abs(v[i]) * half[i] for i in range(3)) - bevel
        corners = [(-1, -1), (1, -1), (1, 1), (-1, 1)]
        ids = []
        for cu, cv in corners:
            p = add(add(mul(n, hn), mul(u, cu * hu)), mul(v, cv * hv))
            ids.append(mesh.vertex(p, n, cell_uv(cell, (cu + 1) / 2, 1 - (cv + 1) / 2), weights))
        mesh.indices += [ids[0], ids[1], ids[2], ids[0], ids[2], ids[3]]
    if bevel > 0:
        _bevel_edges(mesh, half, bevel, cell, weights)
    if matrix is not None:
        moved = Mesh(skinned)
        moved.extend(mesh, matrix)
        mesh = moved
    out = Mesh(skinned)
    out.extend(mesh, None, centre)
    return out


def _bevel_edges(mesh, half, b, cell, weights):
    hx, hy, hz = half
    # Twelve chamfer strips, each joining two faces' inset edges.
    for axis in range(3):
        o1, o2 = [i for i in range(3) if i != axis]
        for s1 in (-1, 1):
            for s2 in (-1, 1):
                n = [0.0, 0.0, 0.0]
                n[o1], n[o2] = s1, s2
                pts = []
                for along in (-1, 1):
                    for which in (0, 1):
                        p = [0.0, 0.0, 0.0]
                        p[axis] = along * (half[axis] - b)
                        p[o1] = s1 * (half[o1] - (b if which else 0))
                        p[o2] = s2 * (half[o2] - (0 if which else b))
                        pts.append(tuple(p))
                ids = [mesh.vertex(p, tuple(n), cell_uv(cell, 0.5, 0.5), weights) for p in pts]
                quad = [(ids[0], ids[1], ids[3]), (ids[0], ids[3], ids[2])]
                for a, bb, c in quad:
                    pa, pb, pc = mesh.positions[a], mesh.positions[bb], mesh.positions[c]
                    if dot(cross(sub(pb, pa), sub(pc, pa)), tuple(n)) < 0:
                        bb, c = c, bb
                    mesh.indices += [a, bb, c]
    # Eight corner triangles.
    for sx in (-1, 1):
        for sy in (-1, 1):
            for sz in (-1, 1):
                pts = [(sx * hx, sy * (hy - b), sz * (hz - b)), (sx * (hx - b), sy * hy, sz * (hz - b)),
                       (sx * (hx - b), sy * (hy - b), sz * hz)]
                n = (sx, sy, sz)
                ids = [mesh.vertex(p, n, cell_uv(cell, 0.5, 0.5), weights) for p in pts]
                a, bb, c = ids
                pa, pb, pc = pts
                if dot(cross(sub(pb, pa), sub(pc, pa)), n) < 0:
                    bb, c = c, bb
                mesh.indices += [a, bb, c]


def cylinder(centre, radius, height, segments, cell, axis=(0.0, 1.0, 0.0), skinned=False, weights=(),
             radius_top=None, front=(0.0, 0.0, 1.0), flat=True):
    """A capped cylinder (or a cone frustum with radius_top) standing on `centre`."""
    rt = radius if radius_top is None else radius_top
    axis_n = norm(axis)
    fr = front if abs(dot(norm(front), axis_n)) < 0.95 else (1.0, 0.0, 0.0)
    rings = [Ring(centre, radius, radius, weights), Ring(add(centre, mul(axis_n, height)), rt, rt, weights)]
    if flat:
        # Split the side from the caps so the rims stay sharp.
        side = loft(rings, segments, cell, front=fr, skinned=skinned, cap_start=False, cap_end=False)
        mesh = Mesh(skinned)
        mesh.extend(side)
        for ring, sign in ((rings[0], -1.0), (rings[1], 1.0)):
            disc = _disc(ring.centre, ring.side, mul(axis_n, sign), segments, cell, skinned, weights, fr)
            mesh.extend(disc)
        return mesh
    return loft(rings, segments, cell, front=fr, skinned=skinned)


def _disc(centre, radius, normal, segments, cell, skinned, weights, front):
    mesh = Mesh(skinned)
    f = norm(sub(front, mul(normal, dot(front, normal))))
    s = cross(normal, f)
    c = mesh.vertex(centre, normal, cell_uv(cell, 0.5, 0.5), weights)
    ids = []
    for j in range(segments):
        a = 2 * math.pi * j / segments
        p = add(centre, add(mul(f, math.cos(a) * radius), mul(s, math.sin(a) * radius)))
        ids.append(mesh.vertex(p, normal, cell_uv(cell, 0.5 + 0.5 * math.cos(a), 0.5 + 0.5 * math.sin(a)),
                               weights))
    for j in range(segments):
        a, b = ids[j], ids[(j + 1) % segments]
        pa, pb = mesh.positions[a], mesh.positions[b]
        if dot(cross(sub(pa, centre), sub(pb, centre)), normal) > 0:
            mesh.indices += [c, a, b]
        else:
            mesh.indices += [c, b, a]
    return mesh
