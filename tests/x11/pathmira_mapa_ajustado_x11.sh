#!/bin/sh
# The sample road map (a lat/long map: 11.955..11.985 E, 57.695..57.712 N,
# its roads cut at that box) named on the command line of the program
# under a real X server (Xvfb): the view fits the whole map. The box of
# what is drawn, which the roads at the map's edges span, lies inside the
# map area with none of its corners at the area's edges, and takes 90 % of
# the area's width (the fit's margin), the map being 1.76 times wider than
# tall on the lat/long plane (0.03 by 0.017 degree). Zoomed in twice with
# the + button the map runs off the view; the whole-map command (106, which
# no menu of this skin offers: external control gives it) shows it whole
# again.
# Usage: pathmira_mapa_ajustado_x11.sh <pathmira> <control client> <maps folder>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
MAPAS=$3
inicia_control ajustado 300 240 "$@"
mkdir "$WORK/mapas"
cp "$MAPAS/goteborg.mpvf" "$WORK/mapas/"

# The map area of the 240 x 320 window: 240 x 242 pixels under the top
# buttons (28 pixels); its lowest 40 rows, where the scale bar is drawn,
# are left out.
AREA_Y=28
AREA_ALTO=202
# "<width> <height> <left> <top>" of what is drawn on the white map area of
# the picture $1, left and top counted from the area's corner.
dibujado() {
  convert "$WORK/$1" -crop "240x$AREA_ALTO+0+$AREA_Y" +repage -fuzz 12% -trim -format '%w %h %X %Y' info: 2>/dev/null
}
# The whole map drawn: its box 3 pixels or more from every edge of the
# area, 204 to 228 pixels wide (216, 90 % of 240, give or take the widths
# of the roads), 1.6 to 1.9 times as wide as tall.
_entero() {
  F=$1
  captura "$F" && set -- $(dibujado "$F") && [ $# -eq 4 ] && X=${3#+} && Y=${4#+} &&
    [ "$X" -ge 3 ] && [ $((X + $1)) -le 237 ] && [ "$Y" -ge 3 ] && [ $((Y + $2)) -le $((AREA_ALTO - 3)) ] &&
    [ "$1" -ge 204 ] && [ "$1" -le 228 ] && [ $((10 * $1)) -ge $((16 * $2)) ] && [ $((10 * $1)) -le $((19 * $2)) ] ||
    { DETALLE="drawn: $(dibujado "$F"), see $WORK/$F"; false; }
}

arranca_xvfb
arranca "$WORK/mapas/goteborg.mpvf"
acepta main.png
espera "the whole map in the view" _entero mapa.png
espera_quieta mapa.png
_entero mapa.png || falla "the map not whole once drawn: $DETALLE"
echo "drawn: $(dibujado mapa.png)"

toca 12 12
espera_cambio acercado.png "$WORK/mapa.png" 500
toca 12 12
espera_cambio acercado2.png "$WORK/acercado.png" 500
set -- $(dibujado acercado2.png)
[ "$1" -eq 240 ] || falla "the map still inside the view zoomed in: $*, see $WORK/acercado2.png"
R=$(timeout "$(resto)" "$CLIENTE" init exec 106 2>&1) || falla "control exec 106: $R"
espera "the whole map again" _entero entero.png
espera_quieta entero.png
_entero entero.png || falla "the map not whole after command 106: $DETALLE"
pide_cierre
xdotool key --window "$W" Down Return
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo ok
