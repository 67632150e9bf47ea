#!/usr/bin/env python3
"""Writes the bitmaps of the moving map's mobiles:
resources/A1_red.bmp and resources/arrow.bmp (the mobile icons, pointing
up: north for a course of 0), resources/symbols/internal/colision.bmp (the
terrain collision point) and resources/symbols/internal/error.bmp (drawn
over the icon of a mobile without a recent valid fix).

24-bit bottom-up BMP files drawn with 4 x 4 supersampling over a magenta
background; the bottom-right pixel is always background, since the program
takes that pixel as the transparent colour.

Usage: tools/symbols/make_movingmap_icons.py [repository root]
"""
import os
import struct
import sys

S = 4
BG = (255, 0, 255)


class Icon:
    def __init__(self, n):
        self.n = n
        self.s = [[BG] * (n * S) for _ in range(n * S)]

    def fill(self, inside, colour):
        for sy in range(self.n * S):
            y = (sy + 0.5) / S
            for sx in range(self.n * S):
                if inside((sx + 0.5) / S, y):
                    self.s[sy][sx] = colour

    def polygon(self, pts, colour):
        def inside(x, y):
            c = False
            for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    c = not c
            return c
        self.fill(inside, colour)

    def disc(self, cx, cy, r, colour):
        self.fill(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour)

    def bar(self, a, b, w, colour):
        (ax, ay), (bx, by) = a, b
        dx, dy = bx - ax, by - ay
        l2 = dx * dx + dy * dy

        def inside(x, y):
            t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / l2))
            ex, ey = x - ax - t * dx, y - ay - t * dy
            return ex * ex + ey * ey <= w * w / 4
        self.fill(inside, colour)

    def pixels(self):
        """Each pixel takes the colour most of its sub-pixels have."""
        out = []
        for y in range(self.n):
            row = []
            for x in range(self.n):
                count = {}
                for sy in range(S):
                    for sx in range(S):
                        c = self.s[y * S + sy][x * S + sx]
                        count[c] = count.get(c, 0) + 1
                row.append(max(count.items(), key=lambda kv: kv[1])[0])
            out.append(row)
        out[-1][-1] = BG
        return out


def write_bmp(path, rows):
    h, w = len(rows), len(rows[0])
    stride = (w * 3 + 3) & ~3
    data = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        data += line + bytes(stride - len(line))
    head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(head + info + data)


def arrow(fill, edge):
    i = Icon(24)
    outer = [(12, 1), (22, 22), (12, 17), (2, 22)]
    inner = [(12, 4.5), (19.5, 20), (12, 15.5), (4.5, 20)]
    i.polygon(outer, edge)
    i.polygon(inner, fill)
    return i.pixels()


def colision():
    i = Icon(20)
    i.disc(10, 10, 9.5, (0, 0, 0))
    i.disc(10, 10, 8, (255, 220, 0))
    i.bar((5.5, 5.5), (14.5, 14.5), 3, (220, 0, 0))
    i.bar((14.5, 5.5), (5.5, 14.5), 3, (220, 0, 0))
    return i.pixels()


def error():
    i = Icon(16)
    i.polygon([(8, 0.5), (15.5, 14.5), (0.5, 14.5)], (0, 0, 0))
    i.polygon([(8, 2.8), (13.6, 13.3), (2.4, 13.3)], (230, 0, 0))
    i.bar((8, 5.5), (8, 9), 2, (255, 255, 255))
    i.disc(8, 11.3, 1.1, (255, 255, 255))
    return i.pixels()


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    res = os.path.join(root, "resources")
    write_bmp(os.path.join(res, "A1_red.bmp"), arrow((230, 0, 0), (0, 0, 0)))
    write_bmp(os.path.join(res, "arrow.bmp"), arrow((40, 40, 40), (255, 255, 255)))
    write_bmp(os.path.join(res, "symbols", "internal", "colision.bmp"), colision())
    write_bmp(os.path.join(res, "symbols", "internal", "error.bmp"), error())


if __name__ == "__main__":
    main()
