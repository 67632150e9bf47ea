#!/usr/bin/env python3
"""Writes two road-network sections byte by byte with struct and zlib, apart
from the network writer of tools/mpvf, so that a fault of the writer cannot
hide one of the reader.

compacto_510.bin: section version 1, one network, format '7', one cell of
  nodes 1000..1002 over [2, 3] x [41, 42], compact records, no low bytes.
    node 1000 at codes (0, 0): arc 0 offset -510 -> entry 0 (classified),
                               arc 1 offset -511 -> entry 1 (classified)
    node 1001 at codes (16382, 16382): arc 0 offset -1 -> entry 0, not classified
    node 1002 at codes (8191, 4095): arc 0 offset -512 -> entry 1 (classified)
  entry 0: class 5, kind 2, main road, key 0x123456, length 300 << 2, open, flag
  entry 1: class 9, kind 3, key 77, length 1000, closed

completo_bajos.bin: section version 2 with a 3-byte extension, one network,
  format '7', one cell of nodes 0..1 over [10, 11] x [20, 20.5], full
  records, low bytes.
    node 0 at codes (100 << 8 | 0x7f, 200 << 8 | 0x01): arc 0 to node 1,
      entry 0, length 123.5, class 20, kind 6, turns from arcs 0..3 = 0, 1,
      2, 3 (the rest 3), barrier 5
    node 1 at codes (16382 << 8, 0): no arcs
  entry 0: class 15, kind 6, main road, key 4242, open

tesela_v9.bin: a tile block of a map of version 13 or later (presence byte
  1, block version 9): extent (100, 200) - (300, 400) as floats; points as
  12-bit pairs (2, 2), (4093, 4093), (2047, 1000), (10, 4000); features:
    0: layer 5, points 0-1, line, no name, identifier 11
    1: layer 6, point 2, line, name step 2 (the first named: offset 0
       "Alpha"), identifier -3
    2: layer 6, point 3, area, name step 2 (offset 7 "Beta", two bytes after
       the end of "Alpha"), identifier 0x123, highlighted
  names "Alpha", NUL, "x", "Beta", NUL; one label "Label" at (150.5,
  250.25) of layer 6.

calles.bin: an address-index section of version 1 (no compression word):
  prefixes "Avinguda"; places 0 "Catalunya" (level 0), 1 "Olot" (level 8,
  parent 0, box (2.45, 42.15) - (2.55, 42.25)); one street block of key
  (0, 0, 0, 1) with "Sant Rafel" (prefix 0, ranges: road 4001 node 3 houses
  1-30, road 4002 node 4 houses 30-90) and a closing directory record of
  key (1, 0, 0, 0); four bytes of padding after the section.
"""
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent


def cabecera(x, y, arcos, compacto):
    return struct.pack('<I', x | y << 14 | arcos << 28 | (1 << 31 if compacto else 0))


def compacta(desplazamiento, indice, clasificada):
    return struct.pack('<I', (desplazamiento & 0x3ffff) | indice << 18 | (1 << 30 if clasificada else 0))


def entrada(clase, tipo, principal, clave, mantisa, exponente, abierto, bandera):
    w0 = clase | tipo << 4 | (1 << 7 if principal else 0) | clave << 8
    w1 = mantisa | exponente << 16 | (1 << 18 if abierto else 0) | (1 << 19 if bandera else 0)
    return struct.pack('<II', w0, w1)


def seccion(version, rect, primero, ultimo, bloque, num_tipos, ofs_tipos, ofs_bajos, extension=b''):
    z = zlib.compress(bloque)
    cab = struct.pack('<Iii', 0xff894512, version, 1)
    red = struct.pack('<ciiic', b'7', ultimo - primero + 1, len(z), 1, b'\0')
    red += struct.pack('<dii', 4.5e-6, 0, 0)
    pos = len(cab) + len(red) + 52
    celda = struct.pack('<ffffiiiiqiii', *rect, primero, ultimo, len(bloque), len(z), pos,
                        num_tipos, ofs_tipos, ofs_bajos)
    datos = cab + red + celda + z
    if version >= 2:
        datos += struct.pack('<i', len(extension)) + extension
    return datos


