#!/usr/bin/env python3
"""Reads a version-7 indexmap.dat field by field with Python's struct module
and prints one line per entry (fields separated by "|"):

  map|name|record version|width|height|datum|points|layers|yyyy-mm-dd hh:mm
  dem|name|rows|columns|datum|yyyy-mm-dd hh:mm
  object|name|kind|west|south|east|north

then "end|<bytes left>". Layout (little-endian): int 4 bytes,
double 8, bool 1, text = 16-bit length, the characters and a NUL, date = an
unused word, day, month, year, hour, minute as ints and the seconds as a
float.

Usage: python3 read-index.py indexmap.dat
"""
import struct
import sys


class Lector:
    def __init__(self, datos):
        self.d = datos
        self.p = 0

    def _un(self, fmt):
        v = struct.unpack_from('<' + fmt, self.d, self.p)[0]
        self.p += struct.calcsize('<' + fmt)
        return v

    def i32(self):
        return self._un('i')

    def f64(self):
        return self._un('d')

    def booleano(self):
        return self._un('B') != 0

    def texto(self):
        n = self._un('H')
        s = self.d[self.p:self.p + n].decode('latin-1')
        if self.d[self.p + n] != 0:
            raise ValueError('text without its NUL at %d' % self.p)
        self.p += n + 1
        return s

    def fecha(self):
        self.i32()
        dia, mes, anyo, hora, minuto = (self.i32() for _ in range(5))
        self._un('f')
        return '%04d-%02d-%02d %02d:%02d' % (anyo, mes, dia, hora, minuto)


def registro_mapa(r):
    """One calibration record: (version, width, height, datum, points, layers)."""
    version, ancho, alto = r.i32(), r.i32(), r.i32()
    datum = r.texto()
    r.texto()  # projection line
    geografico = r.i32()
    r.booleano()  # vector-map flag
    if version >= 2 and r.i32() != 0:
        # The polygon, style layout 1: edge and fill colours, fill type,
        # kind, count, then per point longitude, latitude and altitude
        # (doubles), or in UTM easting, northing (doubles), altitude (float),
        # zone number and letter (bytes).
        r._un('I'), r._un('I'), r.i32(), r.i32()
        for _ in range(r.i32()):
            if geografico:
                r.f64(), r.f64(), r.f64()
            else:
                r.f64(), r.f64(), r._un('f'), r._un('b'), r._un('c')
    if version >= 3:
        r.i32()  # bits per pixel
    if version >= 4:
        r.texto()  # image name
    if version >= 5:
        r.texto()  # vector map name
    if version >= 6:
        r.booleano()  # remote
    if version >= 8:
        r.i32()  # kind flags
    capas = 0
    if version >= 7:
        capas = r.i32()
        for _ in range(capas):
            registro_mapa(r)
    puntos = r.i32()
    for _ in range(puntos):
        r.f64(), r.f64(), r.f64(), r.f64()
        if not geografico:
            r.i32()  # UTM zone
    return version, ancho, alto, datum, puntos, capas


def main(nombre):
    r = Lector(open(nombre, 'rb').read())
    if r.i32() != 7:
        raise ValueError('not version 7')
    r.i32()  # total
    for _ in range(r.i32()):
        n = r.texto()
        version, ancho, alto, datum, puntos, capas = registro_mapa(r)
        print('map|%s|%d|%d|%d|%s|%d|%d|%s' % (n, version, ancho, alto, datum, puntos, capas, r.fecha()))
    for _ in range(r.i32()):
        n = r.texto()
        r.i32()  # record version
        filas, columnas = r.i32(), r.i32()
        for _ in range(6):
            r.f64()  # cell size, corners
        r.texto()  # projection line
        datum = r.texto()
        print('dem|%s|%d|%d|%s|%s' % (n, filas, columnas, datum, r.fecha()))
    for _ in range(r.i32()):
        n = r.texto()
        tipo = r.i32()
        o, s, e, no = r.f64(), r.f64(), r.f64(), r.f64()
        r.fecha()
        print('object|%s|%d|%g|%g|%g|%g' % (n, tipo, o, s, e, no))
    print('end|%d' % (len(r.d) - r.p))


if __name__ == '__main__':
    main(sys.argv[1])
