#!/usr/bin/env python3
"""Draws the game's desktop icon: a closet door at night, ajar, warm light in the gap and two
eyes looking out of it. Writes a 256x256 PNG (standard library only), by default to
packaging/dusklore.png; run it again after changing the drawing and commit both."""

import math
import struct
import sys
import zlib

SIZE = 256


def blend(under, over, alpha):
    return tuple(u + (o - u) * alpha for u, o in zip(under, over))


def coverage(inside, x, y, samples=4):
    """Share of the pixel (x, y) for which inside(px, py) holds, by supersampling."""
    hits = 0
    for i in range(samples):
        for j in range(samples):
            if inside(x + (i + 0.5) / samples, y + (j + 0.5) / samples):
                hits += 1
    return hits / (samples * samples)


def rounded_square(px, py, margin=8, radius=44):
    lo, hi = margin, SIZE - margin
    cx = min(max(px, lo + radius), hi - radius)
    cy = min(max(py, lo + radius), hi - radius)
    return (px - cx) ** 2 + (py - cy) ** 2 <= radius ** 2 and lo <= px <= hi and lo <= py <= hi


def pixel(x, y):
    # Night: deep blue, lighter towards the bottom where the floor catches the light.
    t = y / SIZE
    colour = (14 + 10 * t, 16 + 8 * t, 30 + 6 * t)
    # The closet frame and its two doors; the right one stands open a hand's width.
    frame = 62 <= x < 194 and 40 <= y < 222
    gap = 128 <= x < 146 and 52 <= y < 214
    left_door = 70 <= x < 128 and 48 <= y < 216
    right_door = 146 <= x < 186 and 48 <= y < 216
    if frame:
        colour = (44, 30, 22)
    if left_door or right_door:
        grain = 0.06 * math.sin(x * 0.9 + y * 0.05)
        colour = (70 * (1 + grain), 47 * (1 + grain), 32 * (1 + grain))
        if right_door:  # turned away from the light
            colour = blend(colour, (20, 14, 12), 0.35)
    if gap:
        # Warm light, brightest in the middle of the gap and fading to its ends.
        glow = 1 - abs((y - 133) / 81) ** 2
        colour = blend((120, 70, 30), (255, 214, 140), max(glow, 0))
    # Light spilling on the floor in front of the gap.
    if 222 <= y < 244 and 96 <= x < 178:
        spill = max(0.0, 1 - abs(x - 137) / 41) * (1 - (y - 222) / 22)
        colour = blend(colour, (255, 200, 120), 0.55 * spill)
    # Two eyes in the dark of the gap.
    for ex in (133.5, 141.5):
        d = math.hypot(x + 0.5 - ex, y + 0.5 - 104)
        if d < 2.6:
            colour = blend(colour, (30, 8, 6), min(1.0, 2.6 - d))
    # The knob of the left door.
    if math.hypot(x + 0.5 - 119, y + 0.5 - 136) < 4:
        colour = (196, 160, 96)
    return colour


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else "packaging/dusklore.png"
    rows = []
    for y in range(SIZE):
        row = bytearray([0])  # filter: none
        for x in range(SIZE):
            a = coverage(rounded_square, x, y)
            r, g, b = (max(0, min(255, round(c))) for c in pixel(x, y))
            row += bytes((r, g, b, round(255 * a)))
        rows.append(bytes(row))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9))
    png += chunk(b"IEND", b"")
    with open(out, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main()
