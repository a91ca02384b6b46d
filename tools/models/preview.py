#!/usr/bin/env python3
"""Draws a model to a PNG without the game: front, three-quarter and side views, lit from
the upper left, optionally posed at a moment of one of its clips.

  tools/models/preview.py assets/models/Doll.glb doll.png [--clip Walk --time 0.25]"""

import math
import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import gltf_read  # noqa: E402
from png import encode_png  # noqa: E402


def mat_trs(t, r, s):
    x, y, z, w = r
    m = [[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w), t[0]],
         [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w), t[1]],
         [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y), t[2]], [0, 0, 0, 1]]
    for i in range(3):
        for j in range(3):
            m[i][j] *= s[j]
    return m


def mm(a, b):
    return [[sum(a[i][k] * b[k][j] for k in range(4)) for j in range(4)] for i in range(4)]


def sample_channel(times, values, t, path):
    if t <= times[0]:
        return values[0]
    if t >= times[-1]:
        return values[-1]
    for i in range(len(times) - 1):
        if times[i] <= t <= times[i + 1]:
            k = (t - times[i]) / (times[i + 1] - times[i])
            a, b = values[i], values[i + 1]
            if path == "rotation" and sum(p * q for p, q in zip(a, b)) < 0:
                b = tuple(-q for q in b)
            v = tuple(p + (q - p) * k for p, q in zip(a, b))
            if path == "rotation":
                n = math.sqrt(sum(q * q for q in v))
                v = tuple(q / n for q in v)
            return v
    return values[-1]


def posed_vertices(doc, binary, node_index, clip=None, time=0.0):
    node = doc["nodes"][node_index]
    prim = doc["meshes"][node["mesh"]]["primitives"][0]
    attrs = prim["attributes"]
    pos = gltf_read.accessor(doc, binary, attrs["POSITION"])
    nrm = gltf_read.accessor(doc, binary, attrs["NORMAL"])
    if "skin" not in node:
        return pos, nrm
    local = {}
    for i, n in enumerate(doc["nodes"]):
        local[i] = [list(n.get("translation", (0, 0, 0))), list(n.get("rotation", (0, 0, 0, 1))),
                    list(n.get("scale", (1, 1, 1)))]
    if clip is not None:
        anim = next(a for a in doc["animations"] if a["name"] == clip)
        for ch in anim["channels"]:
            s = anim["samplers"][ch["sampler"]]
            times = gltf_read.accessor(doc, binary, s["input"])
            vals = gltf_read.accessor(doc, binary, s["output"])
            path = ch["target"]["path"]
            v = sample_channel(times, vals, time, path)
            local[ch["target"]["node"]][{"translation": 0, "rotation": 1, "scale": 2}[path]] = list(v)
    parent = {}
    for i, n in enumerate(doc["nodes"]):
        for c in n.get("children", []):
            parent[c] = i
    world = {}

    def world_of(i):
        if i not in world:
            m = mat_trs(*local[i])
            world[i] = mm(world_of(parent[i]), m) if i in parent else m
        return world[i]

    skin = doc["skins"][node["skin"]]
    ibm = gltf_read.accessor(doc, binary, skin["inverseBindMatrices"])
    mats = []
    for j, jn in enumerate(skin["joints"]):
        b = ibm[j]
        inv = [[b[c * 4 + r] for c in range(4)] for r in range(4)]
        mats.append(mm(world_of(jn), inv))
    joints = gltf_read.accessor(doc, binary, attrs["JOINTS_0"])
    weights = gltf_read.accessor(doc, binary, attrs["WEIGHTS_0"])
    out_p, out_n = [], []
    for p, n, js, ws in zip(pos, nrm, joints, weights):
        acc_p, acc_n = [0.0, 0.0, 0.0], [0.0, 0.0, 0.0]
        for j, w in zip(js, ws):
            if w == 0:
                continue
            m = mats[j]
            for r in range(3):
                acc_p[r] += w * (m[r][0] * p[0] + m[r][1] * p[1] + m[r][2] * p[2] + m[r][3])
                acc_n[r] += w * (m[r][0] * n[0] + m[r][1] * n[1] + m[r][2] * n[2])
        out_p.append(tuple(acc_p))
        out_n.append(tuple(acc_n))
    return out_p, out_n


