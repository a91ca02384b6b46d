"""Checks of the model pipeline in tools/models: the shipped models are sound and exactly
what the generators make, the checker catches each kind of broken file, and every bone
that a figure's animation states move exists in its model under the same path."""

import json
import os
import struct
import subprocess
import sys
import unittest
from pathlib import Path

sys.dont_write_bytecode = True

REPO = Path(__file__).resolve().parents[2]
TOOLS = REPO / "tools" / "models"
MODELS = REPO / "assets" / "models"
RESOURCES = REPO / "assets" / "resources"
sys.path.insert(0, str(TOOLS))

import build  # noqa: E402
import check  # noqa: E402
import export  # noqa: E402
import gltf_read  # noqa: E402
from atlas import Atlas  # noqa: E402
from mesh import Mesh, tube  # noqa: E402
from rig import Clip, Skeleton, cycle  # noqa: E402
from textures import plain  # noqa: E402

# Which animation controller drives which model, as the scene templates pair them.
CONTROLLERS = {"Mother": ["Parent", "Scene5Mother", "Scene9Mother"], "Father": ["Parent", "Scene4Father"],
               "Kid": ["Parent"], "Boy": ["Ron", "Scene5Boy", "Scene7Boy", "Scene9Boy"], "Cat": ["Scene3Cat"],
               "Hand": ["Scene4Hand"], "Officer": ["Scene9Officer"], "Vexmoor": ["Scene8Vexmoor", "Scene9Vexmoor"],
               "Doll": ["Scene9Pella"], "DollHollow": ["Scene6Doll"], "DollDepths": ["Scene7Pella", "Scene8Pella"],
               "DollFigure": ["DollSeated", "DollLying"]}
TEMPLATES = {"Parent": "Characters/Mother", "Scene5Mother": "Characters/Mother", "Scene9Mother": "Characters/Mother",
             "Scene4Father": "Characters/Father", "Ron": "Characters/Ron", "Scene5Boy": "Characters/Ron",
             "Scene7Boy": "Characters/Ron", "Scene9Boy": "Characters/Ron", "Scene3Cat": "Characters/Cat",
             "Scene4Hand": "Characters/Hand", "Scene9Officer": "Props/PoliceOfficer",
             "Scene8Vexmoor": "Characters/Vexmoor", "Scene9Vexmoor": "Characters/Vexmoor",
             "Scene9Pella": "Props/Last/Pella", "Scene6Doll": "Props/Hollow/Pella", "Scene7Pella": "Props/Depths/Pella",
             "Scene8Pella": "Props/Depths/Pella", "DollSeated": "Props/House/DollFigure",
             "DollLying": "Props/House/DollFigure"}


def small_figure():
    """Two joints, one bent tube and a clip: the least a skinned figure can be."""
    sk = Skeleton()
    sk.joint("Root", None, (0, 0, 0))
    sk.joint("Tip", "Root", (0, 0.5, 0))
    atlas = Atlas(16, 16)
    cell = atlas.cell(0, 0, 16, 16, plain("#808080"))
    mesh = Mesh(skinned=True)
    mesh.extend(tube((0, 0, 0), (0, 1, 0), (0.1, 0.1), (0.05, 0.05), 6, cell,
                     lambda t: ((0, 1 - t), (1, t)), rings=2))
    clip = Clip("Bend", 1.0).rotate("Tip", *cycle(1.0, (0, 0, 0), (30, 0, 0)))
    return export.figure_glb("Small", sk, mesh, atlas, [clip])


def repack(doc, binary):
    text = json.dumps(doc, separators=(",", ":")).encode()
    text += b" " * (-len(text) % 4)
    binary = bytes(binary) + b"\0" * (-len(binary) % 4)
    total = 28 + len(text) + len(binary)
    return (struct.pack("<III", 0x46546C67, 2, total) + struct.pack("<II", len(text), 0x4E4F534A) + text
            + struct.pack("<II", len(binary), 0x004E4942) + binary)


def patch(binary, doc, accessor, index, fmt, value):
    acc = doc["accessors"][accessor]
    view = doc["bufferViews"][acc["bufferView"]]
    out = bytearray(binary)
    struct.pack_into("<" + fmt, out, view["byteOffset"] + index * struct.calcsize("<" + fmt), value)
    return out


def attr(doc, name):
    return doc["meshes"][0]["primitives"][0]["attributes"][name]


def break_index(doc, b):
    return doc, patch(b, doc, doc["meshes"][0]["primitives"][0]["indices"], 0, "H", 60000)


def break_weights(doc, b):
    return doc, patch(b, doc, attr(doc, "WEIGHTS_0"), 0, "f", 0.25)


def break_joint(doc, b):
    return doc, patch(b, doc, attr(doc, "JOINTS_0"), 0, "B", 9)


def break_count(doc, b):
    doc["accessors"][attr(doc, "NORMAL")]["count"] += 1000
    return doc, b


def break_time(doc, b):
    times = doc["animations"][0]["samplers"][0]["input"]
    return doc, patch(b, doc, times, 3, "f", -1.0)


def break_bounds(doc, b):
    doc["accessors"][attr(doc, "POSITION")]["max"][1] = 9.0
    return doc, b


def break_binds(doc, b):
    doc["skins"][0]["joints"].append(0)
    return doc, b


