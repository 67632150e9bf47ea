#!/usr/bin/env python3
"""Writes the waypoint symbol bitmaps resources/symbols/garmin/<name>.bmp.

One 16 x 16, 24-bit bottom-up BMP per distinct icon name of the waypoint
symbol table (data/elements/GarminIcon.cpp), names compared ignoring case,
the "__nnnn" placeholders left out. The background is magenta, and the
bottom-right pixel is always background: the program takes that pixel as
the transparent colour.

Usage: tools/symbols/make_garmin_symbols.py [repository root]
"""
import os
import re
import struct
import sys

N = 16
BG = (255, 0, 255)
INK = (24, 24, 24)
WHITE = (255, 255, 255)
COLOURS = {
    "blue": (30, 90, 220), "green": (20, 150, 40), "red": (210, 30, 30), "white": (250, 250, 250),
    "amber": (240, 170, 0), "black": (30, 30, 30), "orange": (250, 120, 0), "violet": (140, 60, 200),
}

# 3 x 5 glyphs, rows top to bottom, bit 2 = left column.
FONT = {
    "A": "25755", "B": "65656", "C": "34443", "D": "65556", "E": "74647", "F": "74644", "G": "34553",
    "H": "55755", "I": "72227", "J": "11153", "K": "55655", "L": "44447", "M": "57755", "N": "65555",
    "O": "25552", "P": "65644", "Q": "25573", "R": "65655", "S": "34216", "T": "72222", "U": "55557",
    "V": "55552", "W": "55775", "X": "55255", "Y": "55222", "Z": "71247", "0": "25552", "1": "26222",
    "2": "61247", "3": "61216", "4": "55711", "5": "74616", "6": "34656", "7": "71122", "8": "25252",
    "9": "25311", "?": "61202",
}


