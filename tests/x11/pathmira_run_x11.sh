#!/bin/sh
# A whole run of the program under a real X server (Xvfb), with a settings
# store of its own: port COM1 is one end of a socat pty pair and the moving
# map starts with the program; a calibrated raster map around the track is
# named on the command line.
#  - Down, Return on the agreement: the main page with the map and the
#    status strip equals its reviewed screenshot; "changeView" shows the
#    tool bar (its reviewed screenshot too);
#  - NMEA written by gpsbabel from the track, paced into the other end of
#    the pair (over and over), moves the map and fills the satellite level;
#  - the external-control client gets "hello world!";
#  - a second start raises the window and ends with 0;
#  - the window's close box, confirmed, ends the program with 0 while the
#    port thread still reads (no sanitizer report in its output).
# Usage: pathmira_run_x11.sh <pathmira> <control client> <tests/data>
set -u
PROGRAMA=$1
CLIENTE=$2
DATOS=$3
AQUI=$(dirname "$0")
DORADAS=$DATOS/uiengine/pages
. "$AQUI/comun_x11.sh"
prepara 700

# The track (its points given a 3-D fix and 8 satellites, else gpsbabel
# writes void fixes) and a map around it.
LIMITES=$(python3 - "$DATOS/gpx/blue_hills.gpx" "$WORK" <<'EOF'
import re, sys
texto = open(sys.argv[1]).read()
puntos = re.findall(r'<trkpt lat="([-0-9.]+)" lon="([-0-9.]+)">(.*?)</trkpt>', texto, re.S)[:80]
with open(sys.argv[2] + "/run.gpx", "w") as f:
    f.write('<?xml version="1.0"?>\n<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">\n'
            '<trk><name>run</name><trkseg>\n')
    for lat, lon, cuerpo in puntos:
        ele = re.search(r"<ele>(.*?)</ele>", cuerpo).group(1)
        hora = re.search(r"<time>(.*?)</time>", cuerpo).group(1)
        f.write('<trkpt lat="%s" lon="%s"><ele>%s</ele><time>%s</time><fix>3d</fix><sat>8</sat></trkpt>\n'
                % (lat, lon, ele, hora))
    f.write("</trkseg></trk>\n</gpx>\n")
lats = [float(p[0]) for p in puntos]
lons = [float(p[1]) for p in puntos]
margen = 0.004
n, s = max(lats) + margen, min(lats) - margen
e, w = max(lons) + margen, min(lons) - margen
print(n, s, w, e)
EOF
) || falla "no track"
python3 "$AQUI/mapa_ozi.py" "$WORK/run.map" run $LIMITES || falla "no map"
convert -size 256x256 xc:'#EEE8D5' -fill none -stroke '#B8B098' \
  -draw 'line 0,64 255,64' -draw 'line 0,128 255,128' -draw 'line 0,192 255,192' \
  -draw 'line 64,0 64,255' -draw 'line 128,0 128,255' -draw 'line 192,0 192,255' \
  -stroke '#5080C0' -strokewidth 3 -draw 'line 0,40 255,220' \
  -type TrueColor "BMP3:$WORK/run.bmp" || falla "no map image"
gpsbabel -i gpx -f "$WORK/run.gpx" -o nmea -F "$WORK/run.nmea" || falla "gpsbabel"
grep -q '^\$GPGGA,[0-9.]*,[0-9]' "$WORK/run.nmea" || falla "no fixes in the NMEA"

puerto_gps
arranca_xvfb
arranca "$WORK/run.map"
acepta main.png
compara x11_main.png

# The arrangements: the tool bar, then round to the map with its panel
# (data panel, map alone, full-screen data, back), each one on the screen
# before the next click.
toca 204 12
compara x11_toolbar.png
toca 204 12
espera_colores arrangement1.png "the data panel" $VISTA_DATOS
toca 204 12
espera_colores arrangement2.png "the map alone" $VISTA_MAPA
toca 204 12
espera_colores arrangement3.png "the data full screen" $VISTA_DATOS_TODA
toca 204 12
espera_foto before.png "$WORK/x11_main.png"

# The receiver: fixes paced into the port move the map and fill the
# satellite level (the bar's left part takes its colour).
nivel() { convert "$WORK/$1" -crop 40x2+60+304 -format '%[fx:mean.g-mean.r]' info: 2>/dev/null; }
VACIO=$(nivel before.png)
NIVEL=""
MOVIDO=""
_sigue() {
  captura after.png || return 1
  MOVIDO=$(compare -metric AE -fuzz 5% -crop 240x240+0+26 "$WORK/before.png" "$WORK/after.png" null: 2>&1)
  NIVEL=$(nivel after.png)
  [ "${MOVIDO%%.*}" -gt 200 ] 2>/dev/null && awk -v a="$NIVEL" -v b="$VACIO" 'BEGIN { exit !(a > b + 0.2) }' ||
    { DETALLE="$MOVIDO pixels moved, satellite level green minus red $VACIO before, ${NIVEL:-?} now; see $WORK/after.png"; false; }
}
alimenta "$WORK/run.nmea"
espera "moving map" _sigue

# External control.
R=$(timeout "$(resto)" "$CLIENTE" init cadena 0 100 2>&1)
echo "$R" | grep -q 'hello world!' || falla "control client: $R"

# A second start: the window comes up, nothing else.
segundo_arranque

# The close box, confirmed, while the port is still read.
kill -0 "$F" 2>/dev/null || falla "the NMEA writer ended before the exit"
pide_cierre
xdotool key --window "$W" Down Return
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok (moved $MOVIDO pixels)"
