#!/usr/bin/env python3
"""Generates every model of the game into assets/models/ as glTF binary files.

  tools/models/build.py            write them all
  tools/models/build.py Doll Cat   write only these
  tools/models/build.py --check    regenerate in memory and fail if any file differs

The output is the same bytes on every run: fixed seeds, no dates, stable float packing."""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import export  # noqa: E402
import people  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "models")


def figures():
    out = {}
    for name in people.CAST:
        out[name] = lambda n=name: export.figure_glb(n, *people.build(n))
    try:
        import creatures
        for name, fn in creatures.FIGURES.items():
            out[name] = lambda fn=fn, n=name: export.figure_glb(n, *fn())
    except ImportError:
        pass
    try:
        import props
        for name, fn in props.PROPS.items():
            out[name] = lambda fn=fn, n=name: export.prop_glb(n, *fn())
    except ImportError:
        pass
    return out


def main(argv):
    check = "--check" in argv
    wanted = [a for a in argv if not a.startswith("--")]
    models = figures()
    unknown = [w for w in wanted if w not in models]
    if unknown:
        print("build.py: no model named %s (there are: %s)" % (", ".join(unknown), ", ".join(sorted(models))))
        return 2
    os.makedirs(OUT, exist_ok=True)
    stale = []
    for name in wanted or sorted(models):
        data = models[name]()
        path = os.path.join(OUT, name + ".glb")
        if check:
            old = open(path, "rb").read() if os.path.exists(path) else None
            if old != data:
                stale.append(name)
            continue
        with open(path, "wb") as f:
            f.write(data)
        print("%-12s %7d bytes" % (name + ".glb", len(data)))
    if stale:
        print("build.py: these models differ from what the tools make: %s" % ", ".join(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
