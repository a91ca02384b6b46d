#!/usr/bin/env python3
"""Screenshots of the sandbox screens through the offscreen driver, judged by image
statistics rather than pixels: a full-screen ad covers the game in its network's colour with a
light card in the middle, a banner is an amber strip at the top with the game still visible
below it, and the consent form is a light panel over a darkened game.

    sandbox-screens-shot.py DUSKLORE FIXTURE WORKDIR
"""

import os
import struct
import subprocess
import sys
import zlib


def read_png(path):
    """The pixels of an 8-bit RGB or RGBA PNG as rows of (r, g, b)."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width, height, channels = 8, b"", 0, 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "only 8-bit RGB(A)"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, prev = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = prev[i]
            c = prev[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        prev = line
    return rows


def mean(rows, x0, y0, x1, y1):
    """Mean (r, g, b) over a rectangle given as fractions of the image (y down)."""
    h, w = len(rows), len(rows[0])
    total, n = [0, 0, 0], 0
    for y in range(int(y0 * h), int(y1 * h), 3):
        for x in range(int(x0 * w), int(x1 * w), 3):
            for i in range(3):
                total[i] += rows[y][x][i]
            n += 1
    return tuple(t / n for t in total)


def luma(rgb):
    return sum(rgb) / 3


def shoot(program, fixture, workdir, kind):
    out = os.path.join(workdir, kind + ".png")
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen")
    env.pop("DISPLAY", None)
    subprocess.run([program, "--screenshot", out, "--frames", "150", "--services", fixture,
                    "--data-dir", os.path.join(workdir, "data-" + kind), "--sandbox-screen", kind],
                   check=True, env=env, stdout=subprocess.DEVNULL, timeout=300)
    return read_png(out)


def main():
    program, fixture, workdir = sys.argv[1:4]
    os.makedirs(workdir, exist_ok=True)
    failures = []

    def check(what, ok):
        print(("ok   " if ok else "FAIL ") + what)
        if not ok:
            failures.append(what)

    ad = shoot(program, fixture, workdir, "interstitial")
    edge, card = mean(ad, 0.02, 0.3, 0.15, 0.7), mean(ad, 0.35, 0.42, 0.65, 0.58)
    check("interstitial: the edge is the network's blue", edge[2] > edge[0] + 40 and luma(edge) > 40)
    check("interstitial: a light card in the middle", luma(card) > 170)
    corner = mean(ad, 0.93, 0.03, 0.98, 0.12)
    check("interstitial: a light close button in the top right corner", luma(corner) > 170)

    banner = shoot(program, fixture, workdir, "banner")
    strip, below = mean(banner, 0.45, 0.0, 0.55, 0.05), mean(banner, 0.3, 0.3, 0.7, 0.9)
    check("banner: an amber strip at the top centre", strip[0] > 150 and strip[0] > strip[2] + 60)
    check("banner: the game stays visible and dark below it", luma(below) < 80)

    consent = shoot(program, fixture, workdir, "consent")
    panel, outside = mean(consent, 0.3, 0.25, 0.7, 0.45), mean(consent, 0.0, 0.0, 0.1, 1.0)
    check("consent: a light panel in the middle", luma(panel) > 170)
    check("consent: the game around it is darkened", luma(outside) < 30)
    buttons = mean(consent, 0.25, 0.62, 0.45, 0.66)
    check("consent: the blue consent button", buttons[2] > buttons[0] + 60)

    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
