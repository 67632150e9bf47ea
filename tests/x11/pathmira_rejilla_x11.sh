#!/bin/sh
# The menu grid and the waypoint list's pop-up under a real X server
# (Xvfb), in the window shape given (240x320 or 800x480), with a waypoint
# file named on the command line and a Garmin receiver set on COM1 (one end
# of a socat pty pair), so that the GPS list offers every receiver command:
#  - the main page's menu button opens the grid; the headings Moving map,
#    GPS, View and Navigation open their pages, Escape goes back: every
#    page's reviewed picture, the Moving map page at 240x320 also scrolled
#    to its end. Each label sits inside its tile's label band, on at most
#    two lines; the disabled tiles (grey) keep a legible label; each tile's
#    picture is its command's; the GPS page names each command by what it
#    does ("SEND TRACKS TO THE GPS", which once read "GPS POSITION"); the
#    Navigation page's two address tiles read "ADDRESS SEARCH" and "HOME
#    FROM AN ADDRESS";
#  - (240x320) the tool bar's Waypoints, "Waypoint list"; a row's pop-up,
#    "Properties": the waypoint dialog over the list, the pop-up gone from
#    behind it (reviewed picture); Escape, Cancel;
#  - the window's close box, confirmed: the program ends with 0.
# Usage: pathmira_rejilla_x11.sh <pathmira> <tests/data> <shape>
set -u
PROGRAMA=$1
DATOS=$2
FORMA=$3
AQUI=$(dirname "$0")
DORADAS=$DATOS/uiengine/pages
. "$AQUI/comun_x11.sh"
prepara 300
export KARTOVEL_SCREEN=$FORMA
puerto_gps
sed -i 's/^"config0"=.*/"config0"="1,0,0,9600,-1,-1,0,0,Garmin,0"/; /ActivateMovingMap_at_Start/d' \
  "$KARTOVEL_REGISTRY"
cp "$DATOS/gpx/kartovel-wpts.gpx" "$WORK/w.gpx"

arranca_xvfb
if [ "$FORMA" = 240x320 ]; then
  # The menu button; the headings' tiles, named.
  MENU="226 12"
  CABECERAS="movingmap:40,62 gps:116,62 view:192,62 navigation:84,137"
  arranca "$WORK/w.gpx"
  acepta main.png
else
  MENU="690 12"
  CABECERAS="movingmap:245,60 gps:321,60 view:397,60 navigation:473,60"
  arranca_ancho "$WORK/w.gpx"
  xdotool key --window "$W" Down Return
  espera_colores main.png "the main page" $PRINCIPAL_ANCHO
fi
# The waypoint file named on the command line is read behind a progress
# dialog, which a loaded machine shows long enough to be taken for the
# main page: the main page is the picture with the file's waypoints drawn
# (a green symbol, the names in red).
_cargado() {
  captura main.png && [ "$(cuenta_color main.png '#298D39' 6)" -gt 80 ] && [ "$(cuenta_color main.png '#FF0000' 6)" -gt 150 ]
}
espera "the waypoint file read (see $WORK/main.png)" _cargado

# The grid, each heading's page and back by Escape.
toca $MENU
compara "x11_grid_${FORMA}_top.png"
for cabecera in $CABECERAS; do
  nombre=${cabecera%:*}
  punto=${cabecera#*:}
  toca "${punto%,*}" "${punto#*,}"
  compara "x11_grid_${FORMA}_$nombre.png"
  if [ "$nombre" = movingmap ] && [ "$FORMA" = 240x320 ]; then
    # The Moving map page's last rows, by its scroll bar's lower arrow.
    xdotool mousemove --window "$W" 231 312 click --repeat 40 --delay 40 1
    compara x11_grid_240x320_movingmap_end.png
  fi
  xdotool key --window "$W" Escape
  espera_foto "top_$nombre.png" "$DORADAS/x11_grid_${FORMA}_top.png" 768
done
xdotool key --window "$W" Escape
espera_foto back.png "$WORK/main.png" 768

if [ "$FORMA" = 240x320 ]; then
  # Waypoints, "Waypoint list", the second row's pop-up, "Properties".
  toca 204 12
  espera "the menu bar (see $WORK/bar.png)" _barra_menus bar.png
  toca 190 292
  espera_colores waypoints.png "the Waypoints menu" $MENU_BALIZAS
  toca 170 199
  espera_colores list.png "the waypoint list" $LISTA_BALIZAS
  toca 120 80
  espera_colores popup.png "the row's pop-up" $POPUP_BALIZA
  toca 100 124
  compara x11_waypoint_dialog.png
  xdotool key --window "$W" Escape
  espera_foto list_2.png "$WORK/list.png" 768
  # Cancel: the main page again (its menu bar still shown, the waypoint
  # selected).
  toca 120 300
  espera "the main page with its menu bar (see $WORK/back_2.png)" _barra_menus back_2.png
fi

if [ "$FORMA" = 240x320 ]; then
  pide_cierre
else
  python3 "$AQUI/cierra_ventana.py" "$W" || falla "no close request"
  espera_colores exit.png "the question whether to leave" $SALIDA_ANCHO
fi
xdotool key --window "$W" Down Return
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok"
