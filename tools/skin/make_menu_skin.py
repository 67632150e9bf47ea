#!/usr/bin/python3
"""Writes the default skin's images of the menu, manager and satellite pages.

- pageMenuIcon<id>.png and pageMenuIcon<id>Pressed.png, 72 x 72 pixels at
  96 dpi, for every command id of the second menu's list
  (resources/layouts/QvMenuPPC2.txt, sub-lists included) and for -1 (the
  headings and the close button). The pictogram fills the lower part; the
  upper 24 pixels are a band for the label the button writes over them
  from the top (two lines of the menu's 9-point bold font, wrapped at the
  tile's width). The band is nearly black in every family, so that a
  disabled tile's label (grey text over the grey copy of the tile) stays
  legible.
- toolbar_vanto_qv2.png: the element icon strip, one 32 x 32 cell for every
  index 0 to 24 (the indices the elements' icons answer: 1 elevation model,
  2 raster map, 3 tracks, 4 waypoints, 5 routes, 6 map layer, 7 receivers,
  12 default layer, 13 remote map, 24 vector map; the rest a plain frame).
- pageMenuMapManager{Load,Unload,Up,Down}Button.png: the map rows' buttons,
  28 x 28.
- pageSatellitesSkySatellite.png: the satellite mark of the receiver status
  page, 16 x 16; pageSatellitesBatteryAC.png: its external-power plug,
  16 x 16.

24-bit RGB, magenta (255, 0, 255) where transparent. Needs Debian's
python3-pil. Run from the top of the tree; the outputs are committed.
"""
import math
import os
import re
import sys

from PIL import Image, ImageDraw

MAGENTA = (255, 0, 255)
INK = (255, 255, 255)
DARK = (24, 32, 56)

GROUPS = {  # tile colours (normal, pressed) by command family
    "map": ((46, 132, 86), (24, 84, 52)),
    "gps": ((40, 96, 184), (20, 56, 120)),
    "view": ((196, 120, 36), (132, 76, 16)),
    "other": ((96, 104, 124), (56, 62, 80)),
}


def family(cid):
    if 200 <= cid < 300 or 2500 <= cid < 2600:
        return "map"
    if 1000 <= cid < 1100:
        return "gps"
    if 100 <= cid < 200:
        return "view"
    return "other"


# --- pictograms, drawn in a box (x0, y0, size) ---------------------------

def g_grid(d, x, y, s, c):
    q = s // 2 - 3
    for i in range(2):
        for j in range(2):
            d.rectangle((x + i * (q + 6), y + j * (q + 6), x + i * (q + 6) + q, y + j * (q + 6) + q), fill=c)


def g_line(d, x, y, s, c):
    d.rectangle((x, y + s // 2 - 2, x + s, y + s // 2 + 2), fill=c)


def g_magnifier(d, x, y, s, c, plus):
    r = s * 0.3
    cx, cy = x + s * 0.4, y + s * 0.4
    d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=c, width=4)
    d.line((cx + r * 0.7, cy + r * 0.7, x + s, y + s), fill=c, width=6)
    d.line((cx - r * 0.55, cy, cx + r * 0.55, cy), fill=c, width=3)
    if plus:
        d.line((cx, cy - r * 0.55, cx, cy + r * 0.55), fill=c, width=3)


def g_arrow(d, x, y, s, c):
    d.polygon([(x + s / 2, y), (x + s, y + s), (x + s / 2, y + s * 0.72), (x, y + s)], fill=c)


def g_compass(d, x, y, s, c):
    d.ellipse((x, y, x + s, y + s), outline=c, width=3)
    d.polygon([(x + s / 2, y + 4), (x + s / 2 + 6, y + s / 2), (x + s / 2 - 6, y + s / 2)], fill=c)
    d.polygon([(x + s / 2, y + s - 4), (x + s / 2 + 6, y + s / 2), (x + s / 2 - 6, y + s / 2)], outline=c)


def g_rotate(d, x, y, s, c):
    d.arc((x + 2, y + 2, x + s - 2, y + s - 2), 30, 320, fill=c, width=4)
    ex, ey = x + s / 2 + (s / 2 - 2) * math.cos(math.radians(30)), y + s / 2 + (s / 2 - 2) * math.sin(math.radians(30))
    d.polygon([(ex - 7, ey - 2), (ex + 6, ey - 4), (ex + 1, ey + 8)], fill=c)


def g_track(d, x, y, s, c):
    pts = [(x, y + s), (x + s * 0.3, y + s * 0.45), (x + s * 0.55, y + s * 0.7), (x + s, y)]
    d.line(pts, fill=c, width=4, joint="curve")
    for px, py in pts:
        d.ellipse((px - 3, py - 3, px + 3, py + 3), fill=c)


def g_pin(d, x, y, s, c):
    r = s * 0.3
    cx, cy = x + s / 2, y + r + 1
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=c)
    d.polygon([(cx - r * 0.8, cy + r * 0.5), (cx + r * 0.8, cy + r * 0.5), (cx, y + s)], fill=c)
    d.ellipse((cx - r / 3, cy - r / 3, cx + r / 3, cy + r / 3), fill=DARK)