def compacto_510():
    registros = cabecera(0, 0, 2, True) + compacta(-510, 0, True) + compacta(-511, 1, True)
    registros += cabecera(16382, 16382, 1, True) + compacta(-1, 0, False)
    registros += cabecera(8191, 4095, 1, True) + compacta(-512, 1, True)
    tabla = entrada(5, 2, True, 0x123456, 300, 2, True, True) + entrada(9, 3, False, 77, 1000, 0, False, False)
    bloque = registros + tabla
    return seccion(1, (2.0, 41.0, 3.0, 42.0), 1000, 1002, bloque, 2, len(registros), 0)


def completo_bajos():
    giros = 0 | 1 << 2 | 2 << 4 | 3 << 6 | 0xff << 8
    atributos = 20 | 6 << 5 | giros << 8 | 5 << 24
    registros = cabecera(100, 200, 1, False) + struct.pack('<iIfI', 1, 0, 123.5, atributos)
    registros += cabecera(16382, 0, 0, False)
    tabla = entrada(15, 6, True, 4242, 0, 0, True, False)
    bajos = bytes([0x7f, 0x01, 0x00, 0x00])
    bloque = registros + tabla + bajos
    return seccion(2, (10.0, 20.0, 11.0, 20.5), 0, 1, bloque, 1, len(registros), len(registros) + len(tabla),
                   b'xyz')


def punto12(x, y):
    return bytes([x & 0xff, (x >> 8 & 15) | (y & 15) << 4, y >> 4])


def rasgo9(capa, puntos, tipo, paso, ident, resalte=False):
    w = capa | puntos << 14 | tipo << 26 | paso << 28 | (1 << 30 if resalte else 0)
    return struct.pack('<I', w) + (ident & 0xffffff).to_bytes(3, 'little')


def tesela_v9():
    b = b'\x01' + struct.pack('<ffff', 100.0, 200.0, 300.0, 400.0)
    b += struct.pack('<i', 4) + punto12(2, 2) + punto12(4093, 4093) + punto12(2047, 1000) + punto12(10, 4000)
    b += struct.pack('<i', 3)
    b += rasgo9(5, 2, 0, 0, 11) + rasgo9(6, 1, 0, 2, -3) + rasgo9(6, 1, 3, 2, 0x123, True)
    nombres = b'Alpha\0xBeta\0'
    b += struct.pack('<i', len(nombres)) + nombres
    b += struct.pack('<i', 1) + struct.pack('<ff', 150.5, 250.25) + struct.pack('<H', 5) + b'Label\0'
    b += struct.pack('<i', 6)
    return b


def calles():
    prefijos = [b'Avinguda']
    lugares = [(b'Catalunya', 0, 0, (0.0, 40.0, 3.5, 43.0)), (b'Olot', 8, 0, (2.45, 42.15, 2.55, 42.25))]
    nombre = b'Sant Rafel\0'
    entrada = struct.pack('<hh4hHh', 16 + 24 + len(nombre), 2, 0, 0, 0, 1, 0, 0)
    entrada += struct.pack('<iihh', 4001, 3, 1, 30) + struct.pack('<iihh', 4002, 4, 30, 90) + nombre
    z = zlib.compress(entrada)
    s = struct.pack('<iiiiBxxxxiiiii', 1, 16, 36, 100, 4, len(prefijos), len(lugares), 0, 2, len(z))
    for p in prefijos:
        s += struct.pack('<H', len(p)) + p + b'\0'
    for n, nivel, padre, caja in lugares:
        s += n.ljust(80, b'\0') + struct.pack('<hh4f', nivel, padre, *caja)
    s += struct.pack('<4h8xiiiii', 0, 0, 0, 1, 0, 0, len(entrada), len(z), 1)
    s += struct.pack('<4h8xiiiii', 1, 0, 0, 0, 0, 0, 0, 0, 0)
    return s + z + b'pad!'


if __name__ == '__main__':
    (HERE / 'calles.bin').write_bytes(calles())
    (HERE / 'tesela_v9.bin').write_bytes(tesela_v9())
    (HERE / 'compacto_510.bin').write_bytes(compacto_510())
    (HERE / 'completo_bajos.bin').write_bytes(completo_bajos())
