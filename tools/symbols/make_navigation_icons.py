#!/usr/bin/env python3
"""Writes the manoeuvre icons of on-road guidance,
resources/symbols/navigation/<name>.bmp.

One 48 x 48, 24-bit bottom-up BMP per icon name of the manoeuvre table
(data/routes/RutaOnRoad.cpp): white manoeuvre arrows over grey roads on a
rounded dark-blue panel (grey for the debugging codes), drawn with 4 x 4
supersampling. Outside the rounded panel the background is magenta, and
the bottom-right pixel is always background: the program takes that pixel
as the transparent colour.

Usage: tools/symbols/make_navigation_icons.py [repository root]
"""
import math
import os
import struct
import sys

N = 48          # icon size [pixels]
S = 4           # supersampling factor
BG = (255, 0, 255)
PANEL = (28, 58, 118)
PANEL_DEBUG = (96, 96, 96)
ROAD = (150, 158, 170)
ARROW = (255, 255, 255)
WATER = (90, 160, 230)
GREEN = (40, 190, 70)
RADIUS = 7.0    # corner radius of the panel [pixels]

# 3 x 5 digits, rows top to bottom, bit 2 = left column.
DIGITS = {"1": "26222", "2": "61247", "3": "61216", "4": "55711", "5": "74616", "6": "34656", "7": "71122",
          "8": "25252"}


