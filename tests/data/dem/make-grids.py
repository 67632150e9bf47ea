#!/usr/bin/env python3
"""Writes the elevation grids of the tests.

grid.asc: a small ESRI ASCII grid (7 x 5 cells of 0.01 degree, one no-data
cell, one negative cell); gdal_translate -of EHdr -ot Int16 (Debian gdal-bin)
turns it into grid.bil + grid.hdr. GDAL's grid.prj (ESRI WKT) is replaced by a
hand-written old-style PRJ. plano.asc: a flat 1000 m grid around
(2.0 E, 41.0 N), grueso.asc a coarse flat 500 m grid over grid.asc's area,
made into BIL + HDR the same way. bilineal.txt: longitude, latitude and the
bilinear height the reader must give there, computed here from the grid.

The hand-made grids (written here byte by byte): orden-m/orden-i (one 16-bit
cell 01 02 with BYTEORDER M and I), corto (a BIL one byte short), W020N90 (a
2 x 1 grid read one column to the left), blw (a world file overriding the
header), cono (a 120 x 90 cone for the display image).
"""
import math
import os
import struct
import subprocess
import sys

# The own tiled raster writer of tools/gen_rmap_fixtures.py.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', '..', 'tools'))
import gen_rmap_fixtures as rmap  # noqa: E402

PRJ = 'Projection    GEOGRAPHIC\nDatum         WGS84\nZunits        METERS\nUnits         DD\nSpheroid      WGS84\nXshift        0.0000000000\nYshift        0.0000000000\nParameters\n'

NCOLS, NROWS = 7, 5
X0, Y0, CELDA = 2.0, 41.95, 0.01  # lower-left corner of the lower-left cell
ULX, ULY = X0 + CELDA / 2, Y0 + NROWS * CELDA - CELDA / 2  # centre of the first cell


def z(c, r):
    if (c, r) == (5, 1):
        return -9999
    if (c, r) == (0, 4):
        return -35
    return 100 + 17 * c + 230 * r + (c * r) % 5


def escribe_asc():
    with open('grid.asc', 'w') as f:
        f.write('ncols %d\nnrows %d\nxllcorner %.2f\nyllcorner %.2f\ncellsize %.2f\nNODATA_value -9999\n'
                % (NCOLS, NROWS, X0, Y0, CELDA))
        for r in range(NROWS):
            f.write(' '.join(str(z(c, r)) for c in range(NCOLS)) + '\n')
    subprocess.run(['gdal_translate', '-q', '-of', 'EHdr', '-ot', 'Int16', 'grid.asc', 'grid.bil'], check=True)
    with open('grid.prj', 'w') as f:
        f.write(PRJ)
    for extra in ('grid.bil.aux.xml', 'grid.stx'):
        if os.path.exists(extra):
            os.remove(extra)


def escribe_plano():
    """plano.asc: 24 x 30 cells of 0.01 degree at 1000 m round (2.0 E, 41.0 N);
    grueso.asc: 6 x 6 cells of 0.05 degree at 500 m over grid.asc's area.
    Both turned into BIL + HDR like grid.asc."""
    for nombre, ncols, nrows, x0, y0, celda, h in (('plano', 24, 30, 1.88, 40.90, 0.01, 1000),
                                                    ('grueso', 6, 6, 1.90, 41.80, 0.05, 500)):
        with open(nombre + '.asc', 'w') as f:
            f.write('ncols %d\nnrows %d\nxllcorner %.2f\nyllcorner %.2f\ncellsize %.2f\nNODATA_value -9999\n'
                    % (ncols, nrows, x0, y0, celda))
            for _ in range(nrows):
                f.write(' '.join([str(h)] * ncols) + '\n')
        subprocess.run(['gdal_translate', '-q', '-of', 'EHdr', '-ot', 'Int16', nombre + '.asc', nombre + '.bil'],
                       check=True)
        with open(nombre + '.prj', 'w') as f:
            f.write(PRJ)
        for extra in (nombre + '.bil.aux.xml', nombre + '.stx'):
            if os.path.exists(extra):
                os.remove(extra)


def bilineal(lon, lat):
    c = (lon - ULX) / CELDA
    r = (ULY - lat) / CELDA
    c0, r0 = int(c), int(r)
    c1, r1 = c0 + 1, r0 + 1
    fx, gx, fy, gy = c - c0, c1 - c, r - r0, r1 - r
    top = (z(c0, r0) * gx + z(c1, r0) * fx) / (gx + fx)
    bottom = (z(c0, r1) * gx + z(c1, r1) * fx) / (gx + fx)
    return (bottom * fy + top * gy) / (fy + gy)


