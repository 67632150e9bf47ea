#!/usr/bin/env python3
"""Writes the seeds of fuzz/corpus/ that no other program writes: packet
files (.hmap), runs of binary tokens, XML documents whose marks cross the
XML reader's 16 KiB block edge (base/DocumentoXML.cpp reads the file in
blocks of 16384 bytes) built from the formats' own
descriptions (base/ArchivoMultipleRead.hpp, base/FicheroQOR.hpp), around
real files of the shared corpus. Run from the repository root:
    python3 fuzz/make-seeds.py
"""
import struct
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
CORPUS = ROOT / "fuzz" / "corpus"


def packet(entries, index_entries=None, count=None):
    """entries: [(name, data)]; the index as written unless given."""
    blocks = b""
    offsets = []
    for name, data in entries:
        offsets.append(38 + len(blocks))
        blocks += struct.pack("<qi", len(data), len(name)) + name + data
    head = b"Kartovel File Packet file\0" + struct.pack("<iq", 1, 38 + len(blocks))
    if index_entries is None:
        index_entries = [(n, o, len(d)) for (n, d), o in zip(entries, offsets)]
    index = struct.pack("<II", 0x5234AABB, len(index_entries) if count is None else count)
    for name, off, size in index_entries:
        index += struct.pack("<H", len(name)) + name + b"\0" + struct.pack("<qq", off, size)
    return head + blocks + index


def text_token(s):
    return struct.pack("<H", len(s)) + s + b"\0"


def main():
    shared = Path("/work/shared/data")
    gpx = (ROOT / "tests/data/gpx/wpts_gpsbabel.gpx").read_bytes()
    igc = (shared / "igc/20180427.igc").read_bytes()[:2000]
    out = CORPUS / "paquete"
    out.mkdir(parents=True, exist_ok=True)
    (out / "dos-entradas.hmap").write_bytes(
        packet([(b"wpts.gpx", gpx), (b"vuelo.igc", igc)]))
    (out / "vacio.hmap").write_bytes(packet([]))
    (out / "nombre-repetido.hmap").write_bytes(
        packet([(b"mainfile.imp", b"old"), (b"mainfile.imp", b"; map\r\nname Alps\r\n")]))
    # An index entry whose offset is the largest signed 64-bit value: adding
    # to it overflows unless the check is written without overflow.
    (out / "issue16-offset-enorme.hmap").write_bytes(
        packet([(b"a.txt", b"abc")], index_entries=[(b"a.txt", 0x7FFFFFFFFFFFFFFF, 3)]))

    # Binary tokens: the first byte picks the order of token kinds
    # (fuzz/tokens_fuzzer.cpp), the rest are tokens as the system writes them.
    out = CORPUS / "tokens"
    out.mkdir(parents=True, exist_ok=True)
    point = struct.pack("<ddd", 2.17, 41.385, 120.0)  # longitude, latitude, altitude
    utm = struct.pack("<ddfbb", 431234.0, 4581234.0, 120.0, 31, ord("T"))
    date = struct.pack("<iiiiiif", 0, 23, 11, 1971, 8, 4, 9.0)
    (out / "texto-entero-doble").write_bytes(
        b"\0" + text_token(b"WGS 84") + struct.pack("<id", 7, 298.257223563))
    (out / "puntos").write_bytes(b"\x0a" + point + point)
    (out / "utm").write_bytes(b"\x0c" + utm + utm)
    (out / "fecha").write_bytes(b"\x08" + date + struct.pack("<d", 3600.5))
    datums = (ROOT / "build/bin/datumsb.dat")
    if datums.exists():
        (out / "datumsb-inicio").write_bytes(b"\x01" + datums.read_bytes()[:600])

    # XML marks across the reader's block edge: each document puts one mark
    # astride byte 16384, after a name text of "a" runs; the shifted ones lay
    # GPSBabel's waypoints over the edge at several phases.
    out = CORPUS / "xml_fichero"
    bloque = 16384
    cabecera = b'<?xml version="1.0" encoding="UTF-8"?>\n<gpx version="1.1" creator="seed">\n'
    marcas = {
        "entidad": (b"&amp;", b"</name>"),
        "referencia": (b"&#xE9;", b"</name>"),
        "utf8": ("\u00e9\u20ac".encode("utf-8"), b"</name>"),
        "cdata": (b"<![CDATA[x<y]]>", b"</name>"),
        "comentario": (b"<!-- c -->", b"</name>"),
        "cierre": (b"</name>", b""),
        "etiqueta": (b'</name><sym lat="41.5">', b"</sym>"),
    }
    for nombre, (marca, cola) in marcas.items():
        inicio = cabecera + b'<wpt lat="1" lon="2"><name>'
        relleno = bloque - len(marca) // 2 - len(inicio)
        texto = b"".join(b"a" * min(79, relleno - k) + b" " for k in range(0, relleno, 80))[:relleno]
        doc = inicio + texto + marca + cola + b"</wpt>\n</gpx>\n"
        assert doc.index(marca) < bloque < doc.index(marca) + len(marca)
        (out / ("borde-bloque-" + nombre + ".gpx")).write_bytes(doc)
    wpts = (ROOT / "tests/data/gpx/wpts_gpsbabel.gpx").read_bytes()
    a, b = wpts.index(b"<wpt"), wpts.rindex(b"</wpt>") + len(b"</wpt>")
    for desplazamiento in (1, 7, 13, 29):
        cuerpo = wpts[a:b] + b"\n"
        doc = wpts[:a] + b" " * desplazamiento + cuerpo * (2 * bloque // len(cuerpo) + 1) + wpts[b:]
        (out / ("borde-bloque-desplazado-%d.gpx" % desplazamiento)).write_bytes(doc)


if __name__ == "__main__":
    main()
