#!/bin/sh
# Waypoint names of several lines saved as GPX from the program under a
# real X server (Xvfb): a KML whose placemark names are CDATA sections with
# line breaks (LF, CR LF) and a run of blanks is opened through external
# control, the waypoint list's "Save as" (command 407) shows the chooser,
# the user types "lineas.gpx" into its name box and presses Return. The
# file on disk: the names' line breaks and the blank a reader would fold
# as character references, so that GPSBabel reads the names back as the
# KML gave them, line breaks included.
# Usage: pathmira_lineas_gpx_x11.sh <pathmira> <control client>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control lineas 500 240 "$@"
arranca_xvfb
printf '<?xml version="1.0" encoding="UTF-8"?>\n<kml xmlns="http://www.opengis.net/kml/2.2">\n<Document>
<Placemark><name><![CDATA[Upper hut\nwater  inside]]></name><Point><coordinates>2.05,41.05</coordinates></Point></Placemark>
<Placemark><name><![CDATA[Bridge\r\nclosed]]></name><Point><coordinates>2.06,41.06</coordinates></Point></Placemark>
</Document>\n</kml>\n' > "$WORK/lineas.kml"

arranca
abre_por_control "$WORK/lineas.kml"
guarda_como "lineas.gpx"
_guardado() { grep -q '</gpx>' "$WORK/lineas.gpx" 2>/dev/null; }
espera "lineas.gpx written" _guardado
# The chooser closed once the file is written: the map as it was.
espera_foto guardado.png "$WORK/abierto.png" 500
# The names as written, and as GPSBabel reads them (it trims the ends of a
# name only).
grep -q '<name>Upper hut&#10;water &#32;inside</name>' "$WORK/lineas.gpx" || falla "first name: $(grep '<name>' "$WORK/lineas.gpx")"
grep -q '<name>Bridge&#13;&#10;closed</name>' "$WORK/lineas.gpx" || falla "second name: $(grep '<name>' "$WORK/lineas.gpx")"
gpsbabel -i gpx -f "$WORK/lineas.gpx" -o gpx -F "$WORK/suyo.gpx" 2>"$WORK/gpsbabel" || falla "GPSBabel: $(cat "$WORK/gpsbabel")"
python3 - "$WORK/suyo.gpx" <<'PY' || falla "GPSBabel's names: $(grep -A1 '<name>' "$WORK/suyo.gpx")"
import re, sys
texto = open(sys.argv[1], "rb").read().decode("utf-8")
nombres = re.findall(r"<name>(.*?)</name>", texto, re.S)
assert nombres == ["Upper hut\nwater  inside", "Bridge\r\nclosed"], nombres
PY
kill "$P" 2>/dev/null
wait "$P" 2>/dev/null
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok"
