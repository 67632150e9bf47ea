#!/usr/bin/env python3
"""Writes resources/VantoResources/189.bmp, the map manager's row icons: a
32 x 16 24-bit strip of two 16-pixel cells, 0 an empty check box and 1 a
ticked one (black frame on white, the tick in dark green), on the list
view's white."""
import struct
import sys
from pathlib import Path

ANCHO, ALTO = 32, 16
BLANCO, NEGRO, VERDE = (255, 255, 255), (0, 0, 0), (0, 110, 40)


def celda(marcada):
    p = [[BLANCO] * 16 for _ in range(16)]
    for i in range(2, 14):  # the box, 12 x 12
        p[2][i] = p[13][i] = p[i][2] = p[i][13] = NEGRO
    if marcada:  # a tick of two strokes, two pixels thick
        for x, y in [(4, 8), (5, 9), (6, 10), (7, 9), (8, 8), (9, 7), (10, 6), (11, 5)]:
            p[y][x] = p[y - 1][x] = VERDE
    return p


def main():
    destino = Path(sys.argv[1]) if len(sys.argv) > 1 else (
        Path(__file__).resolve().parents[2] / "resources/VantoResources/189.bmp")
    celdas = [celda(False), celda(True)]
    filas = []
    for y in range(ALTO - 1, -1, -1):  # bottom-up rows
        fila = bytearray()
        for x in range(ANCHO):
            r, g, b = celdas[x // 16][y][x % 16]
            fila += bytes((b, g, r))
        fila += b"\0" * ((4 - len(fila) % 4) % 4)
        filas.append(bytes(fila))
    datos = b"".join(filas)
    cabecera = struct.pack("<2sIHHI", b"BM", 54 + len(datos), 0, 0, 54)
    cabecera += struct.pack("<IiiHHIIiiII", 40, ANCHO, ALTO, 1, 24, 0, len(datos), 2835, 2835, 0, 0)
    destino.write_bytes(cabecera + datos)


if __name__ == "__main__":
    main()
