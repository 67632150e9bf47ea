#!/usr/bin/env python3
"""Writes the colour ramp files of the tests, field by field with struct.

Layout (little-endian): version int32, minimum double, maximum double,
count int32, then per stop: colour uint32 (0x00BBGGRR), fixed byte,
value double, placed value double (21 bytes).
"""
import struct


def stop(colour, fixed, value, placed):
    return struct.pack('<IBdd', colour, fixed, value, placed)


def ramp(version, lo, hi, stops, count=None):
    n = len(stops) if count is None else count
    return struct.pack('<iddi', version, lo, hi, n) + b''.join(stops)


# Stops out of order: the reader inserts them ascending by value in force
# (fixed: its value; free: its placed value).
desordenado = [
    stop(0x0000FF, 1, 300.0, 300.0),
    stop(0xFF0000, 0, 999.0, -50.0),   # free: placed value -50 counts
    stop(0x00FF00, 1, 100.0, 7777.0),  # fixed: value 100 counts
    stop(0xFFFFFF, 0, 0.0, 200.0),
]
with open('desordenado.dat', 'wb') as f:
    f.write(ramp(1, -50.0, 300.0, desordenado))
with open('version2.dat', 'wb') as f:
    f.write(ramp(2, 0.0, 10.0, desordenado[:2]))
# The count says 5 stops, 4 follow.
with open('corto.dat', 'wb') as f:
    f.write(ramp(1, -50.0, 300.0, desordenado, count=5))
