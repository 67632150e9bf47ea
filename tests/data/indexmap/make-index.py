#!/usr/bin/env python3
"""Writes indexmap.dat, a version-7 map index, field by field with Python's
struct module (little-endian: int 4 bytes, double 8, text = 16-bit length,
the characters and a NUL, date = an unused word, day, month, year, hour,
minute as ints and the seconds as a float): two maps whose calibration
records are ../mapas_binario/v1.bin and v7.bin, no elevation model, and
two objects (a track and a waypoint file).

Run from this folder: python3 make-index.py
"""
import struct


def i32(v):
    return struct.pack('<i', v)


def f64(v):
    return struct.pack('<d', v)


def text(s):
    b = s.encode('latin-1')
    return struct.pack('<H', len(b)) + b + b'\0'


def fecha(dia, mes, anyo, hora, minuto, segundos):
    return i32(0) + i32(dia) + i32(mes) + i32(anyo) + i32(hora) + i32(minuto) + struct.pack('<f', segundos)


registros = [open('../mapas_binario/' + n, 'rb').read() for n in ('v1.bin', 'v7.bin')]
d = i32(7) + i32(2) + i32(2)
d += text('C:\\maps\\a.imp') + registros[0] + fecha(1, 2, 2024, 3, 4, 5.0)
d += text('C:\\maps\\b.imp') + registros[1] + fecha(6, 7, 2025, 8, 9, 10.0)
d += i32(0)  # elevation models
d += i32(2)
d += text('C:\\tracks\\t.trk') + i32(0) + f64(1.5) + f64(41.0) + f64(2.5) + f64(42.0) + fecha(1, 1, 2024, 0, 0, 0.0)
d += text('C:\\wpt\\w.wpt') + i32(3) + f64(-3.0) + f64(40.0) + f64(-2.0) + f64(40.5) + fecha(2, 1, 2024, 0, 0, 0.0)
with open('indexmap.dat', 'wb') as f:
    f.write(d)
