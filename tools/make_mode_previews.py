#!/usr/bin/env python3
"""Renders the mode selection's two pictures from the game itself.

Each picture is a frame of chapter 2's bedroom drawn by the game's own screenshot run
(`dusklore --screenshot`, through SDL's offscreen driver when there is no display), once in
first person and once over the shoulder, without the HUD, scaled down to the size the mode
selection shows it at. Run it after the bedroom or the figures change, and commit the two
pictures it writes:

    tools/make_mode_previews.py [BUILD_DIR]

Only Python's standard library is needed; the game decides everything about the look.
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
OUT_DIR = os.path.join(ROOT, "assets", "resources", "UI", "Previews")
SCENE = "GameScene2"
FRAMES = 300  # he has woken and stands by his bed
SIZE = (588, 328)  # the picture frame inside each of the two buttons
MODES = {"FirstPerson": "first", "OverTheShoulder": "third"}

sys.path.insert(0, os.path.join(HERE, "models"))
from gltf_read import decode_png  # noqa: E402  (the PNG reader the model tools share)


def scaled(width, height, rows, size):
    """The middle of the picture at the frame's aspect, scaled down by averaging boxes."""
    out_w, out_h = size
    crop_h = min(height, round(width * out_h / out_w))
    crop_w = min(width, round(crop_h * out_w / out_h))
    x0, y0 = (width - crop_w) // 2, (height - crop_h) // 2
    out = []
    for oy in range(out_h):
        ya, yb = y0 + oy * crop_h // out_h, y0 + max((oy + 1) * crop_h // out_h, oy * crop_h // out_h + 1)
        line = bytearray()
        for ox in range(out_w):
            xa = x0 + ox * crop_w // out_w
            xb = x0 + max((ox + 1) * crop_w // out_w, ox * crop_w // out_w + 1)
            n = (yb - ya) * (xb - xa)
            for ch in range(3):
                total = sum(rows[y][x][ch] for y in range(ya, yb) for x in range(xa, xb))
                line.append(round(total / n))
        out.append(line)
    return out


def write_png(path, size, rows):
    width, height = size
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build")
    game = os.path.join(build, "dusklore")
    if not os.access(game, os.X_OK):
        sys.exit(f"no game at {game}: build it first")
    os.makedirs(OUT_DIR, exist_ok=True)
    env = dict(os.environ)
    env.pop("DISPLAY", None)  # always the offscreen driver, so every machine draws the same
    env.pop("WAYLAND_DISPLAY", None)
    with tempfile.TemporaryDirectory() as tmp:
        for name, mode in MODES.items():
            shot = os.path.join(tmp, name + ".png")
            data = os.path.join(tmp, "data-" + mode)
            subprocess.run([game, "--screenshot", shot, "--scene", SCENE, "--frames", str(FRAMES),
                            "--mode", mode, "--no-hud", "--no-ads", "--seed", "1",
                            "--data-dir", data], check=True, env=env,
                           stdout=subprocess.DEVNULL)
            with open(shot, "rb") as f:
                width, height, rows = decode_png(f.read())
            target = os.path.join(OUT_DIR, name + ".png")
            write_png(target, SIZE, scaled(width, height, rows, SIZE))
            print(os.path.relpath(target, ROOT))


if __name__ == "__main__":
    main()
