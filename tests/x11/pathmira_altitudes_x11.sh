#!/bin/sh
# Unknown altitudes in the waypoint list, under a real X server (Xvfb): a
# waypoint file written by another program (ExpertGPS's blue_hills.gpx,
# whose waypoints 1085 and 1100, the list's fifth and sixth rows, have no
# "ele") named on the command line;
#  - the tool bar's Waypoints, "Waypoint list": the list (reviewed picture),
#    its fifth and sixth rows with "--" for the altitude (reviewed pictures
#    of those rows, a few pixels allowed: "-9999" there once);
#  - the window's close box, confirmed: the program ends with 0.
# Usage: pathmira_altitudes_x11.sh <pathmira> <tests/data>
set -u
PROGRAMA=$1
DATOS=$2
AQUI=$(dirname "$0")
DORADAS=$DATOS/uiengine/pages
. "$AQUI/comun_x11.sh"
prepara 300
cp "$DATOS/gpx/blue_hills.gpx" "$WORK/w.gpx"

arranca_xvfb
arranca "$WORK/w.gpx"
acepta main.png

# The file read: its waypoints' green symbols on the map.
_balizas() {
  captura "$1" && convert "$WORK/$1" -crop 240x200+0+28 +repage "$WORK/mapa-$1" &&
    [ "$(cuenta_color "mapa-$1" '#298D39' 6)" -gt 200 ]
}
espera "the waypoints drawn (see $WORK/leido.png)" _balizas leido.png

# Waypoints (its menu: the icons of its first three entries), "Waypoint
# list".
muestra_barra bar.png
toca 190 292
espera_colores waypoints.png "the Waypoints menu" $MENU_BALIZAS
toca 170 199
compara x11_waypoint_list_altitudes.png
# The rows of 1085 and 1100, to a few pixels (the digits of "-9999" are
# some hundred).
convert "$WORK/x11_waypoint_list_altitudes.png" -crop 220x90+0+186 +repage "$WORK/filas.png"
if [ -n "${KARTOVEL_REGENERA_DORADAS:-}" ]; then cp "$WORK/filas.png" "$DORADAS/x11_waypoint_list_no_altitude.png"; fi
como filas.png "$DORADAS/x11_waypoint_list_no_altitude.png" 20 ||
  falla "rows unlike $DORADAS/x11_waypoint_list_no_altitude.png: $DIF pixels differ, see $WORK/filas.png"

pide_cierre
xdotool key --window "$W" Down Return
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo ok