class Icon:
    def __init__(self, panel=PANEL):
        self.s = [[panel] * (N * S) for _ in range(N * S)]
        self.panel = panel

    def fill(self, inside, colour, box):
        """Paints the sub-pixels whose centres satisfy inside(x, y) (icon
        coordinates, y down) within box (x0, y0, x1, y1)."""
        x0, y0, x1, y1 = box
        for sy in range(max(0, int(y0 * S) - 1), min(N * S, int(y1 * S) + 2)):
            y = (sy + 0.5) / S
            row = self.s[sy]
            for sx in range(max(0, int(x0 * S) - 1), min(N * S, int(x1 * S) + 2)):
                if inside((sx + 0.5) / S, y):
                    row[sx] = colour

    def line(self, pts, width, colour):
        h = width / 2.0
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            dx, dy = bx - ax, by - ay
            l2 = dx * dx + dy * dy or 1e-9

            def inside(x, y, ax=ax, ay=ay, dx=dx, dy=dy, l2=l2):
                t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / l2))
                ex, ey = x - ax - t * dx, y - ay - t * dy
                return ex * ex + ey * ey <= h * h

            self.fill(inside, colour, (min(ax, bx) - h, min(ay, by) - h, max(ax, bx) + h, max(ay, by) + h))

    def polygon(self, pts, colour):
        def inside(x, y):
            c = False
            for (ax, ay), (bx, by) in zip(pts, pts[1:] + pts[:1]):
                if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                    c = not c
            return c

        xs, ys = [p[0] for p in pts], [p[1] for p in pts]
        self.fill(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def ring(self, cx, cy, r0, r1, colour):
        self.fill(lambda x, y: r0 * r0 <= (x - cx) ** 2 + (y - cy) ** 2 <= r1 * r1, colour,
                  (cx - r1, cy - r1, cx + r1, cy + r1))

    def arrow(self, pts, width=5.0, colour=ARROW):
        """A polyline ending in an arrow head at its last point."""
        (ax, ay), (bx, by) = pts[-2], pts[-1]
        d = math.hypot(bx - ax, by - ay) or 1e-9
        ux, uy = (bx - ax) / d, (by - ay) / d
        head = width * 1.9
        base = (bx - ux * head, by - uy * head)
        self.line(pts[:-1] + [base], width, colour)
        w = width * 1.35
        self.polygon([(bx + ux * 0.5, by + uy * 0.5), (base[0] - uy * w, base[1] + ux * w),
                      (base[0] + uy * w, base[1] - ux * w)], colour)

    def dots(self, pts, r, step, colour):
        """Dots of radius r every `step` along the polyline."""
        rest = 0.0
        for (ax, ay), (bx, by) in zip(pts, pts[1:]):
            d = math.hypot(bx - ax, by - ay)
            t = rest
            while t <= d:
                x, y = ax + (bx - ax) * t / d, ay + (by - ay) * t / d
                self.ring(x, y, 0, r, colour)
                t += step
            rest = t - d

    def digit(self, ch, x0, y0, scale, colour):
        for row, bits in enumerate(DIGITS[ch]):
            v = int(bits)
            for col in range(3):
                if v & (4 >> col):
                    x, y = x0 + col * scale, y0 + row * scale
                    self.polygon([(x, y), (x + scale, y), (x + scale, y + scale), (x, y + scale)], colour)

    def pixels(self):
        """Averages the sub-pixels; outside the rounded panel: background."""
        out = []
        for y in range(N):
            row = []
            for x in range(N):
                cx, cy = x + 0.5, y + 0.5
                qx = max(RADIUS - cx, cx - (N - RADIUS), 0)
                qy = max(RADIUS - cy, cy - (N - RADIUS), 0)
                if qx * qx + qy * qy > RADIUS * RADIUS or (x == N - 1 and y == N - 1):
                    row.append(BG)
                    continue
                acc = [0, 0, 0]
                for sy in range(y * S, y * S + S):
                    for sx in range(x * S, x * S + S):
                        c = self.s[sy][sx]
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                row.append(tuple(round(a / (S * S)) for a in acc))
            out.append(row)
        return out


def write_bmp(path, px):
    stride = N * 3
    data = bytearray()
    for y in range(N - 1, -1, -1):
        for (r, g, b) in px[y]:
            data += bytes((b, g, r))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, N, N, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    assert len(data) == stride * N
    with open(path, "wb") as f:
        f.write(header + info + data)


# --- geometry helpers (m = 1 right-handed, -1 mirrored to the left) ---

def mx(x, m):
    return 24 + m * (x - 24)


def mirror(pts, m):
    return [(mx(x, m), y) for x, y in pts]


def heading(x, y, bearing_deg, length):
    b = math.radians(bearing_deg)
    return (x + length * math.sin(b), y - length * math.cos(b))


def curve(p0, p1, p2, steps=12):
    """Quadratic Bezier from p0 to p2 pulled towards p1."""
    pts = []
    for i in range(steps + 1):
        t = i / steps
        a, b, c = (1 - t) ** 2, 2 * t * (1 - t), t * t
        pts.append((a * p0[0] + b * p1[0] + c * p2[0], a * p0[1] + b * p1[1] + c * p2[1]))
    return pts


# --- the icons ---

def turn(angle, m=1):
    """Through a crossing: the roads in grey, the way in white."""
    c = Icon()
    y = 20 if abs(angle) > 90 else 26  # a sharp turn leaves room below it
    c.line([(24, 48), (24, 0)], 9, ROAD)
    c.line([(0, y), (48, y)], 9, ROAD)
    end = heading(24, y, angle * m, 19)
    if abs(angle) not in (0, 90):
        c.line([(24, y), heading(24, y, angle * m, 40)], 9, ROAD)
    pts = [(24, 45), (24, y), end] if angle else [(24, 45), (24, 5)]
    c.arrow(pts)
    return c


def lane_change(m):
    c = Icon()
    c.polygon([(10, 0), (38, 0), (38, 48), (10, 48)], ROAD)
    for y in range(2, 48, 10):
        c.line([(24, y), (24, y + 5)], 1.6, ARROW)
    c.arrow(mirror([(17, 45)] + curve((17, 34), (17, 24), (31, 16)) + [(31, 5)], m), 4.5)
    return c


def keep_lane(m):
    c = Icon()
    c.polygon([(10, 0), (38, 0), (38, 48), (10, 48)], ROAD)
    for y in range(2, 48, 10):
        c.line([(24, y), (24, y + 5)], 1.6, ARROW)
    c.arrow(mirror([(17, 45), (17, 5)], m), 4.5)
    return c


def start():
    c = Icon()
    c.line([(15, 43), (15, 7)], 3, ARROW)
    c.polygon([(16, 7), (37, 13), (16, 21)], GREEN)
    c.line([(9, 43), (21, 43)], 3, ARROW)
    return c


def debug_null():
    c = Icon(PANEL_DEBUG)
    c.ring(24, 24, 8, 11, ARROW)
    return c


def debug_pending():
    c = Icon(PANEL_DEBUG)
    c.polygon([(14, 8), (34, 8), (24, 24)], ARROW)
    c.polygon([(24, 24), (34, 40), (14, 40)], ARROW)
    c.line([(12, 7), (36, 7)], 2.5, ARROW)
    c.line([(12, 41), (36, 41)], 2.5, ARROW)
    return c


def ring_point(bearing, r=11.0):
    return heading(24, 24, bearing, r)


def ring_path(b0, b1, r=11.0):
    """Counter-clockwise round the ring (bearings decreasing) from b0 to b1."""
    if b1 > b0:
        b1 -= 360
    steps = max(2, int((b0 - b1) / 10))
    return [ring_point(b0 + (b1 - b0) * i / steps, r) for i in range(steps + 1)]


def roundabout_base(panel=PANEL):
    c = Icon(panel)
    c.line([(24, 48), (24, 34)], 8, ROAD)
    c.ring(24, 24, 7, 15, ROAD)
    return c


def debug_roundabout(kind):
    c = roundabout_base(PANEL_DEBUG)
    c.line([(24, 14), (24, 0)], 8, ROAD)
    if kind == "pass":
        c.arrow([(24, 45), (24, 35)] + ring_path(180, 90) + ring_path(90, 0)[1:] + [(24, 3)], 3.5)
    elif kind == "enter":
        c.arrow([(24, 45), (24, 36)] + ring_path(180, 100), 3.5)
    else:
        c.arrow(ring_path(90, 0) + [(24, 3)], 3.5)
    return c


def roundabout_exit(n):
    c = roundabout_base()
    exits = [180 - 40 * k for k in range(1, 9)]
    for k in range(n):
        c.line([ring_point(exits[k], 14), ring_point(exits[k], 40)], 7, ROAD)
    b = exits[n - 1]
    c.arrow([(24, 45), (24, 35)] + ring_path(180, b) + [ring_point(b, 23)], 3.5)
    c.digit(str(n), 21.5, 19, 1.7, ARROW)
    return c


def motorway(c):
    c.polygon([(14, 0), (34, 0), (34, 48), (14, 48)], ROAD)
    c.line([(15.5, 0), (15.5, 48)], 1.2, ARROW)
    c.line([(32.5, 0), (32.5, 48)], 1.2, ARROW)
    for y in range(2, 48, 10):
        c.line([(24, y), (24, y + 5)], 1.2, ARROW)


def enter_motorway():
    c = Icon()
    motorway(c)
    c.line([(48, 46), (30, 26), (29, 20)], 8, ROAD)
    c.arrow([(44, 44), (34, 32), (29, 22), (29, 5)], 4.5)
    return c


def motorway_exit(m):
    c = Icon()
    motorway(c)
    c.line(mirror([(30, 30), (40, 14), (46, 0)], m), 8, ROAD)
    c.arrow(mirror([(29, 45), (29, 32)] + curve((29, 32), (30, 24), (38, 15)) + [(43, 5)], m), 4.5)
    return c


def motorway_follow(m):
    c = Icon()
    c.polygon([(14, 48), (34, 48), (34, 26), (14, 26)], ROAD)
    c.line([(19, 27), (8, 0)], 10, ROAD)
    c.line([(29, 27), (40, 0)], 10, ROAD)
    c.arrow(mirror([(29, 45), (29, 28), (37, 6)], m), 4.5)
    return c


def network(onroad):
    c = Icon()
    if onroad:
        c.line([(24, 26), (24, 0)], 9, ROAD)
        c.dots([(8, 44), (24, 26)], 1.8, 5.0, ARROW)
        c.arrow([(24, 26), (24, 5)], 4.5)
    else:
        c.line([(24, 48), (24, 24)], 9, ROAD)
        c.line([(24, 45), (24, 26)], 4.5, ARROW)
        c.dots([(24, 24), (36, 12)], 1.8, 5.0, ARROW)
        c.arrow([(38, 10), (42, 6)], 4.5)
    return c


def keep_on(m):
    c = Icon()
    road = mirror([(24, 48), (24, 32)] + curve((24, 32), (24, 20), (34, 10)) + [(40, 0)], m)
    c.line(road, 10, ROAD)
    c.arrow(mirror([(24, 45), (24, 32)] + curve((24, 32), (24, 20), (34, 10)) + [(37, 5)], m), 4.5)
    return c


def take_road(n, m):
    c = Icon()
    c.line(mirror([(18, 48), (18, 0)], m), 8, ROAD)
    ys = [34, 22, 10]
    for y in ys:
        c.line(mirror([(18, y), (48, y)], m), 6, ROAD)
    y = ys[n - 1]
    c.arrow(mirror([(18, 45), (18, y), (43, y)], m), 4.0)
    return c


def take_exit(m):
    c = Icon()
    c.line([(20, 48), (20, 0)], 9, ROAD)
    c.line(mirror([(20, 30), (40, 8), (46, 2)], m), 8, ROAD)
    c.arrow(mirror([(20, 45), (20, 30), (39, 9)], m), 4.5)
    return c


def ferry():
    c = Icon()
    for y in (36, 42):
        c.line([(4 + 4 * i, y + (1.5 if i % 2 else -1.5)) for i in range(11)], 2, WATER)
    c.polygon([(8, 26), (40, 26), (34, 34), (14, 34)], ARROW)
    c.polygon([(16, 18), (30, 18), (30, 26), (16, 26)], ARROW)
    c.line([(24, 18), (24, 10)], 2.5, ARROW)
    return c


ICONS = {
    "debug_null": debug_null,
    "debug_porcalcular": debug_pending,
    "strait": lambda: turn(0),
    "right_light": lambda: turn(45),
    "right": lambda: turn(90),
    "right_strong": lambda: turn(135),
    "right_lane": lambda: lane_change(1),
    "left_light": lambda: turn(45, -1),
    "left": lambda: turn(90, -1),
    "left_strong": lambda: turn(135, -1),
    "left_lane": lambda: lane_change(-1),
    "start": start,
    "debug_rotonda_pasa": lambda: debug_roundabout("pass"),
    "debug_rotonda_entra": lambda: debug_roundabout("enter"),
    "debug_rotonda_Sale": lambda: debug_roundabout("leave"),
    "enter_hw_right": enter_motorway,
    "right_hw_exit": lambda: motorway_exit(1),
    "left_hw_exit": lambda: motorway_exit(-1),
    "follow_hw_right": lambda: motorway_follow(1),
    "follow_hw_left": lambda: motorway_follow(-1),
    "now_onroad": lambda: network(True),
    "now_offroad": lambda: network(False),
    "continue_derecha": lambda: keep_on(1),
    "continue_izquierda": lambda: keep_on(-1),
    "permanezca_carril_izquierdo": lambda: keep_lane(1),
    "permanezca_carril_derecho": lambda: keep_lane(-1),
    "tome_primera_derecha": lambda: take_road(1, 1),
    "tome_segunda_derecha": lambda: take_road(2, 1),
    "tome_tercera_derecha": lambda: take_road(3, 1),
    "tome_primera_izquierda": lambda: take_road(1, -1),
    "tome_segunda_izquierda": lambda: take_road(2, -1),
    "tome_tercera_izquierda": lambda: take_road(3, -1),
    "tome_salida_izquierda": lambda: take_exit(-1),
    "tome_salida_derecha": lambda: take_exit(1),
    "tome_coja_ferry": ferry,
}
for k in range(1, 9):
    ICONS["Roundpoint%d" % k] = (lambda n: lambda: roundabout_exit(n))(k)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    out = os.path.join(root, "resources", "symbols", "navigation")
    os.makedirs(out, exist_ok=True)
    for name, make in sorted(ICONS.items()):
        write_bmp(os.path.join(out, name + ".bmp"), make().pixels())


if __name__ == "__main__":
    main()
