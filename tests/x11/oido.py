#!/usr/bin/env python3
"""oido.py CAPTURE FOLDER NAME...: whether the program played the WAV files
FOLDER/NAME in that order (other sounds may come between them).

CAPTURE holds what SDL's disk audio driver wrote (SDL_AUDIODRIVER=disk):
the samples of every sound played, one after another, in the format of the
file (the program opens the device in the file's own format). Each file's
samples are looked for whole, after those of the file before it. Prints
where each was found; exit 0 when all were, 1 otherwise."""
import os
import sys
import wave


def main():
    captura, carpeta, nombres = sys.argv[1], sys.argv[2], sys.argv[3:]
    try:
        with open(captura, "rb") as f:
            oido = f.read()
    except OSError:
        oido = b""
    desde = 0
    for nombre in nombres:
        with wave.open(os.path.join(carpeta, nombre)) as w:
            muestras = w.readframes(w.getnframes())
        i = oido.find(muestras, desde)
        if i < 0:
            print(f"{nombre}: not heard after byte {desde} of {len(oido)}")
            return 1
        print(f"{nombre}: heard at byte {i}")
        desde = i + len(muestras)
    return 0


if __name__ == "__main__":
    sys.exit(main())