def g_flag(d, x, y, s, c):
    d.rectangle((x + 4, y, x + 7, y + s), fill=c)
    d.polygon([(x + 8, y + 1), (x + s, y + s * 0.25), (x + 8, y + s * 0.5)], fill=c)


def g_eye(d, x, y, s, c):
    d.chord((x, y + s * 0.2, x + s, y + s * 1.0), 180, 360, fill=c)
    d.chord((x, y, x + s, y + s * 0.8), 0, 180, fill=c)
    d.ellipse((x + s * 0.35, y + s * 0.25, x + s * 0.65, y + s * 0.55), fill=DARK)


def g_layers(d, x, y, s, c):
    for k in range(3):
        oy = y + s * 0.12 + k * s * 0.22
        d.polygon([(x + s / 2, oy), (x + s, oy + s * 0.2), (x + s / 2, oy + s * 0.4), (x, oy + s * 0.2)],
                  fill=c if k == 0 else None, outline=c)


def g_satellite(d, x, y, s, c):
    cx, cy = x + s / 2, y + s / 2
    d.rectangle((cx - s * 0.12, cy - s * 0.12, cx + s * 0.12, cy + s * 0.12), fill=c)
    d.rectangle((x, cy - s * 0.1, cx - s * 0.18, cy + s * 0.1), fill=c)
    d.rectangle((cx + s * 0.18, cy - s * 0.1, x + s, cy + s * 0.1), fill=c)
    d.arc((cx - s * 0.35, cy + s * 0.05, cx + s * 0.35, y + s + s * 0.2), 200, 340, fill=c, width=2)


def g_stop(d, x, y, s, c):
    d.rectangle((x + s * 0.15, y + s * 0.15, x + s * 0.85, y + s * 0.85), fill=c)


def g_play(d, x, y, s, c):
    d.polygon([(x + s * 0.2, y + s * 0.1), (x + s * 0.9, y + s / 2), (x + s * 0.2, y + s * 0.9)], fill=c)


def g_gear(d, x, y, s, c):
    cx, cy, r = x + s / 2, y + s / 2, s * 0.32
    for k in range(8):
        a = math.radians(k * 45)
        d.line((cx, cy, cx + (r + 6) * math.cos(a), cy + (r + 6) * math.sin(a)), fill=c, width=6)
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=c)
    d.ellipse((cx - r / 2.5, cy - r / 2.5, cx + r / 2.5, cy + r / 2.5), fill=DARK)


def g_mountain(d, x, y, s, c):
    d.polygon([(x, y + s), (x + s * 0.35, y + s * 0.3), (x + s * 0.55, y + s * 0.6), (x + s * 0.75, y + s * 0.15),
               (x + s, y + s)], fill=c)


def g_map(d, x, y, s, c):
    w = s / 3
    for k in range(3):
        top = y + (2 if k == 1 else 5)
        d.rectangle((x + k * w, top, x + (k + 1) * w - 1, top + s - 8), outline=c, width=2)
    d.line((x + 3, y + s - 6, x + s * 0.45, y + s * 0.45, x + s - 4, y + s * 0.3), fill=c, width=2)


def g_globe(d, x, y, s, c):
    d.ellipse((x + 1, y + 1, x + s - 1, y + s - 1), outline=c, width=2)
    d.ellipse((x + s * 0.3, y + 1, x + s * 0.7, y + s - 1), outline=c, width=2)
    d.line((x + 1, y + s / 2, x + s - 1, y + s / 2), fill=c, width=2)


def g_roads(d, x, y, s, c):
    d.line((x, y + s * 0.7, x + s, y + s * 0.3), fill=c, width=4)
    d.line((x + s * 0.3, y, x + s * 0.55, y + s), fill=c, width=3)
    d.line((x + s * 0.7, y + s * 0.2, x + s, y + s), fill=c, width=2)


