#!/usr/bin/env python3
"""Checks glTF binary models the way the game's loader will read them, and more strictly:
every accessor inside its buffer view and every view inside the buffer, indices inside
the vertex range, normals of unit length, joint weights summing to one over valid joints,
one skin per skinned figure with an inverse bind matrix per joint, animation keys going
forward in time, images that are PNGs, and the model's budget of triangles and bytes.

  tools/models/check.py assets/models/*.glb

Prints one line per fault and exits 1 if there was any."""

import math
import os
import struct
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import gltf_read  # noqa: E402

MAX_TRIANGLES = 12000
MAX_BYTES = 2 * 1024 * 1024
ELEMENT_SIZES = {5120: 1, 5121: 1, 5122: 2, 5123: 2, 5125: 4, 5126: 4}


def check(data, name="model"):
    """Returns a list of fault descriptions (empty when the model is sound)."""
    faults = []
    try:
        doc, binary = gltf_read.load(data)
    except (gltf_read.GlbError, ValueError, struct.error) as e:
        return ["%s: %s" % (name, e)]
    say = lambda text: faults.append("%s: %s" % (name, text))
    if doc.get("asset", {}).get("version") != "2.0":
        say("asset.version is not 2.0")
    buffers = doc.get("buffers", [])
    if len(buffers) != 1 or "uri" in buffers[0] or buffers[0].get("byteLength", -1) > len(binary):
        say("expects one embedded buffer no longer than the BIN chunk")
        return faults
    for i, view in enumerate(doc.get("bufferViews", [])):
        end = view.get("byteOffset", 0) + view["byteLength"]
        if view.get("buffer") != 0 or end > buffers[0]["byteLength"]:
            say("bufferView %d runs past the buffer" % i)
    if faults:
        return faults
    accessors = doc.get("accessors", [])
    for i, acc in enumerate(accessors):
        view = doc["bufferViews"][acc["bufferView"]]
        width = gltf_read.WIDTHS[acc["type"]]
        size = ELEMENT_SIZES[acc["componentType"]] * width
        stride = view.get("byteStride", size)
        need = acc.get("byteOffset", 0) + (stride * (acc["count"] - 1) + size if acc["count"] else 0)
        if need > view["byteLength"]:
            say("accessor %d reads %d bytes from a view of %d" % (i, need, view["byteLength"]))
    if faults:
        return faults
    read = lambda index: gltf_read.accessor(doc, binary, index)
    nodes = doc.get("nodes", [])
    triangles = 0
    for mi, mesh in enumerate(doc.get("meshes", [])):
        for pi, prim in enumerate(mesh["primitives"]):
            where = "mesh %d primitive %d" % (mi, pi)
            attrs = prim["attributes"]
            if prim.get("mode", 4) != 4:
                say("%s is not a triangle list" % where)
            for needed in ("POSITION", "NORMAL", "TEXCOORD_0"):
                if needed not in attrs:
                    say("%s has no %s" % (where, needed))
            if "POSITION" not in attrs:
                continue
            positions = read(attrs["POSITION"])
            count = len(positions)
            pacc = accessors[attrs["POSITION"]]
            for axis in range(3):
                lo = min(p[axis] for p in positions)
                hi = max(p[axis] for p in positions)
                if "min" not in pacc or pacc["min"][axis] != lo or pacc["max"][axis] != hi:
                    say("%s POSITION min/max do not match its data" % where)
                    break
            for key in attrs:
                if accessors[attrs[key]]["count"] != count:
                    say("%s %s has %d items for %d vertices" % (where, key, accessors[attrs[key]]["count"], count))
            if "NORMAL" in attrs:
                bad = sum(1 for n in read(attrs["NORMAL"]) if abs(math.sqrt(sum(v * v for v in n)) - 1) > 1e-3)
                if bad:
                    say("%s has %d normals that are not unit length" % (where, bad))
            if "indices" in prim:
                idx = read(prim["indices"])
                if len(idx) % 3:
                    say("%s index count %d is not a multiple of 3" % (where, len(idx)))
                if idx and max(idx) >= count:
                    say("%s index %d beyond %d vertices" % (where, max(idx), count))
                triangles += len(idx) // 3
            if "material" in prim and prim["material"] >= len(doc.get("materials", [])):
                say("%s names a missing material" % where)
            if ("JOINTS_0" in attrs) != ("WEIGHTS_0" in attrs):
                say("%s has joints without weights or weights without joints" % where)
    skinned_nodes = [n for n in nodes if "skin" in n]
    for ni, node in enumerate(nodes):
        for c in node.get("children", []):
            if c >= len(nodes):
                say("node %d has a missing child %d" % (ni, c))
        if "skin" not in node:
            continue
        skin = doc["skins"][node["skin"]]
        joints = skin["joints"]
        if any(j >= len(nodes) for j in joints):
            say("skin %d names a missing node" % node["skin"])
            continue
        ibm = read(skin["inverseBindMatrices"]) if "inverseBindMatrices" in skin else []
        if len(ibm) != len(joints):
            say("skin %d has %d inverse bind matrices for %d joints" % (node["skin"], len(ibm), len(joints)))
        for prim in doc["meshes"][node["mesh"]]["primitives"]:
            attrs = prim["attributes"]
            if "JOINTS_0" not in attrs:
                say("node %s is skinned but its mesh has no JOINTS_0" % node.get("name", ni))
                continue
            bad_sum = bad_joint = 0
            for js, ws in zip(read(attrs["JOINTS_0"]), read(attrs["WEIGHTS_0"])):
                if abs(sum(ws) - 1.0) > 1e-3 or min(ws) < 0:
                    bad_sum += 1
                if any(w > 0 and j >= len(joints) for j, w in zip(js, ws)):
                    bad_joint += 1
            if bad_sum:
                say("%d vertices have weights that do not sum to 1" % bad_sum)
            if bad_joint:
                say("%d vertices are weighted to joints the skin does not have" % bad_joint)
    if len(doc.get("skins", [])) > 1 or len(skinned_nodes) > 1:
        say("a figure has one skin and one skinned mesh node")
    for ai, anim in enumerate(doc.get("animations", [])):
        label = "animation %s" % anim.get("name", ai)
        if not anim.get("name"):
            say("animation %d has no name" % ai)
        for ch in anim["channels"]:
            s = anim["samplers"][ch["sampler"]]
            if ch["target"].get("node", len(nodes)) >= len(nodes):
                say("%s targets a missing node" % label)
            times = read(s["input"])
            if any(b < a for a, b in zip(times, times[1:])) or (times and times[0] < 0):
                say("%s has keys going back in time" % label)
            out = accessors[s["output"]]
            expect = len(times) * (3 if s.get("interpolation") == "CUBICSPLINE" else 1)
            if out["count"] != expect:
                say("%s has %d values for %d keys" % (label, out["count"], len(times)))
    for ii, image in enumerate(doc.get("images", [])):
        if "bufferView" not in image or gltf_read.image_bytes(doc, binary, ii)[:8] != b"\x89PNG\r\n\x1a\n":
            say("image %d is not an embedded PNG" % ii)
    for ti, tex in enumerate(doc.get("textures", [])):
        if tex.get("source", len(doc.get("images", []))) >= len(doc.get("images", [])):
            say("texture %d has no image" % ti)
    if triangles > MAX_TRIANGLES:
        say("%d triangles, over the budget of %d" % (triangles, MAX_TRIANGLES))
    if len(data) > MAX_BYTES:
        say("%d bytes, over the budget of %d" % (len(data), MAX_BYTES))
    return faults


def main(paths):
    if not paths:
        print("usage: check.py MODEL.glb...")
        return 2
    faults = []
    for path in paths:
        with open(path, "rb") as f:
            faults += check(f.read(), os.path.basename(path))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
