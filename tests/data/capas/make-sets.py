#!/usr/bin/env python3
"""Writes binary layer-set records of versions 1, 7, 9 and 12 with Python's
struct module, field by field as the record's layout gives, independently of
the C++ writer. Run from this folder: python3 make-sets.py"""
import struct


def text(s):
    b = s.encode('cp1252')
    return struct.pack('<H', len(b)) + b + b'\0'


def layer(v, cat, name, border, fill, visible, max_mpp, sub=None):
    out = struct.pack('<iIIBd', cat, border, fill, visible, max_mpp)
    if v >= 2: out += text(name)
    if v >= 3: out += struct.pack('<d', 0.5)            # opacity
    if v >= 4: out += struct.pack('<b', 0)              # fill type
    if v >= 5: out += struct.pack('<bd', 3, 2.5)        # minimum width, width [m]
    if v >= 6: out += struct.pack('<h', 2)              # line style
    if v >= 7: out += struct.pack('<d', 1.5) + text('')  # minimum m/px, symbol
    if v >= 8: out += struct.pack('<b', 7)              # field 1114
    if v >= 9: out += struct.pack('<f', 0.25)           # field 1116
    if v >= 11: out += struct.pack('<i', 42)            # field 1117
    if v >= 12:
        out += struct.pack('<b', 1 if sub else 0)
        if sub: out += sub
    if v >= 13: out += struct.pack('<b', 0)             # show text
    return out


def set_record(v, layers, default=None):
    out = struct.pack('<ii', v, len(layers)) + b''.join(layers)
    if v >= 10: out += struct.pack('<i', default)
    return out


for v in (1, 7, 9, 12):
    sub = None
    if v >= 12:
        sub = set_record(v, [layer(v, 3001, 'Ramps', 0x0000FF, 0xFFFFFFFF, 1, 0.0)], 3001)
    rec = set_record(v, [layer(v, 3000, 'Roads', 0x0080FF, 0xFFFFFFFF, 1, 50.0, sub),
                         layer(v, 4000, 'Water', 0xFF0000, 0xFFC080, 0, 0.0)], 4000)
    with open('set-v%d.bin' % v, 'wb') as f:
        f.write(rec)
