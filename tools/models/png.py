"""PNG encoding and a small pixel canvas for the procedural textures.

Standard library only, and byte-for-byte stable: zlib at a fixed level, no time chunks."""

import struct
import zlib


def encode_png(width, height, rgb_rows):
    """Encodes rows of (r, g, b) byte triples, top row first, as an 8-bit RGB PNG."""
    raw = bytearray()
    for row in rgb_rows:
        raw.append(0)  # no filter: noise-like textures gain nothing from the others
        for r, g, b in row:
            raw += bytes((r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def to_byte(value):
    return max(0, min(255, int(round(value * 255.0))))


class Canvas:
    """A width x height picture of float colours in 0..1; (0, 0) is the top-left texel, which
    is also where glTF puts texture coordinate (0, 0)."""

    def __init__(self, width, height, colour=(0.5, 0.5, 0.5)):
        self.width = width
        self.height = height
        self.pixels = [[tuple(colour)] * width for _ in range(height)]

    def paint(self, x0, y0, x1, y1, shader):
        """Calls shader(s, t) for every texel of the rectangle, s and t running 0..1 across it
        (texel centres), and stores the colour it returns."""
        w, h = x1 - x0, y1 - y0
        for y in range(y0, y1):
            t = (y - y0 + 0.5) / h
            row = self.pixels[y]
            for x in range(x0, x1):
                row[x] = shader((x - x0 + 0.5) / w, t)

    def png(self):
        rows = [[(to_byte(r), to_byte(g), to_byte(b)) for r, g, b in row] for row in self.pixels]
        return encode_png(self.width, self.height, rows)
