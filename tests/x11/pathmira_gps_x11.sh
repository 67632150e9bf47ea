#!/bin/sh
# A user follows the GPS in the program under a real X server (Xvfb), with a
# settings store of its own that names no port, records tracks in the text
# format into the work folder and keeps the map north up:
#  - on the receiver status page (the main page's satellite button) the
#    "Settings" button opens the communications page; the receiver's device
#    (one end of a socat pty pair) is typed under the port list and "Use"
#    gives it a port of its own, stored in the settings; the protocol list
#    gives "NMEA"; OK, then "Connect";
#  - x
#    the other end of the pair at four lines a second;
#  - back on the main page, over a calibrated map around the fixes named on
#    the command line, the own position is drawn (the own receiver's red
#    arrow and its heading line) with the recorded track, a thin red line;
#  - the track file appears and grows: the minute save appends to it (the
#    file of the first save is the start of the file of the second); it
#    begins at the log's first fix, not at the position the last session
#    stored (2,600 km away), where the own mobile starts;
#  - another program leaves an indented datum record (ED50) at the end of
#    the file after the first save: the appended points come after a
#    datum record of their own (WGS 84), so that a reader takes them where
#    they were recorded, not about 150 m off;
#  - with the control client given, "Save all" (command 502, asked through
#    external control) while the receiver records: the track's whole file
#    written again holds every point of the last append in order, and the
#    position and the track are still drawn;
#  - the window's close box, confirmed, ends the program within the limit
#    (1 s in an optimised build), and the track's last save keeps every
#    point written before.
# Usage: pathmira_gps_x11.sh <pathmira> <tests/data> [<quit limit [ms]>
#        [<control client>]]
set -u
PROGRAMA=$1
DATOS=$2
SALIDA_MS=${3:-1000}
CLIENTE=${4:-}
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
KARTOVEL_X11_PLAZO=${KARTOVEL_X11_PLAZO:-400}
prepara 500
if [ -n "$CLIENTE" ]; then
  export KARTOVEL_IPC_ETIQUETA=gps$$
  programa_propio
fi

par_pty
mkdir "$WORK/tracks"
cat > "$KARTOVEL_REGISTRY" <<FIN
[HKLM\\SOFTWARE\\Kartovel\\Directorios]
"Vuelos"="$WORK/tracks"
[HKLM\\SOFTWARE\\Kartovel\\Tracks]
"Default_Track_Format"="1"
[HKLM\\SOFTWARE\\Kartovel\\TiempoReal]
"TrackUp_MovingMap"="0"
"CenterMode_MovingMap"="1"
"LastGPSPosition"="A,59.3000000000ºN,18.0000000000ºE"
FIN

# A calibrated map around the log's fixes (a plain grid, Latitude/Longitude),
# named on the command line as a user opens one.
LIMITES=$(python3 - "$DATOS/nmea/garmin-geko201.log" <<'FIN'
import re, sys
lats, lons = [], []
for l in open(sys.argv[1], errors="replace"):
    m = re.match(r"\$GPGGA,[0-9.]*,(\d\d)(\d\d\.\d+),([NS]),(\d\d\d)(\d\d\.\d+),([EW]),[1-8],", l)
    if m:
        lats.append((int(m.group(1)) + float(m.group(2)) / 60) * (1 if m.group(3) == "N" else -1))
        lons.append((int(m.group(4)) + float(m.group(5)) / 60) * (1 if m.group(6) == "E" else -1))
margen = 0.004
print(max(lats) + margen, min(lats) - margen, min(lons) - margen, max(lons) + margen)
FIN
) || falla "no fixes in the log"
python3 "$AQUI/mapa_ozi.py" "$WORK/walk.map" walk $LIMITES || falla "no map"
convert -size 256x256 xc:'#EEE8D5' -fill none -stroke '#B8B098' \
  -draw 'line 0,64 255,64' -draw 'line 0,128 255,128' -draw 'line 0,192 255,192' \
  -draw 'line 64,0 64,255' -draw 'line 128,0 128,255' -draw 'line 192,0 192,255' \
  -type TrueColor "BMP3:$WORK/walk.bmp" || falla "no map image"

