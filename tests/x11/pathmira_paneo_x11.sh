#!/bin/sh
# Panning a track under a real X server (Xvfb), as the user does: the GPX
# file named on the command line is drawn fitted to the map; the pen drags
# the map 40 pixels right and 30 down and the track's drawing follows by
# as much (the bounding box of its colour in the picture); a drag back
# brings the first picture again, pixel for pixel.
# Usage: pathmira_paneo_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control paneo 500 300 "$@"
GPX="$WORK/blue_hills.gpx"
cp "$DATOS/gpx/blue_hills.gpx" "$GPX"

# The map area (under the top buttons, over the status strip and the tool
# bar) of the screenshot $1 into area.png.
MAPA=240x200+0+28
_area() { captura "$1" && convert "$WORK/$1" -crop $MAPA +repage "$WORK/area.png"; }
# The track's colour (olive, one of blue_hills' track colours) in the map
# area: "<width> <height> <left> <top>" of its bounding box.
OLIVA="#737500"
traza() {
  convert "$WORK/area.png" -fuzz 6% -fill black +opaque "$OLIVA" -fill white -opaque "$OLIVA" \
    -trim -format '%w %h %X %Y' info: 2>/dev/null | tr -d +
}
# The file drawn: its tracks and its waypoints' symbols (green), which
# are drawn over them.
_trazada() { _area "$1" && [ "$(cuenta_color area.png "$OLIVA" 6)" -gt 300 ] && [ "$(cuenta_color area.png "#298D39" 6)" -gt 200 ]; }
# A drag of the pen from ($1, $2) by ($3, $4) pixels, in steps as a hand
# gives them.
arrastra() {
  xdotool mousemove --window "$W" "$1" "$2" mousedown 1
  for k in 1 2 3 4; do
    xdotool mousemove --window "$W" $(( $1 + $3 * k / 4 )) $(( $2 + $4 * k / 4 ))
  done
  xdotool mouseup 1
}
# The box of the settled picture $1 moved by ($2, $3) from "$ANTES".
_movida() {
  _area "$1" || return 1
  set -- $(traza) "$2" "$3"
  set -- "$@" $ANTES
  [ "$1 $2" = "$7 $8" ] && [ $(( $3 - $9 )) -eq "$5" ] && [ $(( $4 - ${10} )) -eq "$6" ]
}

arranca_xvfb
arranca "$GPX"
acepta main.png
espera "the track drawn (see $WORK/antes.png)" _trazada antes.png
ANTES=$(traza)
set -- $ANTES
[ "$1" -gt 60 ] && [ "$3" -gt 45 ] && [ "$4" -gt 35 ] || falla "the track is not fitted with room to move: $ANTES"

# 1. A drag right and down: the track moves with it.
arrastra 120 130 40 30
espera "the track moved by (40, 30) (see $WORK/movida.png; before: $ANTES)" _movida movida.png 40 30

# 2. The drag back: the first picture again.
arrastra 160 160 -40 -30
espera_foto vuelta.png "$WORK/antes.png" 0

pide_cierre
xdotool key --window "$W" Down Return
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
