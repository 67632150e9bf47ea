#!/usr/bin/env python3
"""Writes the small 24-bit BMP images the hand-written .map files name."""
import struct
import sys


def bmp(path, w, h):
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h):
        line = bytearray()
        for x in range(w):
            line += bytes(((x * 5) & 255, (y * 7) & 255, ((x ^ y) * 3) & 255))
        line += b"\0" * (row - len(line))
        data += line
    head = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(head + info + data)


if __name__ == "__main__":
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    bmp(folder + "/utm.bmp", 100, 80)
    bmp(folder + "/latlon.bmp", 100, 80)