# Pixels of the picture $1 in the map area (240x240+0+26) that are red
# (the own icon, a red arrow, and the track behind it) into ROJOS, the
# height of the red area into ALTO, and the black ones (the icon's outline
# and its heading line) into NEGROS.
cuenta() {
  convert "$WORK/$1" -crop 240x240+0+26 +repage -fx 'r>0.8 && g<0.3 && b<0.3' "$WORK/rojo.png"
  ROJOS=$(convert "$WORK/rojo.png" -format '%[fx:mean*w*h]' info:)
  ALTO=$(convert "$WORK/rojo.png" -trim -format '%h' info:)
  NEGROS=$(convert "$WORK/$1" -crop 240x240+0+26 +repage -fx 'r<0.2 && g<0.2 && b<0.2' -format '%[fx:mean*w*h]' info:)
  ROJOS=${ROJOS%%.*}
  NEGROS=${NEGROS%%.*}
}
# The "T" lines of the track file into T (0 without a file).
puntos() {
  FICHERO=$(ls "$WORK"/tracks/*.TRK 2>/dev/null | head -1)
  T=0
  [ -n "$FICHERO" ] && T=$(grep -ac '^T ' "$FICHERO")
}
_hay_track() { puntos && [ "$T" -ge 1 ]; }
# A later save: more points, and the file of the first save at its start.
_anyadido() {
  puntos && [ "$T" -gt "$T1" ] && cmp -s -n "$(stat -c %s "$WORK/first.trk")" "$WORK/first.trk" "$FICHERO" ||
    { DETALLE="$T points now, $T1 at the first save"; false; }
}
# The own position and a thin track in the map area: the red reaches 25
# pixels beyond the icon (about 15 high), and beside the icon's red (under
# 100 pixels) it is at most 4 pixels wide (a band 2 m wide at this scale
# would be 1 pixel too; one of 15 pixels fails).
_posicion() {
  captura position.png && cuenta position.png &&
    [ "$NEGROS" -gt 100 ] && [ "$ALTO" -ge 40 ] && [ "$ROJOS" -le $(( 100 + 4 * ALTO )) ] ||
    { DETALLE="${ROJOS:-?} red pixels over ${ALTO:-?} rows, ${NEGROS:-?} black, see $WORK/position.png"; false; }
}

arranca_xvfb
arranca "$WORK/walk.map"
acepta main.png

# The status page, its "Settings": the communications page.
toca 14 304
espera_colores status.png "the receiver status page" $ESTADO
toca 120 298
espera_colores options.png "the options window" $OPCIONES
# The device typed under the port list, then "Use": a port of its own.
toca 85 100
xdotool type --window "$W" --delay 20 "$WORK/gps"
toca 190 100
espera "the device in the settings" grep -q "=\"$WORK/gps\"" "$KARTOVEL_REGISTRY"
# The protocol list, its "NMEA" (the baud rate box then holds a rate), and
# OK: the status page again.
toca 120 177
espera_colores protocols.png "the protocol list" $PROTOCOLOS
toca 60 115
_baudios() { captura nmea.png && [ "$(oscuros nmea.png 50x12+40+213)" -gt 20 ]; }
espera "NMEA chosen: a baud rate (see $WORK/nmea.png)" _baudios
toca 177 38
espera_colores status2.png "the status page again" $ESTADO 150,37=#EEEEF6

# "Connect" (the button then shows the connection under way), the log
# written into the port, and "Close" back to the map.
toca 35 298
espera_colores connecting.png "the connection under way" 10,298=#FFFFFF 35,298=#FFFFFF
( while IFS= read -r l; do printf '%s\r\n' "$l"; sleep 0.35; done < "$DATOS/nmea/garmin-geko201.log"
  sleep 600 ) > "$WORK/feed" 2>"$WORK/feeder" &
PIDS="$PIDS $!"
espera "a track file with points" _hay_track
PRIMERO=$(grep -a -m1 '^T ' "$FICHERO")
case "$PRIMERO" in "T  A 40.39"*) ;; *) falla "the track begins elsewhere than the first fix: $PRIMERO" ;; esac
# Another program's edit, right after the first save (the next one comes a
# minute later): an indented datum record, which the reader takes.
printf '  G  European 1950\r\n' >> "$FICHERO"
cp "$FICHERO" "$WORK/first.trk"
T1=$T
toca 196 298
espera "the own position and a thin track" _posicion
echo "map: $ROJOS red pixels (icon and track) over $ALTO rows, $NEGROS black"

# The minute save appends.
espera "points appended to $FICHERO" _anyadido
cp "$FICHERO" "$WORK/second.trk"
T2=$T
# Every "T" line after the edit is read in WGS 84: a datum record of that
# name comes between the edit and the first of them.
awk '/^  G  European 1950/ { editado = 1; next }
     editado && /^G  WGS 84/ { wgs = 1 }
     editado && /^T / && !wgs { exit 1 }
     END { exit !(editado && wgs) }' "$WORK/second.trk" ||
  falla "the points appended after the edit are not read in WGS 84 (see $WORK/second.trk)"

if [ -n "$CLIENTE" ]; then
  # "Save all" while the receiver records: the file written whole again,
  # every point of the last append in it, in the same order. Answer 7: the
  # program took the request after the client's wait ran out; it is
  # carried out all the same.
  NODO=$(stat -c %i "$FICHERO")
  R=$(timeout "$(resto)" "$CLIENTE" init exec 502 2>&1) || falla "control exec 502: $R"
  case $(echo $R) in "0 0" | "0 7") ;; *) falla "control exec 502: $(echo $R)" ;; esac
  # The save writes a new file renamed over the old one (the appends write
  # into it): another inode.
  _guardado() {
    puntos && [ "$(stat -c %i "$FICHERO")" != "$NODO" ] && [ "$T" -ge "$T2" ] &&
      grep -a '^T ' "$FICHERO" | head -n "$T2" | cmp -s - "$WORK/second.t0" ||
      { DETALLE="$T points now, $T2 before the save, inode $(stat -c %i "$FICHERO") (was $NODO)"; false; }
  }
  grep -a '^T ' "$WORK/second.trk" > "$WORK/second.t0"
  espera "the saved file holding every point" _guardado
  espera "the own position and a thin track after the save" _posicion
fi

# A quick end, the last points saved, none of the earlier lost.
pide_cierre
# From Ok to the end of the process: under a second in an optimised build
# (the receiver's thread is stopped while it waits for the next sentence);
# the sanitizers' build is given more.
sale_en "$SALIDA_MS" 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
puntos
[ "$T" -ge "$T2" ] || falla "$T points after the end, $T2 before"
grep -a '^T ' "$WORK/second.trk" > "$WORK/second.t"
grep -a '^T ' "$FICHERO" | head -n "$T2" | cmp -s - "$WORK/second.t" || falla "the last save changed earlier points"
echo "ok (track points: $T1 at the first save, $T2 at the second, $T after the end in $FIN_MS ms)"
