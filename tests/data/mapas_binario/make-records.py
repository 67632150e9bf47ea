#!/usr/bin/env python3
"""Writes the binary calibration records v1.bin and v7.bin field by field
with Python's struct module (little-endian: int 4 bytes, double 8, bool 1,
text = 16-bit length, the characters and a NUL).

Run from this folder: python3 make-records.py
"""
import struct


def i32(v):
    return struct.pack('<i', v)


def f64(v):
    return struct.pack('<d', v)


def boolean(v):
    return struct.pack('<B', 1 if v else 0)


def text(s):
    b = s.encode('latin-1')
    return struct.pack('<H', len(b)) + b + b'\0'


def cabecera(version, ancho, alto, datum, proyeccion, geografico, flag):
    return (i32(version) + i32(ancho) + i32(alto) + text(datum) + text(proyeccion) +
            i32(1 if geografico else 0) + boolean(flag))


def punto_utm(px, py, este, norte, zona):
    return f64(px) + f64(py) + f64(este) + f64(norte) + i32(zona)


def punto_geo(px, py, lon, lat):
    return f64(px) + f64(py) + f64(lon) + f64(lat)


def poligono_geo(puntos):
    # Polyline record layout 1: edge and fill colours, fill type, kind,
    # count, then longitude, latitude and altitude (doubles) per point.
    r = struct.pack('<IIi', 0x0000FF, 0xFF0000, 0) + i32(6) + i32(len(puntos))
    for lon, lat in puntos:
        r += f64(lon) + f64(lat) + f64(-1.0)
    return r


# Version 1: UTM zone 31, three points, the third south of the equator
# (northing written less the 10 000 000 m false northing).
v1 = cabecera(1, 1200, 800, 'WGS 84', '0,UTM,31,N,', False, False)
v1 += i32(3)
v1 += punto_utm(0, 0, 430000, 4590000, 31)
v1 += punto_utm(1200, 800, 442000, 4582000, 31)
v1 += punto_utm(600, 400, 436000, -100000, 31)

# Version 7: a geographic map with a main polygon, bits, names, the remote
# flag and one nested layer record (version 3), then two points.
v7 = cabecera(7, 2000, 1000, 'WGS 84', '1,Lat/Long,', True, True)
v7 += i32(1) + poligono_geo([(10.0, 50.0), (20.0, 50.0), (20.0, 45.0), (10.0, 45.0)])
v7 += i32(24)                      # bits per pixel
v7 += text('tiles\\base.png')      # image name
v7 += text('')                     # vector map name
v7 += boolean(True)                # remote
v7 += i32(1)                       # one map layer
capa = cabecera(3, 500, 250, 'WGS 84', '1,Lat/Long,', True, False)
capa += i32(0) + i32(8) + i32(2)
capa += punto_geo(0, 0, 12.0, 49.0) + punto_geo(500, 250, 13.0, 48.5)
v7 += capa
v7 += i32(2)
v7 += punto_geo(0, 0, 10.0, 50.0) + punto_geo(2000, 1000, 20.0, 45.0)

with open('v1.bin', 'wb') as f:
    f.write(v1)
with open('v7.bin', 'wb') as f:
    f.write(v7)
