#!/usr/bin/env python3
"""Writes the seeds of fuzz/corpus/ that no other program writes: packet
files (.hmap) and runs of binary tokens, built from the formats' own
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


if __name__ == "__main__":
    main()
