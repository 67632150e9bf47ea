#!/bin/sh
# Damaged map images opened in the program under a real X server (Xvfb),
# each start with a settings store of its own:
#  - a georeferenced JPEG 2000 image whose contiguous-codestream box states
#    fewer bytes than its codestream holds: libopenjp2 fails an assertion
#    while the map is drawn (its message in the program's output), in the
#    view's decoding process; the program goes on: it answers external
#    control and closes normally;
#  - an OziExplorer map over a run-length BMP whose pixel offset points past
#    the end of the file: the reader's error is shown in a message box, and
#    once that is closed the program goes on.
# Usage: pathmira_mapas_danados_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control danados 300 240 "$@"
arranca_xvfb

# The program with a store and a file to open, Ok on its agreement (P,
# W): the file's error may come before the main page is shown.
abre() {
  rm -rf "$XDG_RUNTIME_DIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
  arranca "$@"
  xdotool key --window "$W" Down Return
}
# The program still runs and answers external control.
responde() {
  R=$(timeout "$(resto)" "$CLIENTE" init 2>&1)
  kill -0 "$P" 2>/dev/null || falla "the program ended: $(tail -5 "$WORK/log")"
  [ "$R" = 0 ] || falla "no answer to external control: $R"
}
# The title bar of a message box (the program's name and OK) in the
# picture $1, and whether it is that of the box in the picture $2.
_partes_caja() { convert "$WORK/$1" -crop 240x20+0+0 +repage "$WORK/titulo-$1"; }
_caja_como() { captura "$1" && _partes_caja "$1" && como "titulo-$1" "$WORK/titulo-$2" 20; }
termina() {
  pide_cierre
  xdotool key --window "$W" Down Return
  espera_fin 150 0
  ! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
}

# --- a JPEG 2000 image that makes the library abort ----------------------------------------------
python3 - "$WORK/imagen.ppm" <<'EOF'
import sys
w, h = 300, 200
with open(sys.argv[1], "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (w, h))
    f.write(bytes(v for y in range(h) for x in range(w) for v in ((x * 2 + y) & 255, (y * 3) & 255, (x ^ y) & 255)))
EOF
gdal_translate -q -of JP2OpenJPEG -co REVERSIBLE=YES -a_srs EPSG:32631 -a_ullr 429500 4582900 432500 4580900 \
  "$WORK/imagen.ppm" "$WORK/corto.jp2" || falla "no JPEG 2000 image"
# The "jp2c" box length: 8 + the codestream's first 100 bytes.
python3 - "$WORK/corto.jp2" <<'EOF'
import sys
d = bytearray(open(sys.argv[1], "rb").read())
i = d.find(b"jp2c")
d[i - 4:i] = (8 + 100).to_bytes(4, "big")
open(sys.argv[1], "wb").write(d)
EOF
abre "$WORK/corto.jp2"
espera_linea 'opj_stream_get_number_byte_left: Assertion'
# The loading page gives way to the error of the failed read, which says
# why; once it is closed the program answers.
espera_caja tras_aborto.png
_partes_caja tras_aborto.png
xdotool key --window "$W" Return
espera_principal cerrado_jp2.png
responde
termina

# --- a run-length BMP whose pixels lie past the end of the file ---------------------------------
mkdir -p "$WORK/bmp"
convert -size 256x256 'xc:#3070C0' -type Palette -colors 16 -compress RLE "BMP3:$WORK/bmp/roto.bmp" ||
  falla "no RLE image"
python3 - "$WORK/bmp/roto.bmp" <<'EOF'
import sys
d = bytearray(open(sys.argv[1], "rb").read())
assert d[30] == 1, "not RLE8: %d" % d[30]
d[34:38] = (0).to_bytes(4, "little")                 # no size given
d[10:14] = (len(d) + 100).to_bytes(4, "little")      # pixels past the end
open(sys.argv[1], "wb").write(d)
EOF
python3 "$AQUI/mapa_ozi.py" "$WORK/bmp/roto.map" roto 41.1 41.0 2.0 2.1 || falla "no map"
abre "$WORK/bmp/roto.map"
# A message box like the first one (its text is the reader's error).
espera "the reader's error in a message box (see $WORK/error.png)" _caja_como error.png tras_aborto.png
xdotool key --window "$W" Return
espera_principal cerrado_bmp.png
responde
termina
echo ok