def g_star(d, x, y, s, c):
    pts = []
    for k in range(10):
        r = s / 2 if k % 2 == 0 else s / 5
        a = math.radians(-90 + k * 36)
        pts.append((x + s / 2 + r * math.cos(a), y + s / 2 + r * math.sin(a)))
    d.polygon(pts, fill=c)


def g_rings(d, x, y, s, c, arrow):
    cx, cy = x + s / 2, y + s / 2
    for r in (s * 0.5, s * 0.32, s * 0.14):
        d.ellipse((cx - r, cy - r, cx + r, cy + r), outline=c, width=2)
    if arrow:  # rings whose radius follows the speed
        d.line((cx, cy, x + s, y), fill=c, width=3)
        d.polygon([(x + s, y), (x + s - 9, y + 2), (x + s - 2, y + 9)], fill=c)


def g_target(d, x, y, s, c):
    cx, cy = x + s / 2, y + s / 2
    d.ellipse((x + 4, y + 4, x + s - 4, y + s - 4), outline=c, width=3)
    for a, b in (((x, cy), (x + 9, cy)), ((x + s - 9, cy), (x + s, cy)), ((cx, y), (cx, y + 9)),
                 ((cx, y + s - 9), (cx, y + s))):
        d.line((a, b), fill=c, width=3)
    d.ellipse((cx - 4, cy - 4, cx + 4, cy + 4), fill=c)


def g_mark(d, x, y, s, c):
    g_pin(d, x + s * 0.2, y, s * 0.8, c)
    d.line((x, y + s * 0.25, x + s * 0.36, y + s * 0.25), fill=c, width=3)
    d.line((x + s * 0.18, y + s * 0.07, x + s * 0.18, y + s * 0.43), fill=c, width=3)


def g_record(d, x, y, s, c):
    d.ellipse((x + 1, y + 1, x + s - 1, y + s - 1), outline=c, width=3)
    d.ellipse((x + s * 0.27, y + s * 0.27, x + s * 0.73, y + s * 0.73), fill=(230, 40, 40))


def g_bell(d, x, y, s, c):
    d.chord((x + s * 0.18, y + s * 0.08, x + s * 0.82, y + s * 0.9), 180, 360, fill=c)
    d.rectangle((x + s * 0.18, y + s * 0.48, x + s * 0.82, y + s * 0.74), fill=c)
    d.polygon([(x + s * 0.18, y + s * 0.74), (x + s * 0.82, y + s * 0.74), (x + s, y + s * 0.86),
               (x, y + s * 0.86)], fill=c)
    d.ellipse((x + s * 0.4, y + s * 0.84, x + s * 0.6, y + s), fill=c)


def g_autozoom(d, x, y, s, c):
    g_magnifier(d, x, y, s, c, False)
    r, cx, cy = s * 0.3, x + s * 0.4, y + s * 0.4
    d.rectangle((cx - r * 0.6, cy - r * 0.6, cx + r * 0.6, cy + r * 0.6), fill=DARK)
    d.polygon([(cx - r * 0.5, cy + r * 0.45), (cx, cy - r * 0.55), (cx + r * 0.5, cy + r * 0.45)], outline=c)
    d.line((cx - r * 0.25, cy + r * 0.05, cx + r * 0.25, cy + r * 0.05), fill=c, width=2)


def g_transfer(glyph, up):
    """A receiver transfer: the element's glyph with an arrow down (from the
    receiver) or up (to it) at its right."""
    def draw(d, x, y, s, c):
        glyph(d, x - 5, y + s * 0.25, s * 0.72, c)
        ax, top, bottom = x + s * 0.86, y, y + s * 0.95
        d.line((ax, top + (0 if up else 0), ax, bottom), fill=c, width=4)
        tip, base = (top, top + 10) if up else (bottom, bottom - 10)
        d.polygon([(ax - 8, base), (ax + 8, base), (ax, tip)], fill=c)
    return draw


def g_power(d, x, y, s, c):
    d.arc((x + 2, y + 4, x + s - 2, y + s), -60, 240, fill=c, width=4)
    d.line((x + s / 2, y, x + s / 2, y + s * 0.5), fill=c, width=4)


def g_zoom_all(d, x, y, s, c):
    for (px, py, dx, dy) in ((x, y, 1, 1), (x + s, y, -1, 1), (x, y + s, 1, -1), (x + s, y + s, -1, -1)):
        d.line((px, py, px + dx * 10, py), fill=c, width=3)
        d.line((px, py, px, py + dy * 10), fill=c, width=3)
    d.rectangle((x + s * 0.3, y + s * 0.3, x + s * 0.7, y + s * 0.7), fill=c)


