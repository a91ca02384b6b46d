"""Writes glTF 2.0 binary files (.glb): one buffer, tightly packed accessors, embedded PNG
images. The output depends only on what is added, in the order it is added: no dates, no
machine names, floats packed as 32-bit little endian and written back into the JSON from
those same 32-bit values, so the same model always gives the same bytes."""

import json
import struct

FLOAT, UNSIGNED_BYTE, UNSIGNED_SHORT, UNSIGNED_INT = 5126, 5121, 5123, 5125
ARRAY_BUFFER, ELEMENT_ARRAY_BUFFER = 34962, 34963
COMPONENTS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}
FORMATS = {FLOAT: "f", UNSIGNED_BYTE: "B", UNSIGNED_SHORT: "H", UNSIGNED_INT: "I"}


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


class Document:
    def __init__(self, generator="Dusklore model tools"):
        self.json = {"asset": {"version": "2.0", "generator": generator}, "scene": 0,
                     "scenes": [{"nodes": []}], "nodes": [], "meshes": [], "materials": [],
                     "textures": [], "images": [], "samplers": [], "skins": [], "animations": [],
                     "accessors": [], "bufferViews": [], "buffers": []}
        self.bin = bytearray()

    # Data.

    def _view(self, data, target=None):
        while len(self.bin) % 4:
            self.bin.append(0)
        view = {"buffer": 0, "byteOffset": len(self.bin), "byteLength": len(data)}
        if target is not None:
            view["target"] = target
        self.bin += data
        self.json["bufferViews"].append(view)
        return len(self.json["bufferViews"]) - 1

    def accessor(self, values, kind, component=FLOAT, target=None, bounds=False, normalized=False):
        """values: a flat list for SCALAR, else a list of tuples of the kind's width."""
        width = COMPONENTS[kind]
        flat = list(values) if width == 1 else [v for item in values for v in item]
        fmt = FORMATS[component]
        data = struct.pack("<%d%s" % (len(flat), fmt), *flat)
        # Vertex attributes must start on a multiple of their element size; pad byte data to 4.
        while len(data) % 4:
            data += b"\0"
        acc = {"bufferView": self._view(data, target), "componentType": component,
               "count": len(flat) // width, "type": kind}
        if normalized:
            acc["normalized"] = True
        if bounds:
            packed = [f32(v) for v in flat] if component == FLOAT else flat
            cols = [packed[i::width] for i in range(width)]
            acc["min"] = [min(c) for c in cols]
            acc["max"] = [max(c) for c in cols]
        self.json["accessors"].append(acc)
        return len(self.json["accessors"]) - 1

    # Looks.

    def texture_png(self, png, name):
        if not self.json["samplers"]:
            # Linear with mipmaps, repeating: the atlases keep a margin round every cell.
            self.json["samplers"].append({"magFilter": 9729, "minFilter": 9987, "wrapS": 10497, "wrapT": 10497})
        self.json["images"].append({"name": name, "mimeType": "image/png", "bufferView": self._view(png)})
        self.json["textures"].append({"sampler": 0, "source": len(self.json["images"]) - 1})
        return len(self.json["textures"]) - 1

    def material(self, name, texture=None, colour=(1.0, 1.0, 1.0, 1.0), roughness=0.85, metallic=0.0,
                 double_sided=False):
        pbr = {"baseColorFactor": [f32(c) for c in colour], "metallicFactor": f32(metallic),
               "roughnessFactor": f32(roughness)}
        if texture is not None:
            pbr["baseColorTexture"] = {"index": texture}
        mat = {"name": name, "pbrMetallicRoughness": pbr}
        if double_sided:
            mat["doubleSided"] = True
        self.json["materials"].append(mat)
        return len(self.json["materials"]) - 1

    # Structure.

    def mesh(self, name, mesh_data, material):
        """mesh_data: a mesh.Mesh; writes its attributes, skin attributes when it has any."""
        attrs = {
            "POSITION": self.accessor(mesh_data.positions, "VEC3", target=ARRAY_BUFFER, bounds=True),
            "NORMAL": self.accessor(mesh_data.normals, "VEC3", target=ARRAY_BUFFER),
            "TEXCOORD_0": self.accessor(mesh_data.uvs, "VEC2", target=ARRAY_BUFFER),
        }
        if mesh_data.skinned:
            attrs["JOINTS_0"] = self.accessor(mesh_data.joints, "VEC4", UNSIGNED_BYTE, ARRAY_BUFFER)
            attrs["WEIGHTS_0"] = self.accessor(mesh_data.weights, "VEC4", target=ARRAY_BUFFER)
        big = len(mesh_data.positions) > 65535
        indices = self.accessor(mesh_data.indices, "SCALAR", UNSIGNED_INT if big else UNSIGNED_SHORT,
                                ELEMENT_ARRAY_BUFFER)
        self.json["meshes"].append({"name": name, "primitives": [
            {"attributes": attrs, "indices": indices, "material": material, "mode": 4}]})
        return len(self.json["meshes"]) - 1

    def node(self, name, translation=None, rotation=None, mesh=None, skin=None, children=None):
        node = {"name": name}
        if children:
            node["children"] = list(children)
        if translation is not None and any(abs(v) > 0 for v in translation):
            node["translation"] = [f32(v) for v in translation]
        if rotation is not None and tuple(rotation) != (0.0, 0.0, 0.0, 1.0):
            node["rotation"] = [f32(v) for v in rotation]
        if mesh is not None:
            node["mesh"] = mesh
        if skin is not None:
            node["skin"] = skin
        self.json["nodes"].append(node)
        return len(self.json["nodes"]) - 1

    def set_children(self, node, children):
        if children:
            self.json["nodes"][node]["children"] = list(children)

    def add_root(self, node):
        self.json["scenes"][0]["nodes"].append(node)

    def skin(self, name, joints, inverse_binds, skeleton):
        ibm = self.accessor(inverse_binds, "MAT4")
        self.json["skins"].append({"name": name, "joints": list(joints), "inverseBindMatrices": ibm,
                                   "skeleton": skeleton})
        return len(self.json["skins"]) - 1

    def animation(self, name, channels):
        """channels: list of (node, path, times, values); path 'rotation' (xyzw tuples) or
        'translation' (xyz tuples); linear interpolation."""
        samplers, chans = [], []
        for node, path, times, values in channels:
            inp = self.accessor(times, "SCALAR", bounds=True)
            out = self.accessor(values, "VEC4" if path == "rotation" else "VEC3")
            samplers.append({"input": inp, "output": out, "interpolation": "LINEAR"})
            chans.append({"sampler": len(samplers) - 1, "target": {"node": node, "path": path}})
        self.json["animations"].append({"name": name, "channels": chans, "samplers": samplers})

    # Output.

    def glb(self):
        while len(self.bin) % 4:
            self.bin.append(0)
        doc = {k: v for k, v in self.json.items() if v != []}
        doc["buffers"] = [{"byteLength": len(self.bin)}]
        text = json.dumps(doc, separators=(",", ":")).encode("utf-8")
        while len(text) % 4:
            text += b" "
        total = 12 + 8 + len(text) + 8 + len(self.bin)
        return (struct.pack("<III", 0x46546C67, 2, total) + struct.pack("<II", len(text), 0x4E4F534A) + text
                + struct.pack("<II", len(self.bin), 0x004E4942) + bytes(self.bin))
