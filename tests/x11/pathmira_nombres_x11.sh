#!/bin/sh
# Names of any script saved as the own waypoint format from the program
# under a real X server (Xvfb): a GPX whose names hold ";", Cyrillic and y
# diaeresis, and a name with a byte 0x81 that is no UTF-8 before I
# circumflex and the copyright sign, is opened through external control,
# the waypoint list's "Save as" (command 407) shows the chooser, the user
# types "propio.wpt" into its name box and presses Return. The file on
# disk: the ";" written as "," (the own format's reader takes ";" as a
# comment), the Cyrillic name kept exact (the mark byte 0x81 and its
# UTF-8), the y diaeresis as byte 0xFF, the byte 0x81 as the character
# U+0081 it is (the mark and C2 81; once bare, it read back with the next
# two characters as an omega), every record whole; the program draws the
# names as they are.
# Usage: pathmira_nombres_x11.sh <pathmira> <control client>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control nombres 500 240 "$@"
arranca_xvfb
python3 -c '
import sys
open(sys.argv[1], "w", encoding="utf-8").write("""<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="41.05" lon="2.05"><name>Caf\u00e9; open Monday</name></wpt>
<wpt lat="41.06" lon="2.06"><name>\u041c\u043e\u0441\u043a\u0432\u0430</name><cmt>\u00ff end</cmt></wpt>
<wpt lat="41.07" lon="2.07"><name>x@\u00ce\u00a9</name></wpt>
</gpx>
""")' "$WORK/nombres.gpx" || falla "no GPX"
# The '@' of the third name becomes a byte 0x81 of its own.
python3 -c '
import sys
d = open(sys.argv[1], "rb").read()
open(sys.argv[1], "wb").write(d.replace(b"x@", b"x\x81"))' "$WORK/nombres.gpx" || falla "no GPX"

arranca
abre_por_control "$WORK/nombres.gpx"
guarda_como "propio.wpt"
_guardado() { grep -q '^W  ' "$WORK/propio.wpt" 2>/dev/null && [ "$(grep -c '^W  ' "$WORK/propio.wpt")" -eq 3 ]; }
espera "propio.wpt written" _guardado
# The chooser closed once the file is written: the map as it was.
espera_foto guardado.png "$WORK/abierto.png" 500
# The records: ";" as ",", the Cyrillic name in the kept form, y diaeresis
# as the byte 0xFF, CR LF line ends.
python3 - "$WORK/propio.wpt" <<'PY' || falla "propio.wpt: $(od -c "$WORK/propio.wpt" | head -20)"
import sys
datos = open(sys.argv[1], "rb").read()
lineas = datos.split(b"\r\n")
w = [l for l in lineas if l.startswith(b"W  ")]
assert len(w) == 3, w
assert w[0].startswith(b"W  Caf\xe9,_open_Monday A 41.05"), w[0]
assert b";" not in datos, datos
kept = b"".join(b"\x81" + c.encode("utf-8") for c in "\u041c\u043e\u0441\u043a\u0432\u0430")
assert w[1].startswith(b"W  " + kept + b" A 41.06"), w[1]
assert w[1].endswith(b" \xff end"), w[1]
assert w[2].startswith(b"W  x\x81\xc2\x81\xce\xa9 A 41.07"), w[2]
PY
kill "$P" 2>/dev/null
wait "$P" 2>/dev/null
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok"