def g_lattice(d, x, y, s, c):
    for k in range(4):
        t = k * (s - 2) / 3
        d.line((x + t, y, x + t, y + s), fill=c, width=2)
        d.line((x, y + t, x + s, y + t), fill=c, width=2)


def g_full_screen(d, x, y, s, c):
    d.rectangle((x + 6, y + 8, x + s - 6, y + s - 8), outline=c, width=2)
    for (px, py, dx, dy) in ((x, y, 1, 1), (x + s, y, -1, 1), (x, y + s, 1, -1), (x + s, y + s, -1, -1)):
        d.line((px, py, px + dx * 8, py + dy * 8), fill=c, width=3)
        d.polygon([(px, py), (px + dx * 8, py), (px, py + dy * 8)], fill=c)


def g_popup(d, x, y, s, c):
    d.rectangle((x + s * 0.3, y, x + s, y + s * 0.62), fill=c)
    for k in range(3):
        ly = y + s * 0.12 + k * s * 0.16
        d.line((x + s * 0.38, ly, x + s * 0.92, ly), fill=DARK, width=2)
    d.polygon([(x, y + s * 0.45), (x, y + s), (x + s * 0.13, y + s * 0.86), (x + s * 0.24, y + s),
               (x + s * 0.32, y + s * 0.95), (x + s * 0.22, y + s * 0.8), (x + s * 0.38, y + s * 0.8)], fill=c)


def g_house(d, x, y, s, c):
    d.polygon([(x, y + s * 0.45), (x + s / 2, y), (x + s, y + s * 0.45)], fill=c)
    d.rectangle((x + s * 0.15, y + s * 0.42, x + s * 0.85, y + s), fill=c)
    d.rectangle((x + s * 0.42, y + s * 0.65, x + s * 0.58, y + s), fill=DARK)


def g_address(d, x, y, s, c):
    g_house(d, x, y, s * 0.7, c)
    r, cx, cy = s * 0.2, x + s * 0.68, y + s * 0.62
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=DARK, outline=c, width=3)
    d.line((cx + r * 0.7, cy + r * 0.7, x + s, y + s), fill=c, width=4)


def g_home_from_address(d, x, y, s, c):
    g_house(d, x + s * 0.3, y + s * 0.3, s * 0.7, c)
    g_pin(d, x, y, s * 0.5, c)


def g_destination(step):
    def draw(d, x, y, s, c):
        g_flag(d, x + s * 0.25, y, s * 0.75, c)
        ay = y + s * 0.85
        d.line((x + 2, ay, x + s - 2, ay), fill=c, width=3)
        tip, base = (x + s, x + s - 10) if step > 0 else (x, x + 10)
        d.polygon([(base, ay - 6), (base, ay + 6), (tip, ay)], fill=c)
    return draw


def g_off_road(d, x, y, s, c):
    d.line((x + s * 0.1, y + s, x + s * 0.42, y), fill=c, width=3)
    d.line((x + s * 0.9, y + s, x + s * 0.58, y), fill=c, width=3)
    for k in range(3):
        d.line((x + s / 2, y + k * s * 0.36, x + s / 2, y + k * s * 0.36 + s * 0.2), fill=c, width=3)


# One picture per command of the grid, saying what it does.
COMMAND_GLYPHS = {
    -1: g_grid, 10: g_line,
    101: lambda d, x, y, s, c: g_magnifier(d, x, y, s, c, True),
    102: lambda d, x, y, s, c: g_magnifier(d, x, y, s, c, False),
    107: g_zoom_all, 108: g_lattice, 109: g_map, 116: g_full_screen, 143: g_popup,
    201: g_play, 202: g_record, 203: g_target, 205: g_mark,
    211: lambda d, x, y, s, c: g_rings(d, x, y, s, c, True),
    212: lambda d, x, y, s, c: g_rings(d, x, y, s, c, False),
    213: g_gear, 221: g_bell, 270: g_autozoom,
    271: g_house, 272: g_address, 273: g_destination(1), 275: g_destination(-1), 276: g_off_road,
    278: g_home_from_address, 2508: g_star,
    1001: g_transfer(g_track, False), 1002: g_transfer(g_pin, False), 1003: g_transfer(g_flag, False),
    1005: g_transfer(g_pin, True), 1006: g_transfer(g_flag, True), 1014: g_transfer(g_track, True),
    1011: g_power,
}

