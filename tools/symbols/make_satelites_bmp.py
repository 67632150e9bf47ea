#!/usr/bin/env python3
"""Writes resources/symbols/internal/satelites.bmp, the sky plot's background:
a 128 x 128 24-bit picture of the sky disc, deep blue at the zenith fading to
pale at the horizon, white outside the disc."""
import math
import struct
import sys
from pathlib import Path

LADO = 128


def main():
    destino = Path(sys.argv[1]) if len(sys.argv) > 1 else (
        Path(__file__).resolve().parents[2] / "resources/symbols/internal/satelites.bmp")
    filas = []
    for y in range(LADO - 1, -1, -1):  # bottom-up rows
        fila = bytearray()
        for x in range(LADO):
            dx = (x + 0.5 - LADO / 2) / (LADO / 2)
            dy = (y + 0.5 - LADO / 2) / (LADO / 2)
            r = math.hypot(dx, dy)
            rojo, verde, azul = (255, 255, 255) if r > 1.0 else (int(150 + 95 * r), int(200 + 45 * r), 255)
            fila += bytes((azul, verde, rojo))
        fila += b"\0" * ((4 - len(fila) % 4) % 4)
        filas.append(bytes(fila))
    datos = b"".join(filas)
    cabecera = struct.pack("<2sIHHI", b"BM", 54 + len(datos), 0, 0, 54)
    cabecera += struct.pack("<IiiHHIIiiII", 40, LADO, LADO, 1, 24, 0, len(datos), 2835, 2835, 0, 0)
    destino.write_bytes(cabecera + datos)


if __name__ == "__main__":
    main()