def escribe_bilineal():
    # Points away from the no-data cell (5, 1) and its neighbours.
    puntos = [(ULX + 0.25 * CELDA, ULY - 0.5 * CELDA), (ULX + 2.7 * CELDA, ULY - 2.2 * CELDA),
              (ULX + 1.0 * CELDA, ULY - 3.0 * CELDA), (ULX + 3.9 * CELDA, ULY - 0.1 * CELDA),
              (ULX + 0.5 * CELDA, ULY - 3.5 * CELDA)]
    with open('bilineal.txt', 'w') as f:
        for lon, lat in puntos:
            f.write('%.10f %.10f %.6f\n' % (lon, lat, bilineal(lon, lat)))


def hdr(nombre, lineas):
    with open(nombre + '.hdr', 'w') as f:
        f.write(''.join(l + '\n' for l in lineas))
    with open(nombre + '.prj', 'w') as f:
        f.write(PRJ)


def hechos_a_mano():
    comun = ['NBITS 16', 'ULXMAP 2.0', 'ULYMAP 42.0', 'XDIM 0.01', 'YDIM 0.01']
    for nombre, orden in (('orden-m', 'M'), ('orden-i', 'I')):
        hdr(nombre, ['BYTEORDER ' + orden, 'LAYOUT BIL', 'NROWS 1', 'NCOLS 1'] + comun)
        with open(nombre + '.bil', 'wb') as f:
            f.write(bytes([1, 2]))
    hdr('corto', ['BYTEORDER I', 'NROWS 2', 'NCOLS 3'] + comun)
    with open('corto.bil', 'wb') as f:
        f.write(struct.pack('<5h', 1, 2, 3, 4, 5) + b'\x06')  # 11 of 12 bytes
    hdr('W020N90', ['BYTEORDER I', 'NROWS 1', 'NCOLS 2'] + comun)
    with open('W020N90.bil', 'wb') as f:
        f.write(struct.pack('<2h', 111, 222))
    # Header says 1 degree cells at (10, 50); the world file 0.5 degree
    # cells, y running downwards, first cell at (3, 40).
    hdr('blw', ['BYTEORDER I', 'NROWS 2', 'NCOLS 2', 'ULXMAP 10', 'ULYMAP 50', 'XDIM 1', 'YDIM 1', 'NBITS 16'])
    with open('blw.bil', 'wb') as f:
        f.write(struct.pack('<4h', 10, 20, 30, 40))
    with open('blw.blw', 'w') as f:
        f.write('0.5\n0\n0\n-0.5\n3.0\n40.0\n')
    # The cone: 3900 m at the centre falling 40 m per cell, sea below 0.
    w, h = 120, 90
    hdr('cono', ['BYTEORDER I', 'NROWS %d' % h, 'NCOLS %d' % w, 'NBITS 16', 'ULXMAP 5.0', 'ULYMAP 45.0',
                 'XDIM 0.001', 'YDIM 0.001', 'NODATA -9999'])
    with open('cono.bil', 'wb') as f:
        for r in range(h):
            for c in range(w):
                d = math.hypot(c - 60, r - 45)
                f.write(struct.pack('<h', int(3900 - 40 * d)))


def vdem(nombre, extra, celda=(4, 4)):
    """The cells of grid.asc as a top-down 16-bit own raster image, cut in
    4 x 4 tiles, with `extra` as its extra-data text."""
    filas = [[z(c, r) & 0xFFFF for c in range(NCOLS)] for r in range(NROWS)]
    r = rmap.Rmap(NCOLS, -NROWS, 16, celda=celda, extra=extra)
    r.nivel(NCOLS, -NROWS, rmap.teselas_de(filas, NCOLS, -NROWS, 16, celda))
    with open(nombre, 'wb') as f:
        f.write(r.bytes())


def escribe_vdem():
    with open('grid.hdr') as f:
        cabecera = f.read()
    vdem('modelo.vdem', (cabecera + '|' + PRJ).encode())
    vdem('sinbarra.vdem', cabecera.encode())
    vdem('barra-primero.vdem', ('|' + cabecera + PRJ).encode())
    # A world file beside a vdem file is not read.
    with open('modelo.blw', 'w') as f:
        f.write('0.5\n0\n0\n-0.5\n3.0\n40.0\n')
    # A BIL model whose cells live in a vdem file of the same name.
    with open('envdem.hdr', 'w') as f:
        f.write(cabecera)
    with open('envdem.prj', 'w') as f:
        f.write(PRJ)
    vdem('envdem.vdem', (cabecera + '|' + PRJ).encode())


if __name__ == '__main__':
    escribe_asc()
    escribe_plano()
    escribe_bilineal()
    hechos_a_mano()
    escribe_vdem()
