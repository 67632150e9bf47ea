#!/usr/bin/env python3
"""Writes the bitmaps of the icon grid menu and the command icon strip.

- resources/symbols/internal/{center,right,bot}_{on,sel}.bmp: the title
  cell, the arrow cell (pointing right; the left arrow is drawn mirrored)
  and the button cell (icon area at the left; right-hand cells are drawn
  mirrored), each plain and highlighted. They are stretched when drawn.
- resources/IconosComandas.bmp: the command icon strip, 16 x 16 pixels per
  icon, icon n at x = 16 n, one icon for every number the command catalogue
  answers (0 to 279). Icons are drawn opaque: each is a coloured tile on
  the button's face colour with a white sign.

- resources/symbols/skins/default/toolbar_vanto_qv.png: the same icons as
  a 24-bit PNG strip for the main page's tool bar, magenta (255, 0, 255)
  outside each icon's rounded tile (the skin's transparent colour).

The BMPs are 24-bit bottom-up. Usage: tools/symbols/make_menu_bitmaps.py [repository root]
"""
import colorsys
import os
import struct
import sys
import zlib

FONDO = (0xCF, 0xC7, 0xC7)  # the menu's background (red, green, blue)
NUM_ICONOS = 280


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


def escribe_png(ruta, ancho, alto, pixel):
    """A 24-bit RGB PNG, rows unfiltered, at zlib level 9."""
    filas = bytearray()
    for y in range(alto):
        filas.append(0)
        for x in range(ancho):
            filas += bytes(pixel(x, y))

    def trozo(tipo, datos):
        c = tipo + datos
        return struct.pack(">I", len(datos)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    cabecera = struct.pack(">IIBBBBB", ancho, alto, 8, 2, 0, 0, 0)
    os.makedirs(os.path.dirname(ruta), exist_ok=True)
    with open(ruta, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + trozo(b"IHDR", cabecera) + trozo(b"IDAT", zlib.compress(bytes(filas), 9)) +
                trozo(b"IEND", b""))


def mezcla(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def dentro_redondeado(x, y, ancho, alto, radio):
    """Whether the pixel lies inside the rectangle with rounded corners."""
    cx = min(max(x + 0.5, radio), ancho - radio)
    cy = min(max(y + 0.5, radio), alto - radio)
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radio * radio


def celda(ancho, alto, arriba, abajo, borde, radio=6, extra=None):
    def pixel(x, y):
        if not dentro_redondeado(x, y, ancho, alto, radio):
            return FONDO
        if not dentro_redondeado(x, y, ancho, alto, radio) or x in (0, ancho - 1) or y in (0, alto - 1) \
                or not dentro_redondeado(x - 1, y, ancho - 2, alto, radio) \
                or not dentro_redondeado(x, y - 1, ancho, alto - 2, radio):
            return borde
        c = mezcla(arriba, abajo, y / (alto - 1))
        return extra(x, y, c) if extra else c
    return pixel


def flecha(ancho, alto, tinta):
    """A right-pointing triangle in the middle of the cell."""
    def extra(x, y, c):
        cx, cy = ancho / 2, alto / 2
        dx, dy = x + 0.5 - (cx - 7), abs(y + 0.5 - cy)
        if 0 <= dx <= 14 and dy <= 9 * (1 - dx / 14):
            return tinta
        return c
    return extra


def zona_icono(claro):
    """The button's icon area: the 27 pixels at the left, a shade darker."""
    def extra(x, y, c):
        if x == 27:
            return mezcla(c, (0, 0, 0), 0.25)
        if x < 27:
            return mezcla(c, claro, 0.5)
        return c
    return extra


# Signs of the icons: 7 x 7 masks, "#" is white.
SIGNOS = {
    "mas": ["   #   ", "   #   ", "   #   ", "#######", "   #   ", "   #   ", "   #   "],
    "menos": ["       ", "       ", "       ", "#######", "       ", "       ", "       "],
    "arriba": ["   #   ", "  ###  ", " ##### ", "#######", "  ###  ", "  ###  ", "  ###  "],
    "abajo": ["  ###  ", "  ###  ", "  ###  ", "#######", " ##### ", "  ###  ", "   #   "],
    "izquierda": ["   #   ", "  ##   ", " ######", "#######", " ######", "  ##   ", "   #   "],
    "derecha": ["   #   ", "   ##  ", "###### ", "#######", "###### ", "   ##  ", "   #   "],
    "circulo": ["  ###  ", " #   # ", "#     #", "#     #", "#     #", " #   # ", "  ###  "],
    "cuadro": ["#######", "#     #", "#     #", "#     #", "#     #", "#     #", "#######"],
    "triangulo": ["   #   ", "  # #  ", "  # #  ", " #   # ", " #   # ", "#     #", "#######"],
    "cruz": ["#     #", " #   # ", "  # #  ", "   #   ", "  # #  ", " #   # ", "#     #"],
    "barras": ["       ", "#######", "       ", "#######", "       ", "#######", "       "],
    "punto": ["       ", "  ###  ", " ##### ", " ##### ", " ##### ", "  ###  ", "       "],
}
ORDEN = list(SIGNOS)
# Icons whose sign says what they do (zoom in and out, the arrows).
PROPIOS = {3: "menos", 4: "mas"}


def icono(n, fuera=(0xE4, 0xE8, 0xF0)):
    signo = SIGNOS[PROPIOS.get(n, ORDEN[n % len(ORDEN)])]
    r, g, b = colorsys.hsv_to_rgb(((n * 47) % 360) / 360.0, 0.65, 0.75)
    color = (int(r * 255), int(g * 255), int(b * 255))
    def pixel(x, y):
        if not dentro_redondeado(x, y, 16, 16, 4):
            return fuera
        sx, sy = x - 4, y - 4
        if 0 <= sx < 7 and 0 <= sy < 7 and signo[sy][sx] == "#":
            return (255, 255, 255)
        return mezcla(color, (0, 0, 0), 0.15 * y / 15)
    return pixel


def main():
    raiz = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..")
    internos = os.path.join(raiz, "resources", "symbols", "internal")
    gris = ((0xF4, 0xF4, 0xF8), (0xB4, 0xBC, 0xCC), (0x50, 0x58, 0x70))
    naranja = ((0xFF, 0xE8, 0xB0), (0xF0, 0xA0, 0x28), (0x90, 0x50, 0x08))
    azul = ((0xDC, 0xEA, 0xFF), (0x78, 0xA4, 0xE8), (0x28, 0x48, 0x90))
    for nombre, (arriba, abajo, borde) in (("on", gris), ("sel", naranja)):
        escribe_bmp(os.path.join(internos, "center_%s.bmp" % nombre), 96, 44, celda(96, 44, arriba, abajo, borde))
        escribe_bmp(os.path.join(internos, "right_%s.bmp" % nombre), 40, 44,
                    celda(40, 44, arriba, abajo, borde, extra=flecha(40, 44, borde)))
    for nombre, (arriba, abajo, borde) in (("on", gris), ("sel", azul)):
        escribe_bmp(os.path.join(internos, "bot_%s.bmp" % nombre), 120, 52,
                    celda(120, 52, arriba, abajo, borde, extra=zona_icono((0xFF, 0xFF, 0xFF))))
    iconos = [icono(n) for n in range(NUM_ICONOS)]
    escribe_bmp(os.path.join(raiz, "resources", "IconosComandas.bmp"), 16 * NUM_ICONOS, 16,
                lambda x, y: iconos[x // 16](x % 16, y))
    sobre_magenta = [icono(n, (0xFF, 0x00, 0xFF)) for n in range(NUM_ICONOS)]
    escribe_png(os.path.join(raiz, "resources", "symbols", "skins", "default", "toolbar_vanto_qv.png"),
                16 * NUM_ICONOS, 16, lambda x, y: sobre_magenta[x // 16](x % 16, y))


if __name__ == "__main__":
    main()
