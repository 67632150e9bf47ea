#!/usr/bin/env python3
"""Writes the own tiled raster (RMAP, vdem) test files of tests/data/rmap.

Pixels are made here or by ImageMagick (`convert`: the pyramid levels with
-sample 50%, the JPEG tile and ImageMagick's decoding of it); the container
is written with struct and zlib. Run from the tree root:
    python3 tools/gen_rmap_fixtures.py tests/data/rmap
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

MAGIA = b"KartovelRasterImage"


def scan_bytes(w, bits):
    return ((w * bits + 31) // 32) * 4


def empaqueta_fila(valores, bits):
    """One padded DIB row from per-pixel values (indices, RGB565 words or
    (b, g, r[, a]) tuples)."""
    out = bytearray()
    if bits < 8:
        por_byte = 8 // bits
        for i in range(0, len(valores), por_byte):
            b = 0
            for j in range(por_byte):
                v = valores[i + j] if i + j < len(valores) else 0
                b |= v << (8 - bits * (j + 1))
            out.append(b)
    elif bits == 8:
        out.extend(valores)
    elif bits == 16:
        for v in valores:
            out += struct.pack("<H", v)
    else:
        for v in valores:
            out += bytes(v)
    out += b"\0" * (scan_bytes(len(valores), bits) - len(out))
    return bytes(out)


def tesela_2(filas, w, h, bits, tipo=2, carga=None):
    """A compressed tile: `filas` are memory rows of w values."""
    if carga is None:
        carga = zlib.compress(b"".join(empaqueta_fila(f, bits) for f in filas))
    return struct.pack("<iiii", tipo, w, h, len(carga)) + carga


def tesela_7(jpeg):
    return struct.pack("<ii", 7, len(jpeg)) + jpeg


class Rmap:
    """A file under construction: header fields, levels of tiles, extra."""

    def __init__(self, ancho, alto, bits, celda=(128, 128), version=8, colores=(), extra=None):
        self.ancho, self.alto, self.bits = ancho, alto, bits
        self.celda = celda
        self.version = version
        self.colores = list(colores)
        self.extra = extra  # text, or (kind, bytes), or None
        self.niveles = []  # (w, h, cols, rows, {(r, c): tile bytes}) or None
        self.cifrado = 0
        self.magia = MAGIA
        self.num_niveles = None  # override of the level count

    def nivel(self, w, h, teselas, cols=None, rows=None):
        cw, ch = self.celda
        cols = cols if cols is not None else (w + cw - 1) // cw
        rows = rows if rows is not None else (abs(h) + ch - 1) // ch
        self.niveles.append((w, h, cols, rows, teselas))

    def bytes(self):
        cab = bytearray(self.magia)
        cab += struct.pack("<i", self.version)
        if self.version >= 6:
            cab += struct.pack("<i", 0)
        if self.version >= 7:
            cab += struct.pack("<i", self.cifrado)
        cab += struct.pack("<iiii", self.ancho, self.alto, self.bits, 0)
        cab += struct.pack("<ii", *self.celda)
        pos_extra_en = len(cab)
        cab += struct.pack("<q", 0)
        cab += struct.pack("<i", len(self.colores))
        for (r, g, b) in self.colores:
            cab += bytes((b, g, r, 0))
        n = self.num_niveles if self.num_niveles is not None else len(self.niveles)
        cab += struct.pack("<i", n)
        pos_niveles_en = len(cab)
        cab += b"\0" * (8 * len(self.niveles))
        datos = bytearray(cab)
        for i, nv in enumerate(self.niveles):
            if nv is None:
                continue
            w, h, cols, rows, teselas = nv
            struct.pack_into("<q", datos, pos_niveles_en + 8 * i, len(datos))
            datos += struct.pack("<iiii", w, h, cols, rows)
            if teselas is None:  # a level header whose table is not there
                continue
            tabla = len(datos)
            datos += b"\0" * (8 * cols * rows)
            for (r, c), t in sorted(teselas.items()):
                struct.pack_into("<q", datos, tabla + 8 * (r * cols + c), len(datos))
                datos += t
        if self.extra is not None:
            struct.pack_into("<q", datos, pos_extra_en, len(datos))
            tipo, texto = (1, self.extra) if isinstance(self.extra, bytes) else self.extra
            datos += struct.pack("<ii", tipo, len(texto)) + texto
        return bytes(datos)


def teselas_de(filas_nivel, w, h, bits, celda):
    """Cuts a level given as memory rows into compressed tiles; a negative
    h (top-down level) gives top-down tiles."""
    cw, ch = celda
    signo = -1 if h < 0 else 1
    h = abs(h)
    out = {}
    for r in range((h + ch - 1) // ch):
        for c in range((w + cw - 1) // cw):
            tw, th = min(cw, w - c * cw), min(ch, h - r * ch)
            filas = [filas_nivel[r * ch + y][c * cw:c * cw + tw] for y in range(th)]
            out[(r, c)] = tesela_2(filas, tw, signo * th, bits)
    return out


def bmp(filas, w, bits, colores=()):
    """A bottom-up BMP of memory rows (row 0 first in the file)."""
    fila = scan_bytes(w, bits)
    tabla = b"".join(bytes((b, g, r, 0)) for (r, g, b) in colores)
    mascaras = struct.pack("<III", 0xF800, 0x07E0, 0x001F) if bits == 16 else b""
    pixeles = b"".join(empaqueta_fila(f, bits) for f in filas)
    inicio = 14 + 40 + len(mascaras) + len(tabla)
    cab = struct.pack("<2sIHHI", b"BM", inicio + len(pixeles), 0, 0, inicio)
    info = struct.pack("<IiiHHIIiiII", 40, w, len(filas), 1, bits, 3 if bits == 16 else 0, len(pixeles), 2835, 2835,
                       len(colores), 0)
    return cab + info + mascaras + tabla + pixeles


def convert(*args):
    return subprocess.run(["convert", *args], check=True, capture_output=True).stdout


def rgb_filas(png, w, h, alfa=False):
    """Top-down rows of (b, g, r[, a]) from ImageMagick's raw output."""
    crudo = convert(png, "-depth", "8", ("rgba:-" if alfa else "rgb:-"))
    n = 4 if alfa else 3
    filas = []
    for y in range(h):
        f = []
        for x in range(w):
            p = crudo[(y * w + x) * n:(y * w + x + 1) * n]
            f.append((p[2], p[1], p[0]) + ((p[3],) if alfa else ()))
        filas.append(f)
    return filas


