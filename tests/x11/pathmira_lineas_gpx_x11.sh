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
# Return on the agreement; the main page answers the greeting.
xdotool key --window "$W" Return
_saluda() { [ "$(timeout 20 "$CLIENTE" init 2>/dev/null)" = 0 ] || { xdotool key --window "$W" Return; false; }; }
espera "main page answering external control" _saluda
foto vacio.png
R=$(timeout "$(resto)" "$CLIENTE" init abre "$WORK/lineas.kml" 2>&1)
[ "$R" = "$(printf '0\n0')" ] || falla "init and open request: $R"
espera_cambio abierto.png "$WORK/vacio.png" 500
# Save as: the chooser over the map (its title bar dark blue).
timeout "$(resto)" "$CLIENTE" init exec 407 > "$WORK/exec" 2>&1 &
PIDS="$PIDS $!"
_selector() { captura selector.png && [ "$(convert "$WORK/selector.png" -crop 190x14+20+48 +repage -fuzz 20% -fill white +opaque '#003C8B' -fill black -opaque '#003C8B' -format '%[fx:int((1-mean)*w*h+0.5)]' info:)" -gt 1000 ]; }
espera "the chooser (see $WORK/selector.png)" _selector
espera_quieta selector.png
# The name box: the typed name replaces the proposed one.
toca 128 98
xdotool key --window "$W" ctrl+a
for i in 1 2 3 4 5 6 7 8 9 10 11 12; do xdotool key --window "$W" BackSpace; done
xdotool type --window "$W" --delay 20 "lineas.gpx"
xdotool key --window "$W" Return
_guardado() { grep -q '</gpx>' "$WORK/lineas.gpx" 2>/dev/null; }
espera "lineas.gpx written" _guardado
espera_cambio guardado.png "$WORK/selector.png" 500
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
