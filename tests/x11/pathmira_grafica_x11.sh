#!/bin/sh
# The track's profile graph on the main page of the program under a real X
# server (Xvfb), as a user reaches it: a GPX track with altitudes (a
# Garmin eTrex's) named on the command line, the agreement accepted, then
# the View button pressed until the arrangement with the track's graph
# panel (yellow) is on the screen. Two starts, each with a settings store of
# its own:
#  - "Colorear" (section "Campos") on the vertical speed (field 10): the
#    panel gives the track the climb-rate ramp, so the curve takes its
#    colours (light cyan at level and going down, through to light blue);
#  - "Colorear" at -1 (the default): the same panel, the curve without
#    those colours.
# Usage: pathmira_grafica_x11.sh <pathmira> <tests/data>
set -u
PROGRAMA=$1
DATOS=$2
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
KARTOVEL_X11_PLAZO=${KARTOVEL_X11_PLAZO:-400}
prepara 500
GPX=$DATOS/gpx/around-visnjan-with-car.gpx

# Pixels of the screenshot $1 within 8 % of the colour $2.
pixeles() { cuenta_color "$1" "$2" 8; }
# The graph panel on the screen: its yellow ground and the track's
# profile (brown) drawn on it.
_panel() {
  captura "$1" && [ "$(pixeles "$1" "#FFFF00")" -gt 3000 ] && [ "$(pixeles "$1" "#8B6139")" -gt 3000 ]
}
# From the main page, the View button (top right, left of the menu
# button) round the arrangements to the track's graph panel: the menu bar,
# the data panel, the graph panel, in the picture $1.
hasta_panel() {
  toca 204 12
  espera "the menu bar (see $WORK/$1)" _barra_menus "$1"
  toca 204 12
  espera_colores "$1" "the data panel" $VISTA_DATOS
  toca 204 12
  espera "the graph panel (see $WORK/$1)" _panel "$1"
}
# A start with "Colorear" at $1, up to the graph panel in the picture $2;
# RAMPA: the ramp's pixels there. The program is then closed.
caso() {
  rm -rf "$XDG_RUNTIME_DIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
  cat > "$KARTOVEL_REGISTRY" <<FIN
[HKLM\\SOFTWARE\\Kartovel\\Campos]
"Colorear"="$1"
FIN
  arranca "$GPX"
  acepta main.png
  espera_traza main.png
  hasta_panel "$2"
  RAMPA=$(de_rampa "$2")
  pide_cierre
  xdotool key --window "$W" Down Return
  espera_fin 150 0
}

arranca_xvfb
caso 10 grafica_coloreada.png
CON=$RAMPA
[ "$CON" -gt 100 ] || falla "the curve without the ramp's colours: $CON pixels (see $WORK/grafica_coloreada.png)"
caso -1 grafica_sin_color.png
SIN=$RAMPA
[ "$SIN" -lt 10 ] || falla "the ramp's colours with Colorear -1: $SIN pixels (see $WORK/grafica_sin_color.png)"
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok (ramp pixels: $CON with the vertical speed, $SIN without)"