CALIBRACION = ("Kartovel MAP File\r\n<Header>\r\nProjection=1\r\nDatum=WGS 84\r\n</Header>\r\n"
               "<Map>\r\nBitmap=mapa.rmap\r\n</Map>\r\n<Calibration>\r\nP0=0,0,A,2,42\r\n"
               "P1=40,0,A,3,42\r\nP2=0,30,A,2,41\r\n</Calibration>\r\n").encode()


def profundidades(carpeta):
    """40 x 30 images of every depth, cells of 32 x 32 (edge tiles smaller),
    top-down, each beside the BMP of the same pixels."""
    w, h = 40, 30
    paletas = {1: [(0, 0, 0), (255, 255, 255)], 4: [(i * 17, 255 - i * 17, (i * 40) % 256) for i in range(16)],
               8: [(i, (i * 7) % 256, 255 - i) for i in range(256)]}
    for bits in (1, 4, 8, 16, 24, 32):
        filas = []
        for y in range(h):
            f = []
            for x in range(w):
                if bits <= 8:
                    f.append((x * 3 + y * 5) % (1 << bits))
                elif bits == 16:
                    f.append(((x * 7) % 32) << 11 | ((y * 2) % 64) << 5 | ((x + y) % 32))
                elif bits == 24:
                    f.append(((x * 6) % 256, (y * 8) % 256, (x * y) % 256))
                else:
                    f.append(((x * 6) % 256, (y * 8) % 256, (x * y) % 256, (x + y) % 256))
            filas.append(f)
        colores = paletas.get(bits, [])
        r = Rmap(w, -h, bits, celda=(32, 32), colores=colores, extra=CALIBRACION)
        r.nivel(w, -h, teselas_de(filas, w, -h, bits, (32, 32)))
        escribe(carpeta, "bits%d.rmap" % bits, r.bytes())
        # The BMP is bottom-up: its memory row 0 is the image's last row.
        escribe(carpeta, "bits%d.bmp" % bits, bmp(filas[::-1], w, bits, colores))


