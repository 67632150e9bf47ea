#!/usr/bin/env python3
"""Writes the bitmaps of the dialog resource folder.

- resources/VantoResources/126.bmp: ten 16 x 16 icons in a row (icon n at
  x = 16 n): 0 folder, 1 open folder, 2 track, 3 map, 4 waypoints, 5 route,
  6 elevation model, 7 document, 8 empty box, 9 pencil.
- resources/VantoResources/189.bmp: two 16 x 16 check boxes, empty and
  ticked.

Drawn opaque on white (the lists show them without a mask colour). All
24-bit bottom-up BMPs. Usage: tools/symbols/make_dialog_bitmaps.py [repository root]
"""
import os
import struct
import sys

BLANCO = (255, 255, 255)
NEGRO = (0, 0, 0)


def escribe_bmp(ruta, ancho, alto, pixel):
    fila = (ancho * 3 + 3) & ~3
    datos = bytearray()
    for y in range(alto - 1, -1, -1):
        linea = bytearray()
        for x in range(ancho):
            r, g, b = pixel(x, y)
            linea += bytes((b, g, r))
        linea += b"\0" * (fila - ancho * 3)
        datos += linea
    cabecera = struct.pack("<2sIHHI", b"BM", 54 + len(datos), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, ancho, alto, 1, 24, 0, len(datos), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(ruta), exist_ok=True)
    with open(ruta, "wb") as f:
        f.write(cabecera + info + datos)


class Lienzo:
    def __init__(self):
        self.p = [[BLANCO] * 16 for _ in range(16)]

    def pon(self, x, y, c):
        if 0 <= x < 16 and 0 <= y < 16:
            self.p[y][x] = c

    def rect(self, x0, y0, x1, y1, relleno, borde=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                en_borde = x in (x0, x1) or y in (y0, y1)
                self.pon(x, y, borde if (borde and en_borde) else relleno)

    def linea(self, x0, y0, x1, y1, c):
        pasos = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(pasos + 1):
            self.pon(round(x0 + (x1 - x0) * i / pasos), round(y0 + (y1 - y0) * i / pasos), c)

    def poligonal(self, puntos, c):
        for a, b in zip(puntos, puntos[1:]):
            self.linea(a[0], a[1], b[0], b[1], c)

    def disco(self, cx, cy, r, c):
        for y in range(16):
            for x in range(16):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.pon(x, y, c)


AMARILLO = (0xF0, 0xC8, 0x40)
OCRE = (0x98, 0x70, 0x10)
ROJO = (0xD0, 0x20, 0x20)
AZUL = (0x20, 0x50, 0xD0)
VERDE = (0x30, 0x90, 0x30)
GRIS = (0x80, 0x80, 0x80)
MAR = (0xA8, 0xD0, 0xF0)
TIERRA = (0xE8, 0xD8, 0xA8)
MARRON = (0x8C, 0x5A, 0x2B)


def carpeta(l, abierta):
    l.rect(1, 3, 6, 5, AMARILLO, OCRE)
    l.rect(1, 5, 14, 13, AMARILLO, OCRE)
    if abierta:
        for y in range(8, 14):
            l.linea(3 + (13 - y) // 2, y, 15 - (13 - y) // 2, y, (0xF8, 0xE0, 0x80))
        l.linea(4, 8, 15, 8, OCRE)
        l.linea(15, 8, 13, 13, OCRE)


def track(l):
    l.poligonal([(1, 13), (4, 9), (7, 11), (10, 5), (14, 2)], ROJO)
    l.poligonal([(1, 12), (4, 8), (7, 10), (10, 4), (14, 1)], ROJO)


def mapa(l):
    l.rect(1, 2, 14, 13, MAR, GRIS)
    for y in range(4, 12):
        l.linea(3 + abs(y - 7), y, 11 - abs(y - 8) // 2, y, TIERRA)
    l.linea(4, 9, 10, 5, ROJO)


def balizas(l):
    for cx, cy in ((4, 11), (11, 5)):
        l.linea(cx, cy - 4, cx, cy + 3, NEGRO)
        l.rect(cx + 1, cy - 4, cx + 3, cy - 2, AZUL)


def ruta(l):
    puntos = [(2, 12), (7, 8), (6, 4), (13, 3)]
    l.poligonal(puntos, VERDE)
    for x, y in puntos:
        l.rect(x - 1, y - 1, x + 1, y + 1, BLANCO, VERDE)


def relieve(l):
    for x in range(16):
        alto = max(0, 7 - abs(x - 6)) + max(0, 4 - abs(x - 12))
        for y in range(14 - alto, 15):
            l.pon(x, y, MARRON if y < 14 - alto + 2 else VERDE)
    l.pon(6, 7, BLANCO)
    l.pon(5, 8, BLANCO)
    l.pon(7, 8, BLANCO)


def documento(l):
    l.rect(3, 1, 12, 14, BLANCO, GRIS)
    for y in (4, 6, 8, 10, 12):
        l.linea(5, y, 10, y, (0x40, 0x40, 0x90))


def caja(l, marcada):
    l.rect(2, 2, 13, 13, BLANCO, NEGRO)
    if marcada:
        l.poligonal([(4, 7), (6, 10), (11, 4)], NEGRO)
        l.poligonal([(4, 8), (6, 11), (11, 5)], NEGRO)


def lapiz(l):
    for i in range(9):
        l.rect(4 + i, 11 - i, 5 + i, 12 - i, AMARILLO)
    l.linea(4, 12, 13, 3, OCRE)
    l.linea(2, 14, 4, 12, NEGRO)
    l.pon(3, 13, NEGRO)
    l.rect(12, 2, 13, 3, ROJO)


def tira(dibujos):
    lienzos = []
    for d in dibujos:
        l = Lienzo()
        d(l)
        lienzos.append(l)
    return 16 * len(lienzos), lambda x, y: lienzos[x // 16].p[y][x % 16]


def main():
    raiz = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    recursos = os.path.join(raiz, "resources", "VantoResources")
    ancho, pixel = tira([lambda l: carpeta(l, False), lambda l: carpeta(l, True), track, mapa, balizas, ruta,
                         relieve, documento, lambda l: caja(l, False), lapiz])
    escribe_bmp(os.path.join(recursos, "126.bmp"), ancho, 16, pixel)
    ancho, pixel = tira([lambda l: caja(l, False), lambda l: caja(l, True)])
    escribe_bmp(os.path.join(recursos, "189.bmp"), ancho, 16, pixel)


if __name__ == "__main__":
    main()
