#!/bin/sh
# A map named on the command line of the program under a real X server
# (Xvfb) is fitted to the view whole: what the map draws lies inside the
# map area (240 x 242 pixels under the top buttons) with none of its
# corners at the area's edges, and the map's extent (the lat/long box of
# its corners and edges' midpoints) takes 90 % of the area's width (the
# fit's margin).
#  - muestra: the sample road map, a lat/long map (11.955..11.985 E,
#    57.695..57.712 N, its roads cut at that box, so that the box of what
#    is drawn is the map's), 1.76 times wider than tall on the lat/long
#    plane (0.03 by 0.017 degree). Zoomed in twice with the + button it runs
#    off the view; the whole-map command (106, which no menu of this skin
#    offers: external control gives it) shows it whole again.
#  - utm: an OziExplorer map over UTM zone 33 N, a square of 1024 m of sand
#    whose south-west corner is 60 N 12 E (332705 E 6655205 N, cs2cs
#    EPSG:4326 EPSG:32633), 3 degrees off the zone's central meridian: a
#    square on the view's UTM plane, turned 2.6 degrees from the meridians.
#    Its extent, 59.999996..60.009593 N by 11.999165..12.018331 E, takes a
#    box of 1116.5 m a side on that plane (cs2cs both ways, 64 points an
#    edge): 216 pixels, and the sand square 198 of them.
# Usage: pathmira_mapa_ajustado_x11.sh <pathmira> <control client> <maps folder> muestra|utm
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
MAPAS=$3
CASO=$4
inicia_control ajustado 300 240 "$1" "$2"

# Rows of the map area in the window; the scale bar is drawn over its
# lowest 40, which the sample map's check leaves out.
AREA_Y=28
AREA_ALTO=242
[ "$CASO" = muestra ] && VISTO=$((AREA_ALTO - 40)) || VISTO=$AREA_ALTO
# "<width> <height> <left> <top>" of what the map draws on the map area of
# the picture $1 (left and top counted from the area's corner): every pixel
# unlike the white ground above the scale bar, or the sand.
dibujado() {
  case $CASO in
    muestra)
      convert "$WORK/$1" -crop "240x$VISTO+0+$AREA_Y" +repage -fuzz 12% -trim \
        -format '%w %h %X %Y' info: 2>/dev/null ;;
    utm)
      convert "$WORK/$1" -crop "240x$AREA_ALTO+0+$AREA_Y" +repage -fuzz 3% -fill black +opaque 'rgb(238,232,213)' \
        -fill white -opaque 'rgb(238,232,213)' -trim -format '%w %h %X %Y' info: 2>/dev/null ;;
  esac
}
# The whole map: its box 3 pixels or more from every edge of the area
# (the sample map's also from the scale bar's rows), $ANCHO_MIN to
# $ANCHO_MAX pixels wide, and as many times wider than tall as the map (10
# times the ratio between $MIN and $MAX).
_entero() {
  F=$1
  captura "$F" && set -- $(dibujado "$F") && [ $# -eq 4 ] && X=${3#+} && Y=${4#+} &&
    [ "$X" -ge 3 ] && [ $((X + $1)) -le 237 ] && [ "$Y" -ge 3 ] && [ $((Y + $2)) -le $((VISTO - 3)) ] &&
    [ "$1" -ge "$ANCHO_MIN" ] && [ "$1" -le "$ANCHO_MAX" ] && [ $((10 * $1)) -ge $((MIN * $2)) ] && [ $((10 * $1)) -le $((MAX * $2)) ] ||
    { DETALLE="drawn: $(dibujado "$F"), see $WORK/$F"; false; }
}

# The OziExplorer map $WORK/$1.map over the 256 x 256 sand picture $1.bmp,
# 4 m a pixel, north-up on the grid of UTM zone 33 N from $2 E $3 N.
mapa_utm() {
  convert -size 256x256 'xc:#EEE8D5' -type TrueColor "BMP3:$WORK/$1.bmp" || falla "no map image"
  {
    printf 'OziExplorer Map Data File Version 2.2\r\n%s\r\n%s.bmp\r\n1 ,Map Code,\r\n' "$1" "$1"
    printf 'WGS 84,WGS 84,   0.0000,   0.0000,WGS 84\r\nReserved 1\r\nReserved 2\r\nMagnetic Variation,,,E\r\n'
    printf 'Map Projection,(UTM) Universal Transverse Mercator,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No\r\n'
    for p in "1 0 0 $2 $(($3 + 1024))" "2 256 0 $(($2 + 1024)) $(($3 + 1024))" "3 0 256 $2 $3"; do
      set -- $p
      printf 'Point%02d,xy,%5d,%5d,in, deg,    ,        ,N,    ,        ,E, grid,   33,%13.3f,%13.3f,N\r\n' "$@"
    done
    printf 'Projection Setup,,,,,,,,,,\r\nMM0,Yes\r\nIWH,Map Image Width/Height,256,256\r\n'
  } > "$WORK/$1.map"
}

case $CASO in
  muestra)
    mkdir "$WORK/mapas"
    cp "$MAPAS/goteborg.mpvf" "$WORK/mapas/"
    MAPA=$WORK/mapas/goteborg.mpvf
    # 216 pixels give or take the widths of the roads.
    ANCHO_MIN=204 ANCHO_MAX=228 MIN=16 MAX=19 ;;
  utm)
    mapa_utm cuadro 332705 6655205
    MAPA=$WORK/cuadro.map
    ANCHO_MIN=194 ANCHO_MAX=202 MIN=9 MAX=11 ;;
  *) falla "no case $CASO" ;;
esac

arranca_xvfb
arranca "$MAPA"
acepta main.png
espera "the whole map in the view" _entero mapa.png
espera_quieta mapa.png
_entero mapa.png || falla "the map not whole once drawn: $DETALLE"
echo "drawn: $(dibujado mapa.png)"

if [ "$CASO" = muestra ]; then
  # Each zoom step (1.25) draws the map taller about the view's centre:
  # its top some 15 rows higher than in the picture before, $2.
  _acercado() {
    captura "$1" || return 1
    DETALLE="drawn: $(dibujado "$1"), before: $(dibujado "$2"), see $WORK/$1"
    set -- $(dibujado "$1") $(dibujado "$2")
    [ $# -eq 8 ] && [ "${4#+}" -le $(( ${8#+} - 10 )) ]
  }
  toca 12 12
  espera "the map zoomed in" _acercado acercado.png mapa.png
  toca 12 12
  espera "the map zoomed in again" _acercado acercado2.png acercado.png
  set -- $(dibujado acercado2.png)
  [ "$1" -eq 240 ] || falla "the map still inside the view zoomed in: $*, see $WORK/acercado2.png"
  R=$(timeout "$(resto)" "$CLIENTE" init exec 106 2>&1) || falla "control exec 106: $R"
  espera "the whole map again" _entero entero.png
  espera_quieta entero.png
  _entero entero.png || falla "the map not whole after command 106: $DETALLE"
fi

pide_cierre
xdotool key --window "$W" Down Return
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo ok