def piramide(carpeta, tmp):
    """Three levels of a 256 x 192 image made with -sample 50%, 32 bits,
    cells of 64 x 64; level 1 is also kept as a BMP."""
    base = os.path.join(tmp, "base.png")
    convert("-size", "256x192", "-seed", "38", "plasma:", "-blur", "0x2", "-depth", "8", base)
    r = Rmap(256, -192, 32, celda=(64, 64))
    for i, (w, h) in enumerate(((256, 192), (128, 96), (64, 48))):
        png = os.path.join(tmp, "n%d.png" % i)
        convert(base, "-sample", "%d%%" % (100 >> i), "-depth", "8", png)
        filas = rgb_filas(png, w, h)
        filas = [[p + (255,) for p in f] for f in filas]
        r.nivel(w, -h, teselas_de(filas, w, -h, 32, (64, 64)))
        if i == 1:
            convert(png, "-type", "TrueColor", "BMP3:" + os.path.join(carpeta, "piramide_n1.bmp"))
        if i == 0:
            # Level 0 once more as a bottom-up image: memory row 0 is the
            # picture's last row.
            abajo = Rmap(256, 192, 32, celda=(64, 64))
            abajo.nivel(256, 192, teselas_de(filas[::-1], 256, 192, 32, (64, 64)))
            escribe(carpeta, "abajo.rmap", abajo.bytes())
    escribe(carpeta, "piramide.rmap", r.bytes())


def solido(w, h, color, celda, bits=32):
    filas = [[color] * w for _ in range(abs(h))]
    return teselas_de(filas, w, h, bits, celda)


def niveles(carpeta):
    """Levels of one colour each: red, green, blue; once with all three,
    once with the second level absent."""
    colores = [(0, 0, 255, 255), (0, 255, 0, 255), (255, 0, 0, 255)]
    for nombre, hueco in (("colores.rmap", False), ("hueco.rmap", True)):
        r = Rmap(256, -256, 32, celda=(64, 64))
        for i in range(3):
            lado = 256 >> i
            r.nivel(lado, -lado, solido(lado, -lado, colores[i], (64, 64)))
        if hueco:
            r.niveles[1] = None
        escribe(carpeta, nombre, r.bytes())
    r = Rmap(256, -256, 8, celda=(64, 64), colores=[(i, i, i) for i in range(256)])
    for i in range(3):
        lado = 256 >> i
        r.nivel(lado, -lado, solido(lado, -lado, 10 * (i + 1), (64, 64), 8))
    escribe(carpeta, "indices.rmap", r.bytes())


def teselas_raras(carpeta, tmp):
    """One row of 16 x 16 cells, 24 bits, each cell a different tile."""
    cw = 16
    verde = [[(0, 255, 0)] * cw for _ in range(cw)]
    ok = tesela_2(verde, cw, cw, 24)
    uno = zlib.compress(empaqueta_fila([(0, 0, 255)], 24))
    jpg = os.path.join(tmp, "t.jpg")
    convert("-size", "16x16", "gradient:red-blue", "-quality", "90", jpg)
    teselas = [
        ok,                                                                  # 0 plain
        tesela_2(None, 1, 1, 24, carga=uno + b"\0" * (300 - len(uno))),      # 1 payload = |h| x w x 300
        tesela_2(None, 1, 1, 24, carga=uno + b"\0" * (301 - len(uno))),      # 2 one byte more
        tesela_2(None, cw, cw, 24, carga=b"\x78\x9c" + b"\xff" * 40),        # 3 corrupt stream
        tesela_2(None, cw, cw + 1, 24, carga=zlib.compress(b"\0" * 48 * 17)),  # 4 taller than the cell
        tesela_2(verde, cw, cw, 24, tipo=4),                                 # 5 rearranged
        tesela_7(open(jpg, "rb").read()),                                    # 6 JPEG
        struct.pack("<i", 99) + b"\0" * 16,                                  # 7 unknown type
        struct.pack("<i", 8) + b"ECW-ish bytes",                             # 8 embedded ECW
        tesela_2(None, -4, cw, 24, carga=zlib.compress(b"\0" * 48)),         # 9 negative width
    ]
    r = Rmap(cw * len(teselas), -cw, 24, celda=(cw, cw))
    r.nivel(cw * len(teselas), -cw, {(0, c): t for c, t in enumerate(teselas)})
    escribe(carpeta, "teselas.rmap", r.bytes())