def render(path, out, clip=None, time=0.0, size=360, views=(0.0, 35.0, 90.0)):
    doc, binary = gltf_read.load(open(path, "rb").read())
    width = size * len(views)
    img = [[(40, 42, 48)] * width for _ in range(size)]
    mesh_nodes = [i for i, n in enumerate(doc["nodes"]) if "mesh" in n]
    items = []
    for ni in mesh_nodes:
        prim = doc["meshes"][doc["nodes"][ni]["mesh"]]["primitives"][0]
        p, n = posed_vertices(doc, binary, ni, clip, time)
        uv = gltf_read.accessor(doc, binary, prim["attributes"]["TEXCOORD_0"])
        idx = gltf_read.accessor(doc, binary, prim["indices"])
        mat = doc["materials"][prim["material"]]
        tex_i = mat["pbrMetallicRoughness"].get("baseColorTexture", {}).get("index")
        tex = None
        if tex_i is not None:
            tex = gltf_read.decode_png(gltf_read.image_bytes(doc, binary, doc["textures"][tex_i]["source"]))
        items.append((p, n, uv, idx, tex))
    allp = [q for it in items for q in it[0]]
    lo = [min(q[i] for q in allp) for i in range(3)]
    hi = [max(q[i] for q in allp) for i in range(3)]
    extent = max(hi[1] - lo[1], hi[0] - lo[0], hi[2] - lo[2]) * 1.1
    centre = [(lo[i] + hi[i]) / 2 for i in range(3)]
    light = (-0.4, 0.7, 0.6)
    ln = math.sqrt(sum(v * v for v in light))
    light = tuple(v / ln for v in light)
    for vi, yaw in enumerate(views):
        c, s = math.cos(math.radians(yaw)), math.sin(math.radians(yaw))
        zbuf = [[-1e9] * size for _ in range(size)]
        ox = vi * size

        def project(q):
            x, y, z = q[0] - centre[0], q[1] - centre[1], q[2] - centre[2]
            rx = x * c - z * s
            rz = x * s + z * c
            return ((rx / extent + 0.5) * size, (0.5 - y / extent) * size, rz)

        for p, n, uv, idx, tex in items:
            sp = [project(q) for q in p]
            for t in range(0, len(idx), 3):
                a, b, cc = idx[t], idx[t + 1], idx[t + 2]
                A, B, C = sp[a], sp[b], sp[cc]
                area = (B[0] - A[0]) * (C[1] - A[1]) - (B[1] - A[1]) * (C[0] - A[0])
                if area >= 0:  # clockwise on screen (y down) means facing the viewer
                    continue
                x0, x1 = max(int(min(A[0], B[0], C[0])), 0), min(int(max(A[0], B[0], C[0])) + 1, size)
                y0, y1 = max(int(min(A[1], B[1], C[1])), 0), min(int(max(A[1], B[1], C[1])) + 1, size)
                for y in range(y0, y1):
                    for x in range(x0, x1):
                        px, py = x + 0.5, y + 0.5
                        w0 = ((B[0] - px) * (C[1] - py) - (B[1] - py) * (C[0] - px)) / area
                        w1 = ((C[0] - px) * (A[1] - py) - (C[1] - py) * (A[0] - px)) / area
                        w2 = 1 - w0 - w1
                        if w0 < 0 or w1 < 0 or w2 < 0:
                            continue
                        z = w0 * A[2] + w1 * B[2] + w2 * C[2]
                        if z <= zbuf[y][x]:
                            continue
                        zbuf[y][x] = z
                        nx = w0 * n[a][0] + w1 * n[b][0] + w2 * n[cc][0]
                        ny = w0 * n[a][1] + w1 * n[b][1] + w2 * n[cc][1]
                        nz = w0 * n[a][2] + w1 * n[b][2] + w2 * n[cc][2]
                        nl = math.sqrt(nx * nx + ny * ny + nz * nz) or 1
                        lit = 0.35 + 0.75 * max(0.0, (nx * light[0] + ny * light[1] + nz * light[2]) / nl)
                        col = (200, 200, 200)
                        if tex:
                            u = w0 * uv[a][0] + w1 * uv[b][0] + w2 * uv[cc][0]
                            v = w0 * uv[a][1] + w1 * uv[b][1] + w2 * uv[cc][1]
                            tw, th, rows = tex
                            col = rows[min(max(int(v * th), 0), th - 1)][min(max(int(u * tw), 0), tw - 1)]
                        img[y][ox + x] = tuple(min(255, int(ch * lit)) for ch in col)
    with open(out, "wb") as f:
        f.write(encode_png(width, size, img))


if __name__ == "__main__":
    args = sys.argv[1:]
    clip = args[args.index("--clip") + 1] if "--clip" in args else None
    time = float(args[args.index("--time") + 1]) if "--time" in args else 0.0
    size = int(args[args.index("--size") + 1]) if "--size" in args else 360
    views = [float(v) for v in args[args.index("--views") + 1].split(",")] if "--views" in args else (0.0, 35.0, 90.0)
    render(args[0], args[1], clip, time, size, views)
