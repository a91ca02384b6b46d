"""Turns a built figure or prop into a glTF document: the skinned figure as a joint tree
under its root joint beside one skinned mesh node, a prop as one plain mesh node or a few named part nodes."""

from glb import Document
from rig import quat_euler, sample


def figure_glb(name, skeleton, mesh, atlas, clips):
    doc = Document()
    texture = doc.texture_png(atlas.png(), name + "Atlas")
    material = doc.material(name, texture)
    nodes = []
    for i, jname in enumerate(skeleton.names):
        nodes.append(doc.node(jname, translation=skeleton.local(i)))
    for i in range(len(skeleton.names)):
        doc.set_children(nodes[i], [nodes[c] for c in skeleton.children(i)])
    inverse_binds = []
    for x, y, z in skeleton.world:
        inverse_binds.append((1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -x, -y, -z, 1))
    root = nodes[skeleton.parents.index(None)]
    skin = doc.skin(name + "Skin", nodes, inverse_binds, root)
    body = doc.node(name + "Body", mesh=doc.mesh(name + "Body", mesh, material), skin=skin)
    doc.add_root(root)
    doc.add_root(body)
    for clip in clips:
        channels = []
        for jname, keys in clip.rotations.items():
            times, values = sample(keys, clip.length, lambda p: quat_euler(*p))
            channels.append((nodes[skeleton[jname]], "rotation", times, values))
        for jname, keys in clip.translations.items():
            rest = skeleton.local(skeleton[jname])
            times, values = sample(keys, clip.length, lambda p, r=rest: tuple(a + b for a, b in zip(r, p)))
            channels.append((nodes[skeleton[jname]], "translation", times, values))
        doc.animation(clip.name, channels)
    return doc.glb()


def prop_glb(name, mesh, atlas, double_sided=False):
    """mesh: one Mesh (one node named after the prop), or a list of (part name, Mesh,
    translation or None), each a root node of its own sharing the one material."""
    doc = Document()
    texture = doc.texture_png(atlas.png(), name + "Atlas")
    material = doc.material(name, texture, double_sided=double_sided)
    parts = [(name, mesh, None)] if not isinstance(mesh, list) else mesh
    for part, part_mesh, translation in parts:
        doc.add_root(doc.node(part, translation=translation, mesh=doc.mesh(part, part_mesh, material)))
    return doc.glb()