def jpeg(carpeta, tmp):
    """One 64 x 64 JPEG tile, and ImageMagick's decoding of it."""
    jpg = os.path.join(tmp, "j.jpg")
    convert("-size", "64x64", "-seed", "5", "plasma:", "-quality", "85", jpg)
    r = Rmap(64, -64, 24, celda=(64, 64))
    r.nivel(64, -64, {(0, 0): tesela_7(open(jpg, "rb").read())})
    escribe(carpeta, "jpeg.rmap", r.bytes())
    convert(jpg, "-type", "TrueColor", "BMP3:" + os.path.join(carpeta, "jpeg_tile.bmp"))


def cabeceras(carpeta):
    """Headers of every version and the refused ones."""
    verde = solido(8, 8, (0, 255, 0), (8, 8), 24)
    for v in (4, 5, 6, 7, 8):
        r = Rmap(8, 8, 24, celda=(8, 8), version=v, extra=CALIBRACION)
        r.nivel(8, 8, verde)
        escribe(carpeta, "v%d.rmap" % v, r.bytes())
    for v in (4, 5):
        r = Rmap(8, 8, 24, celda=(8, 8), version=v)
        r.nivel(8, 8, verde)
        escribe(carpeta, "dem%d.vdem" % v, r.bytes())
    r = Rmap(8, 8, 24, celda=(8, 8), version=3)
    escribe(carpeta, "v3.rmap", r.bytes())
    r = Rmap(8, 8, 24, celda=(8, 8), version=9)
    escribe(carpeta, "v9.rmap", r.bytes())
    r = Rmap(8, 8, 24, celda=(8, 8))
    r.magia = b"KartovelRasterImagX"
    escribe(carpeta, "magia.rmap", r.bytes())
    r = Rmap(8, 8, 24, celda=(8, 8), extra=(2, b"xx"))
    r.nivel(8, 8, verde)
    escribe(carpeta, "extra_malo.rmap", r.bytes())
    r = Rmap(8, 8, 24, celda=(8, 8), version=7)
    r.cifrado = 1
    r.nivel(8, 8, verde)
    escribe(carpeta, "cifrado.rmap", r.bytes())
    r = Rmap(8, 8, 24, celda=(8, 8))
    r.num_niveles = 0x7FFFFFFF
    escribe(carpeta, "niveles_enormes.rmap", r.bytes())
    r = Rmap(8, 8, 24, celda=(8, 8))
    r.nivel(8, 8, None, cols=0x10000, rows=0x10000)
    escribe(carpeta, "tabla_enorme.rmap", r.bytes())


def anchos(carpeta):
    """1280 x 128, 10 cells of 128 across, 8 bits with a grey table; the
    grey of level-0 column c is 20 c, on every level of the pyramid."""
    grises = [(i, i, i) for i in range(256)]
    r = Rmap(1280, -128, 8, colores=grises)
    for i in range(4):
        w, h = 1280 >> i, 128 >> i
        filas = [[((x << i) // 128) * 20 for x in range(w)] for _ in range(h)]
        r.nivel(w, -h, teselas_de(filas, w, -h, 8, (128, 128)))
    escribe(carpeta, "ancho.rmap", r.bytes())


def cache(carpeta):
    """40 cells of 128 x 128 x 32 bits (64 KiB each) and 256 cells of
    16 x 16 x 8 bits."""
    r = Rmap(1024, -640, 32)
    r.nivel(1024, -640, solido(1024, -640, (10, 20, 30, 255), (128, 128)))
    escribe(carpeta, "cache_grande.rmap", r.bytes())
    r = Rmap(256, -256, 8, celda=(16, 16), colores=[(i, i, i) for i in range(256)])
    r.nivel(256, -256, solido(256, -256, 7, (16, 16), 8))
    escribe(carpeta, "cache_muchas.rmap", r.bytes())


def escribe(carpeta, nombre, datos):
    with open(os.path.join(carpeta, nombre), "wb") as f:
        f.write(datos)


def main():
    carpeta = sys.argv[1] if len(sys.argv) > 1 else "tests/data/rmap"
    with tempfile.TemporaryDirectory() as tmp:
        profundidades(carpeta)
        piramide(carpeta, tmp)
        niveles(carpeta)
        teselas_raras(carpeta, tmp)
        jpeg(carpeta, tmp)
        cabeceras(carpeta)
        anchos(carpeta)
        cache(carpeta)


if __name__ == "__main__":
    main()
