#!/bin/sh
# Moving a raster map's calibration in the program under a real X server
# (Xvfb): an OziExplorer map (three calibration points) opened on the
# command line. No menu of the program offers the command; external
# control gives it (command 365, the only open map). In its dialog the user
# types an x and a y offset in metres and presses OK: the map keeps its
# place and its size on the screen (the view follows it); then leaves the
# program: the question whether to leave, Ok; the map's question whether
# to save it, Return (Yes); the file chooser proposes "uno" as a calibration
# file (*.IMP) in the map's folder, OK. The program ends with 0 and the
# calibration file on disk holds the map's three calibration points as the
# .map file gave them and "Offset=" in the map's own units: the map is a
# latitude/longitude one, so the degrees that 150.5 m east and 75.25 m
# south span at its centre (41.50 N, 2.50 E, WGS 84), as PROJ's geod finds
# them (to 1e-7 degree, about a centimetre).
# Usage: pathmira_calibracion_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control calibracion 500 300 "$@"
DORADAS=$DATOS/uiengine/pages
arranca_xvfb

mapa_arena uno

arranca "$WORK/uno.map"
acepta
# The whole map fitted to the view.
espera_arena mapa.png 44000

# The offset dialog (its title bar over the map, the boxes X and Y), the
# caret at the end of X's "0".
R=$(timeout "$(resto)" "$CLIENTE" init exec 365 2>&1) || falla "control exec 365: $R"
espera_colores dialogo.png "the offset dialog" 30,108=#003C8B 120,134=#FFFFFF 120,160=#FFFFFF
xdotool key --window "$W" BackSpace
xdotool type --window "$W" "150.5"
xdotool key --window "$W" Tab BackSpace
xdotool type --window "$W" -- "-75.25"
# The boxes read what was typed (their reviewed picture; the caret, which
# may blink, is some 15 pixels).
compara_parte x11_calibration_typed.png 97x52+44+121 30
# OK in the dialog's title bar (left of its close box): the dialog closed
# and the map drawn where it was (the offset is applied before).
toca 180 109
espera_colores movido.png "the map where the dialog was" 30,108=#EEE8D5 120,134=#EEE8D5 200,150=#EEE8D5
# The view follows the moved map: the image keeps its place and its size
# on the screen (the sand's edges, to a pixel).
ANTES=$(bordes_arena mapa.png)
DESPUES=$(bordes_arena movido.png)
echo "$ANTES $DESPUES" | awk '{ for (i = 1; i <= 4; i++) if ($i - $(i + 4) > 1 || $(i + 4) - $i > 1) exit 1 }' ||
  falla "the map's edges on the screen went from $ANTES to $DESPUES (see $WORK/movido.png)"

# Leaving, the map saved on the way.
pide_cierre
xdotool key --window "$W" Down Return
# The map's question whether to save it (its title bar, its question mark).
espera_colores pregunta.png "the question whether to save the map" 120,115=#003C8B 28,152=#2958CD
xdotool key --window "$W" Return
espera_colores selector.png "the chooser of the calibration file" $SELECTOR
# The chooser's OK, in its title bar.
toca 185 56
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"

IMP=$(find "$WORK" -maxdepth 1 -iname uno.imp)
[ -n "$IMP" ] || falla "no calibration file uno.imp in $WORK: $(ls "$WORK")"
tr -d '\r' < "$IMP" | sed -n '/^<Calibration>$/,/^<\/Calibration>$/p' > "$WORK/calibracion.txt"
cat > "$WORK/esperada.txt" <<'FIN'
<Calibration>
P0=0.00000000,0.00000000,A,2.48000000,41.52000000
P1=256.00000000,0.00000000,A,2.52000000,41.52000000
P2=0.00000000,256.00000000,A,2.48000000,41.48000000
</Calibration>
FIN
grep -v '^Offset=' "$WORK/calibracion.txt" | diff "$WORK/esperada.txt" - > "$WORK/diferencias" ||
  falla "calibration: $(cat "$WORK/diferencias")"
# geod: latitude, longitude, azimuth, distance -> latitude, longitude.
ESTE=$(echo 41.5 2.5 90 150.5 | geod +ellps=WGS84 -f %.10f | awk '{ printf "%.10f", $2 - 2.5 }')
SUR=$(echo 41.5 2.5 180 75.25 | geod +ellps=WGS84 -f %.10f | awk '{ printf "%.10f", $1 - 41.5 }')
[ -n "$ESTE" ] && [ -n "$SUR" ] || falla "geod (proj-bin) must be installed"
OFFSET=$(grep '^Offset=' "$WORK/calibracion.txt")
echo "$OFFSET $ESTE $SUR" | awk -F'[=, ]' 'NF == 5 { d = $2 - $4; e = $3 - $5; exit !(d * d < 1e-14 && e * e < 1e-14) } { exit 1 }' ||
  falla "calibration: \"$OFFSET\", expected about Offset=$ESTE,$SUR"
grep -q '^Bitmap=uno.bmp' "$IMP" || falla "the image is not named in $IMP"
echo "ok ($(basename "$IMP"): $(grep Offset "$IMP" | tr -d '\r'))"