def break_image(doc, b):
    view = doc["bufferViews"][doc["images"][0]["bufferView"]]
    out = bytearray(b)
    out[view["byteOffset"]:view["byteOffset"] + 4] = b"GIF8"
    return doc, out


def break_view(doc, b):
    doc["bufferViews"][0]["byteLength"] = len(b) + 64
    return doc, b


class CheckerTest(unittest.TestCase):
    def test_a_sound_figure_passes(self):
        self.assertEqual(check.check(small_figure(), "small"), [])

    def test_each_fault_is_named(self):
        cases = [(break_index, "beyond"), (break_weights, "do not sum to 1"), (break_joint, "joints the skin does not"),
                 (break_count, "reads"), (break_time, "back in time"), (break_bounds, "min/max"),
                 (break_binds, "inverse bind matrices"), (break_image, "not an embedded PNG"),
                 (break_view, "runs past the buffer")]
        for breaker, phrase in cases:
            with self.subTest(breaker.__name__):
                doc, binary = gltf_read.load(small_figure())
                doc, binary = breaker(doc, binary)
                faults = check.check(repack(doc, binary), "small")
                self.assertTrue(any(phrase in f for f in faults), faults)

    def test_truncated_and_foreign_files_are_refused(self):
        data = small_figure()
        for label, broken in (("truncated", data[:len(data) // 2]), ("not glb", b"PK\x03\x04" + data[4:]),
                              ("empty", b"")):
            with self.subTest(label):
                self.assertNotEqual(check.check(broken, label), [])


class ShippedModelsTest(unittest.TestCase):
    def test_every_model_is_sound_and_the_set_stays_small(self):
        names = sorted(build.figures())
        total = 0
        for name in names:
            path = MODELS / (name + ".glb")
            self.assertTrue(path.exists(), "%s.glb is missing: run make models" % name)
            data = path.read_bytes()
            total += len(data)
            self.assertEqual(check.check(data, name), [])
        self.assertLess(total, 20 * 1024 * 1024)

    def test_regenerating_gives_the_same_bytes(self):
        run = subprocess.run([sys.executable, str(TOOLS / "build.py"), "--check"], capture_output=True, text=True,
                             env=dict(os.environ, PYTHONDONTWRITEBYTECODE="1"))
        self.assertEqual(run.returncode, 0, run.stdout + run.stderr)

    def test_figures_carry_the_clips_the_story_plays(self):
        needed = {"Father": {"idle", "walk", "talk", "wave"}, "Mother": {"idle", "walk", "talk"},
                  "Boy": {"idle", "walk"}, "Doll": {"idle", "walk", "talk"}, "Kid": {"idle", "talk"},
                  "Officer": {"idle", "walk", "talk"}, "Vexmoor": {"idle", "walk"},
                  "Cat": {"idle", "walk", "tail", "talk"}, "Hand": {"idle", "grab"}}
        for name, clips in needed.items():
            with self.subTest(name):
                doc, _ = gltf_read.load((MODELS / (name + ".glb")).read_bytes())
                self.assertLessEqual(clips, {a["name"] for a in doc.get("animations", [])})
                self.assertEqual(len(doc["skins"]), 1)


def joint_paths(doc):
    """Paths of the skin's joints from the model's root joint ("" for the root itself)."""
    nodes = doc["nodes"]
    parent = {c: i for i, n in enumerate(nodes) for c in n.get("children", [])}
    paths = set()
    for j in doc["skins"][0]["joints"]:
        parts, at = [], j
        while at in parent:
            parts.append(nodes[at]["name"])
            at = parent[at]
        paths.add("/".join(reversed(parts)))
        paths.add(nodes[at]["name"] + ("/" + "/".join(reversed(parts)) if parts else ""))
    return paths


def template_leaf_meshes(template):
    """Paths of the template's objects that only carry a mesh (not bones, whatever they animate)."""
    data = json.loads((RESOURCES / (template + ".json")).read_text())
    out = set()

    def walk(obj, path):
        for child in obj.get("children", []):
            p = child["name"] if not path else path + "/" + child["name"]
            kinds = {c["type"] for c in child.get("components", [])}
            if not child.get("children") and kinds & {"MeshRenderer", "TriggerOnLook", "Light"}:
                out.add(p)
            walk(child, p)

    walk(data["object"], "")
    return out


class BonesMatchTheControllersTest(unittest.TestCase):
    def test_every_animated_bone_is_in_the_model(self):
        for model, controllers in CONTROLLERS.items():
            doc, _ = gltf_read.load((MODELS / (model + ".glb")).read_bytes())
            bones = joint_paths(doc)
            for controller in controllers:
                anim = json.loads((RESOURCES / "Anim" / (controller + ".anim.json")).read_text())
                leaves = template_leaf_meshes(TEMPLATES[controller])
                tracks = set()
                for clip in list(anim.get("clips", {}).values()) + [s.get("clip") for s in anim["states"].values()]:
                    if isinstance(clip, dict):
                        tracks |= {t.get("path", "") for t in clip.get("tracks", [])}
                for path in sorted(tracks - {""} - leaves):
                    with self.subTest(model=model, controller=controller, path=path):
                        self.assertIn(path, bones)


if __name__ == "__main__":
    unittest.main()
