#!/usr/bin/env python3
"""Writes the skin images of the UI engine tests as 24-bit BMP files
(bottom-up rows, BITMAPINFOHEADER), magenta (255, 0, 255) where transparent.
Run from this folder: python3 make_images.py"""
import struct

MAGENTA = (255, 0, 255)


def write_bmp(path, w, h, pixel):
    row = (w * 3 + 3) // 4 * 4
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for x in range(w):
            r, g, b = pixel(x, y)
            line += bytes((b, g, r))
        data += line + bytes(row - len(line))
    header = struct.pack('<2sIHHI', b'BM', 54 + len(data), 0, 0, 54)
    info = struct.pack('<IiiHHIIiiII', 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, 'wb') as f:
        f.write(header + info + data)


def icon(x, y):
    # A blue diamond with a yellow centre on magenta, 16 x 16.
    d = abs(x - 7.5) + abs(y - 7.5)
    if d < 3:
        return (255, 220, 0)
    if d < 7:
        return (0, 60, 200)
    return MAGENTA


def stripes(x, y):
    # Diagonal green and white stripes, 24 x 24, no transparency.
    return (40, 160, 60) if (x + y) // 4 % 2 == 0 else (235, 245, 235)


def image_list(x, y):
    # Three 22 x 22 slices: a red square, a green disc, a blue bar; 66 x 22.
    k, sx = divmod(x, 22)
    if k == 0:
        return (220, 30, 30) if 4 <= sx < 18 and 4 <= y < 18 else MAGENTA
    if k == 1:
        return (30, 180, 30) if (sx - 10.5) ** 2 + (y - 10.5) ** 2 < 64 else MAGENTA
    return (30, 30, 220) if 8 <= y < 14 else MAGENTA


write_bmp('skins/default/commonIcon.bmp', 16, 16, icon)
write_bmp('skins/default/commonStripes.bmp', 24, 24, stripes)
write_bmp('skins/default/commonList.bmp', 66, 22, image_list)