class Canvas:
    def __init__(self):
        self.p = [[BG] * N for _ in range(N)]

    def set(self, x, y, c):
        if 0 <= x < N and 0 <= y < N and not (x == N - 1 and y == N - 1):
            self.p[y][x] = c

    def rect(self, x0, y0, x1, y1, fill, edge=INK):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                border = x in (x0, x1) or y in (y0, y1)
                self.set(x, y, edge if border and edge else fill)

    def inside(self, test, fill, edge=INK):
        for y in range(N):
            for x in range(N):
                if test(x + 0.5, y + 0.5):
                    near = any(not test(x + 0.5 + dx, y + 0.5 + dy) for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
                    self.set(x, y, edge if near and edge else fill)

    def disc(self, cx, cy, r, fill, edge=INK):
        self.inside(lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r, fill, edge)

    def oval(self, cx, cy, rx, ry, fill, edge=INK):
        self.inside(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1, fill, edge)

    def diamond(self, fill):
        self.inside(lambda x, y: abs(x - 8) + abs(y - 8) <= 7, fill)

    def triangle(self, fill):
        self.inside(lambda x, y: y <= 14.5 and y >= 1.5 + 2 * abs(x - 8) * 13 / 14, fill)

    def line(self, x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            self.set(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def text(self, s, cx, cy, c):
        s = s.upper()[:3]
        w = 4 * len(s) - 1
        x = cx - w // 2
        for ch in s:
            rows = FONT.get(ch, FONT["?"])
            for r, bits in enumerate(rows):
                for b in range(3):
                    if int(bits) >> (2 - b) & 1:
                        self.set(x + b, cy - 2 + r, c)
            x += 4

    def bmp(self):
        row = N * 3
        data = b""
        for y in range(N - 1, -1, -1):  # bottom-up
            data += b"".join(bytes((b, g, r)) for r, g, b in self.p[y])
        head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
        info = struct.pack("<IiiHHIIiiII", 40, N, N, 1, 24, 0, len(data), 2835, 2835, 0, 0)
        assert row % 4 == 0
        return head + info + data


def colour_of(name, default):
    for word, c in COLOURS.items():
        if word in name.lower():
            return c
    return default


def contrast(c):
    return INK if sum(c) > 380 else WHITE


def initials(name):
    words = [w for w in re.split(r"[^A-Za-z0-9]+", name) if w]
    if len(words) == 1:
        return words[0][:2]
    return "".join(w[0] for w in words[:2])


def flag(cv, c):
    cv.rect(3, 1, 3, 14, INK, None)
    cv.rect(4, 2, 12, 8, c)


def pin(cv, c):
    cv.disc(8, 6, 5, c)
    cv.line(8, 11, 8, 14, INK)
    cv.set(7, 5, WHITE)


def building(cv, c, label):
    cv.inside(lambda x, y: y >= 7 - (6 - abs(x - 8)) and y <= 14 and abs(x - 8) <= 6, c)
    cv.text(label, 8, 10, contrast(c))


def draw(name):
    cv = Canvas()
    low = name.lower()
    c = colour_of(name, (60, 110, 200))
    m = re.match(r"(letter|number) (\w)-(\w+)", low)
    if m:
        if m.group(1) == "letter":
            cv.rect(1, 1, 14, 14, c)
        else:
            cv.disc(8, 8, 7, c)
        cv.text(m.group(2), 8, 8, contrast(c))
        return cv
    if low.startswith("navaid"):
        parts = [p for p in low.split("-")[1:]]
        top, bottom = COLOURS.get(parts[0], c), COLOURS.get(parts[-1], c)
        cv.inside(lambda x, y: abs(x - 8) <= 2 + (y - 2) / 4 and 2 <= y <= 13, top)
        cv.inside(lambda x, y: abs(x - 8) <= 1.5 + (y - 2) / 4 and 8.5 <= y <= 12.5, bottom, None)
        cv.rect(3, 13, 12, 14, INK, None)
        return cv
    if low.startswith("contact-"):
        cv.disc(8, 6, 5, (240, 200, 160))
        cv.rect(3, 12, 12, 14, c)
        cv.text(name.split("-", 1)[1][:1], 8, 6, INK)
        return cv
    if low.startswith("city"):
        size = {"(small)": 3, "(medium)": 4, "(large)": 5, "(capitol)": 6}.get(low.split()[-1], 4)
        cv.disc(8, 8, size + 0.5, WHITE if "capitol" not in low else (230, 30, 30))
        cv.disc(8, 8, 1.5, INK, None)
        return cv
    for word, fn in (
        ("circle with x", lambda: (cv.disc(8, 8, 7, WHITE), cv.line(4, 4, 11, 11, INK), cv.line(11, 4, 4, 11, INK))),
        ("booble", lambda: (cv.disc(8, 8, 7, c), cv.disc(6, 6, 2, WHITE, None))),
        ("circle", lambda: cv.disc(8, 8, 7, c)),
        ("oval", lambda: cv.oval(8, 8, 7.5, 5, c)),
        ("rectangle", lambda: cv.rect(1, 4, 14, 11, c)),
        ("cube", lambda: (cv.rect(1, 4, 11, 14, c), cv.line(1, 4, 4, 1, INK), cv.line(4, 1, 14, 1, INK),
                          cv.line(14, 1, 14, 11, INK), cv.line(11, 4, 14, 1, INK), cv.line(11, 14, 14, 11, INK))),
        ("diamond", lambda: cv.diamond(c)),
        ("triangle", lambda: cv.triangle(c)),
        ("square", lambda: cv.rect(2, 2, 13, 13, c)),
        ("dot", lambda: cv.disc(8, 8, 4, c)),
        ("open box", lambda: cv.rect(2, 2, 13, 13, WHITE)),
        ("closed box", lambda: cv.rect(2, 2, 13, 13, INK)),
        ("flag", lambda: flag(cv, colour_of(name, (220, 30, 30)))),
        ("waypoint", lambda: pin(cv, (220, 30, 30))),
        ("transparent", lambda: None),
        ("null symbol", lambda: None),
    ):
        if word in low:
            fn()
            return cv
    if any(k in low for k in ("church", "school", "residence", "building", "museum", "post office", "bank",
                              "police", "store", "center", "theater", "factory", "ghost town")):
        building(cv, (200, 140, 60), initials(name))
        return cv
    if any(k in low for k in ("danger", "restricted", "prohibited", "skull", "controlled", "overboard")):
        cv.triangle((250, 210, 0))
        cv.text(initials(name)[:1], 8, 10, INK)
        return cv
    if any(k in low for k in ("tree", "forest", "park", "summit", "stump", "weed", "reef", "beach", "scenic",
                              "trail", "levee", "dam", "zoo", "picnic")):
        cv.disc(8, 8, 7, (40, 140, 60))
        cv.text(initials(name), 8, 8, WHITE)
        return cv
    if any(k in low for k in ("water", "marina", "dock", "boat", "ramp", "fishing", "swimming", "diving", "diver",
                              "buoy", "bouy", "anchor", "wreck", "coast", "seaplane", "light", "horn", "bell",
                              "beacon")):
        cv.disc(8, 8, 7, (30, 110, 200))
        cv.text(initials(name), 8, 8, WHITE)
        return cv
    # Anything else: a blue road-sign square with the name's initials.
    cv.rect(1, 1, 14, 14, (40, 80, 170))
    cv.text(initials(name), 8, 8, WHITE)
    return cv


def icon_names(root):
    text = open(os.path.join(root, "data", "elements", "GarminIcon.cpp"), encoding="latin-1").read()
    rows = re.findall(r'\{(-?\d+), (-?\d+), (-?\d+), (-?\d+), "([^"]*)", "([^"]*)", (?:nullptr|"[^"]*")\}', text)
    names = {}
    for row in rows:
        name = row[5]
        if name.startswith("__"):
            continue
        names.setdefault(name.lower(), name)
    return sorted(names.values(), key=str.lower)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    out = os.path.join(root, "resources", "symbols", "garmin")
    os.makedirs(out, exist_ok=True)
    names = icon_names(root)
    if not names:
        sys.exit("no icon names found in data/elements/GarminIcon.cpp")
    for name in names:
        with open(os.path.join(out, name + ".bmp"), "wb") as f:
            f.write(draw(name).bmp())
    print(f"{len(names)} symbols written to {out}")


if __name__ == "__main__":
    main()
