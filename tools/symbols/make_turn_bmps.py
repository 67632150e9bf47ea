#!/usr/bin/env python3
"""Writes the turn images of the thermal-centring panel: resources/left.bmp
(turning left, counter-clockwise) and resources/right.bmp (turning right):
a curved blue arrow round the centre of a 32 x 32 image.

The same 24-bit bottom-up BMP form as make_movingmap_icons.py: magenta
background, all four corners background (the panel takes pixel (0, 0) of
left.bmp as the transparent colour).

Usage: tools/symbols/make_turn_bmps.py [repository root]
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_movingmap_icons import BG, Icon, write_bmp  # noqa: E402

N = 32
C = N / 2
BLUE = (0, 70, 200)
EDGE = (255, 255, 255)


def curved_arrow(mirrored):
    """An arc from 200 to -60 degrees (screen angles, y down) with its head
    at the -60 degree end: counter-clockwise on the screen (a left turn);
    mirrored, clockwise (a right turn)."""
    i = Icon(N)
    r_in, r_out = 7.5, 12.0
    a0, a1 = math.radians(-60), math.radians(200)

    def on_arc(x, y, r1, r2, grow):
        dx, dy = x - C, y - C
        if mirrored:
            dx = -dx
        d = math.hypot(dx, dy)
        a = math.atan2(dy, dx)
        if a < a0 - grow:
            a += 2 * math.pi
        return r1 <= d <= r2 and a0 - grow <= a <= a1 + grow

    i.fill(lambda x, y: on_arc(x, y, r_in - 1.2, r_out + 1.2, 0.08), EDGE)
    i.fill(lambda x, y: on_arc(x, y, r_in, r_out, 0.0), BLUE)
    # The head at the -60 degree end, pointing along the turn.
    rm = (r_in + r_out) / 2
    ex, ey = C + rm * math.cos(a0), C + rm * math.sin(a0)
    tx, ty = math.sin(a0), -math.cos(a0)  # tangent towards decreasing angle
    nx, ny = math.cos(a0), math.sin(a0)
    tip = (ex + 7 * tx, ey + 7 * ty)
    b1 = (ex + 7.5 * nx, ey + 7.5 * ny)
    b2 = (ex - 7.5 * nx, ey - 7.5 * ny)
    pts = [tip, b1, b2]
    if mirrored:
        pts = [(N - x, y) for x, y in pts]
    i.polygon(pts, BLUE)
    px = i.pixels()
    for y, x in ((0, 0), (0, N - 1), (N - 1, 0), (N - 1, N - 1)):
        px[y][x] = BG
    return px


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    res = os.path.join(root, "resources")
    write_bmp(os.path.join(res, "left.bmp"), curved_arrow(False))
    write_bmp(os.path.join(res, "right.bmp"), curved_arrow(True))


if __name__ == "__main__":
    main()