ELEMENT_GLYPHS = {
    1: (g_mountain, (120, 90, 60)), 2: (g_map, (40, 110, 60)), 3: (g_track, (200, 40, 40)),
    4: (g_pin, (210, 60, 40)), 5: (g_flag, (40, 90, 200)), 6: (g_layers, (60, 120, 160)),
    7: (g_satellite, (40, 60, 140)), 12: (g_star, (200, 150, 20)), 13: (g_globe, (30, 110, 180)),
    24: (g_roads, (90, 90, 90)),
}


def command_ids(layout_text):
    ids = [-1]
    for line in layout_text.splitlines():
        line = line.split("#", 1)[0].strip()
        m = re.match(r"^(-?\d+)\b", line)
        if m and int(m.group(1)) not in ids:
            ids.append(int(m.group(1)))
    return ids


def menu_icon(cid, pressed):
    n, label = 72, 24
    img = Image.new("RGB", (n, n), MAGENTA)
    d = ImageDraw.Draw(img)
    tile = GROUPS[family(cid)][1 if pressed else 0]
    d.rounded_rectangle((1, 1, n - 2, n - 2), radius=9, fill=tile, outline=(255, 255, 255) if pressed else DARK,
                        width=2)
    # The label band covers the top of the outline: the text's first line
    # starts at the tile's top edge.
    band = tuple(int(v * 0.2) for v in GROUPS[family(cid)][0])
    d.rounded_rectangle((1, 1, n - 2, label), radius=9, fill=band)
    d.rectangle((1, label - 9, n - 2, label), fill=band)
    glyph = COMMAND_GLYPHS.get(cid, g_grid)
    off = 2 if pressed else 0
    glyph(d, 21 + off, label + 9 + off, 30, INK)
    return img


def element_strip():
    cells = 25
    img = Image.new("RGB", (32 * cells, 32), MAGENTA)
    d = ImageDraw.Draw(img)
    for i in range(cells):
        x = 32 * i
        if i in ELEMENT_GLYPHS:
            glyph, colour = ELEMENT_GLYPHS[i]
            d.rounded_rectangle((x + 1, 1, x + 30, 30), radius=5, fill=(244, 244, 236), outline=(120, 120, 120))
            glyph(d, x + 6, 6, 20, colour)
        else:
            d.rectangle((x + 4, 4, x + 27, 27), outline=(150, 150, 150))
    return img


def row_button(kind):
    n = 28
    img = Image.new("RGB", (n, n), MAGENTA)
    d = ImageDraw.Draw(img)
    face = {"Load": (46, 132, 86), "Unload": (184, 60, 48), "Up": (96, 104, 124), "Down": (96, 104, 124)}[kind]
    d.rounded_rectangle((1, 1, n - 2, n - 2), radius=5, fill=face, outline=DARK)
    if kind == "Load":
        d.polygon([(9, 6), (21, 14), (9, 22)], fill=INK)
    elif kind == "Unload":
        d.rectangle((8, 12, 20, 16), fill=INK)
    elif kind == "Up":
        d.polygon([(6, 18), (22, 18), (14, 8)], fill=INK)
    else:
        d.polygon([(6, 10), (22, 10), (14, 20)], fill=INK)
    return img


def sky_satellite():
    img = Image.new("RGB", (16, 16), MAGENTA)
    g_satellite(ImageDraw.Draw(img), 1, 1, 14, (40, 60, 140))
    return img


def power_plug():
    img = Image.new("RGB", (16, 16), MAGENTA)
    d = ImageDraw.Draw(img)
    yellow = (250, 200, 40)
    d.polygon([(9, 0), (3, 9), (7, 9), (5, 15), (13, 6), (9, 6), (11, 0)], fill=yellow, outline=DARK)
    return img


def main(root):
    skin = os.path.join(root, "resources", "symbols", "skins", "default")
    with open(os.path.join(root, "resources", "layouts", "QvMenuPPC2.txt")) as f:
        ids = command_ids(f.read())
    for cid in ids:
        menu_icon(cid, False).save(os.path.join(skin, "pageMenuIcon%d.png" % cid), optimize=False)
        menu_icon(cid, True).save(os.path.join(skin, "pageMenuIcon%dPressed.png" % cid), optimize=False)
    element_strip().save(os.path.join(skin, "toolbar_vanto_qv2.png"), optimize=False)
    for kind in ("Load", "Unload", "Up", "Down"):
        row_button(kind).save(os.path.join(skin, "pageMenuMapManager%sButton.png" % kind), optimize=False)
    sky_satellite().save(os.path.join(skin, "pageSatellitesSkySatellite.png"), optimize=False)
    power_plug().save(os.path.join(skin, "pageSatellitesBatteryAC.png"), optimize=False)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
