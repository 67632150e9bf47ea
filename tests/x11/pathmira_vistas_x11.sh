#!/bin/sh
# The main page's views, menu bar and zoom button under a real X server
# (Xvfb), in the window shape given (240x320 or 800x480), with a map of
# two stripes 128 image pixels apart named on the command line, COM1 one end
# of a socat pty pair and the moving map started with the program:
#  - (240x320) a press of 0.2 s on "-" zooms out by one step of 1.25: the
#    stripes come 0.8 times as far apart;
#  - (240x320) "changeView" once shows the menu bar: "File" opens its menu,
#    Escape closes it, and the next tap, on "Maps", opens that menu;
#  - a receiver's real log (a Garmin Geko in demo mode: 20 km/h, 695.7 m)
#    paced into the port; "changeView" to view 2: the data panel's fields
#    filled from the fixes; on to view 6: the full-screen panel's speed and
#    altitude filled (reviewed pictures of the panel, in each shape).
# Usage: pathmira_vistas_x11.sh <pathmira> <tests/data> <shape>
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
cat >> "$KARTOVEL_REGISTRY" <<FIN
[HKLM\\SOFTWARE\\Kartovel\\TiempoReal]
"TrackUp_MovingMap"="0"
FIN

# The map: a calibrated plain image around the log's fixes, two green
# stripes at its columns 64 and 192.
python3 "$AQUI/mapa_ozi.py" "$WORK/stripes.map" stripes 40.404 40.392 -3.660 -3.646 || falla "no map"
convert -size 256x256 xc:white -fill '#00A000' -draw 'rectangle 62,0 66,255' -draw 'rectangle 190,0 194,255' \
  -type TrueColor "BMP3:$WORK/stripes.bmp" || falla "no map image"
# Columns of the stripes' centres along row $2 of the picture $1 into
# FRANJAS ("x1 x2"), their distance into SEPARACION.
franjas() {
  FRANJAS=$(convert "$WORK/$1" -crop "${ANCHO}x1+0+$2" +repage -fx 'g>0.5 && r<0.2 && b<0.2 ? 1 : 0' txt:- |
    awk -F'[,: ]+' '/#FFFFFF|white/ { x[n++] = $1 } END {
      s = 0; k = 0
      for (i = 0; i < n; i++) { if (i > 0 && x[i] > x[i-1] + 1) { c[k++] = s / m; s = 0; m = 0 } s += x[i]; m++ }
      if (m) c[k++] = s / m
      if (k == 2) print c[0], c[1] }')
  [ -n "$FRANJAS" ] && SEPARACION=$(echo "$FRANJAS" | awk '{ print $2 - $1 }')
}
_franjas() { captura "$1" && franjas "$1" "$2" || { DETALLE="no two stripes in $WORK/$1"; false; }; }
# A part ($2, WxH+X+Y) of the window until it is like the reviewed picture
# $1 of the same part (the part of a kept run's picture, once reviewed:
# the values come with the fixes, so a settled window is not enough).
_parte() { captura parte.png && convert "$WORK/parte.png" -crop "$2" +repage "$WORK/$1" && como "$1" "$DORADAS/$1" 200 ||
  { DETALLE="${DIF:-?} pixels differ, see $WORK/$1"; false; }; }
parte() { espera "picture like $DORADAS/$1" _parte "$@"; }

# View 5: the map where the status panel was (at the point PUNTO5).
_sin_panel() {
  captura view5.png &&
    [ "$(convert "$WORK/view5.png" -format "%[fx:p{$PUNTO5}.r > 0.99 && p{$PUNTO5}.b > 0.99]" info:)" = 1 ]
}

arranca_xvfb
if [ "$FORMA" = 240x320 ]; then
  ANCHO=240 VISTA=203 VISTA5=203 PUNTO5=120,300
  PANEL=240x46+0+224 CAMPOS="80x95+0+30 120x95+120+128"
  arranca "$WORK/stripes.map"
  acepta main.png
else
  ANCHO=800 VISTA=665 VISTA5=762 PUNTO5=750,200
  PANEL=703x44+0+436 CAMPOS="265x150+0+27 400x150+400+178"
  arranca_ancho "$WORK/stripes.map"
  xdotool key --window "$W" Down Return
  espera_colores main.png "the main page" $PRINCIPAL_ANCHO
fi

if [ "$FORMA" = 240x320 ]; then
  # One press of "-": one step.
  espera "the map's stripes" _franjas before.png 140
  ANTES=$SEPARACION
  # (the press, held 0.2 s as a hand holds it)
  xdotool mousemove --window "$W" 38 12 mousedown 1 sleep 0.2 mouseup 1
  _un_paso() {
    _franjas after.png 140 && awk -v a="$ANTES" -v d="$SEPARACION" 'BEGIN { r = d / a; exit !(r > 0.77 && r < 0.83) }' ||
      { DETALLE="the stripes $ANTES pixels apart, then ${SEPARACION:-?}, see $WORK/after.png"; false; }
  }
  espera "the stripes 0.8 times as far apart: one step of 1.25" _un_paso
  echo "zoom: stripes $ANTES pixels apart, then $SEPARACION"

  # The menu bar: File, Escape, Maps.
  toca "$VISTA" 12
  espera "the menu bar (see $WORK/bar.png)" _barra_menus bar.png
  toca 17 293
  espera_colores file.png "the File menu" $MENU_ARCHIVO
  xdotool key --window "$W" Escape
  espera_foto closed.png "$WORK/bar.png" 0
  # (the Maps menu: the icons of "Open map", "Open the best map for the
  # screen", "Map list")
  toca 53 293
  espera_colores maps.png "the Maps menu after Escape" 40,124=#83B539 40,142=#3991AC 40,166=#AC4039
  xdotool key --window "$W" Escape
  espera_foto closed_2.png "$WORK/bar.png" 0
  toca "$VISTA" 12
else
  toca "$VISTA" 12
  espera_colores bar.png "the menu bar" $BARRA_ANCHO
  toca "$VISTA" 12
fi

# View 2 with the fixes coming, then view 6.
alimenta "$DATOS/nmea/garmin-geko201.log" 0.05
parte "x11_view2_$FORMA.png" "$PANEL"
toca "$VISTA" 12
espera "view 5 (the map alone)" _sin_panel
toca "$VISTA5" 12
i=0
for c in $CAMPOS; do
  parte "x11_view6_${FORMA}_$i.png" "$c"
  i=$((i + 1))
done
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok"
