"""A texture atlas: one picture per model, cut into cells that the mesh parts map onto.
Each cell is painted by a shader function of (s, t) across it; cells keep a margin of
their own colour so mipmaps do not bleed one material into the next."""

from png import Canvas

MARGIN = 2


class Atlas:
    def __init__(self, width=256, height=256):
        self.canvas = Canvas(width, height)
        self.width, self.height = width, height

    def cell(self, x, y, w, h, shader):
        """Paints the texel rectangle and returns its inner UV rectangle (u0, v0, u1, v1)."""
        m = MARGIN
        inner_w, inner_h = w - 2 * m, h - 2 * m

        def padded(s, t):
            # The margin repeats the nearest edge texel of the inner rectangle.
            ps = min(max((s * w - m) / inner_w, 0.5 / inner_w), 1 - 0.5 / inner_w)
            pt = min(max((t * h - m) / inner_h, 0.5 / inner_h), 1 - 0.5 / inner_h)
            return shader(ps, pt)

        self.canvas.paint(x, y, x + w, y + h, padded)
        return ((x + m) / self.width, (y + m) / self.height, (x + w - m) / self.width, (y + h - m) / self.height)

    def png(self):
        return self.canvas.png()
