#!/bin/sh
# A user routes to each kind of destination on the sample road map in the
# program under a real X server (Xvfb), with a settings store of its own
# whose map folder holds maps/goteborg.mpvf and whose port COM1 is one end
# of a socat pty pair; the receiver gives a fix in central Göteborg, off
# the road (where kt_ruta_nmea's drive ends):
#  - the address search of the menu's "Navigation" list (command 272),
#    Drottninggatan 1: the route drawn from the own position;
#  - zoomed out, each other way to a destination routes anew: a point of
#    interest (command 2508), Home set from an address (278) and "Go home"
#    (271), the recent destinations (273: Home, the stop and the address,
#    newest first) and the address again;
#  - "Pop-up on next tap" (143) and a tap give the map's pop-up;
#  - a waypoint file opened from the File menu: its waypoint drawn on the
#    map, the pop-up of a tap on it, its "Go to this waypoint" (453) and
#    the route to it drawn; the same on the navigation route's last point,
#    which lies there and which the tap then selects: the route again;
#  - the window's close box, confirmed, ends the program with 0.
# Usage: pathmira_destinos_x11.sh <pathmira> <kt_ruta_nmea> <maps folder> <tests/data>
set -u
PROGRAMA=$1
RUTA_NMEA=$2
MAPAS=$3
DATOS=$4
AQUI=$(dirname "$0")
DORADAS=$DATOS/uiengine/ruta
. "$AQUI/comun_x11.sh"
KARTOVEL_X11_PLAZO=${KARTOVEL_X11_PLAZO:-500}
prepara 300

# Where the drive of kt_ruta_nmea stops, off the road: its last fix.
mapa_de_rutas
tail -2 "$WORK/fuera.nmea" > "$WORK/parado.nmea"

# Orange (the route) and red (the own arrow) pixels in the map area of the
# picture $1 into NARANJA and ROJO.
colores_mapa() {
  convert "$WORK/$1" -crop 240x210+0+28 +repage "$WORK/mapa_$1"
  NARANJA=$(cuenta_color "mapa_$1" 'rgb(255,165,0)' 5)
  ROJO=$(cuenta_color "mapa_$1" 'rgb(230,0,0)' 5)
}
_con_ruta() {
  captura "$1" && colores_mapa "$1" && [ "${NARANJA:-0}" -gt 300 ] ||
    { DETALLE="${NARANJA:-?} orange pixels, see $WORK/$1"; false; }
}
# The own arrow (its red) on the map, and no route yet.
_posicion() {
  captura "$1" && colores_mapa "$1" && [ "${ROJO:-0}" -gt 20 ] && [ "${NARANJA:-0}" -lt 50 ] ||
    { DETALLE="${ROJO:-?} red and ${NARANJA:-?} orange pixels, see $WORK/$1"; false; }
}
# Menu, "Navigation": the list in the picture navegacion_$1.png.
navegacion() {
  toca 226 12
  espera_colores "menu_$1.png" "the menu grid" $REJILLA
  toca 78 137
  espera_colores "navegacion_$1.png" "the Navigation list" $NAVEGACION
}

arranca_xvfb
arranca
acepta main.png
alimenta "$WORK/parado.nmea" 0.3
# The own position, the map's streets round it (their grey outline).
_posicion_calles() {
  _posicion "$1" && C=$(cuenta_color "mapa_$1" 'rgb(144,144,144)' 3) && [ "$C" -gt 1000 ] ||
    { DETALLE="${DETALLE:-} ${C:-?} street pixels"; false; }
}
espera "the own position on the map's streets" _posicion_calles posicion.png

# The address: Menu, "Navigation", the address search (the first tile);
# Drottninggatan 1.
navegacion direccion
toca 50 60
escribe_direccion 72 gatan
espera "the route drawn" _con_ruta ruta.png
echo "route: $NARANJA orange pixels"

# From where the vehicle stands, the other ways to a destination, each
# route seen on a wider view: the view zoomed out six steps (to a scale
# bar of 100 m); a new destination changes the route drawn. Each step is
# awaited as its scale bar: 1.25 times shorter than the step before's for
# the same distance, or longer for the next round distance (30 m, 30, 50,
# 50, 75, 75, 100 m): from 57 pixels, 45, 59, 48, 58, 47 and 50 (to a
# pixel).
# The length of the scale bar (its black and white bar, at the map's
# bottom right) in the picture $1.
escala() { convert "$WORK/$1" -crop 90x8+150+228 +repage -fx 'r < 0.2 && g < 0.2 && b < 0.2' -trim -format '%w' info:; }
_escala() {
  captura "$1" && L=$(escala "$1") && [ "$L" -ge $(($2 - 1)) ] && [ "$L" -le $(($2 + 1)) ] ||
    { DETALLE="a bar of ${L:-?} pixels, see $WORK/$1"; false; }
}
i=0
for l in 45 59 48 58 47 50; do
  i=$((i + 1))
  toca 38 12
  espera "zoom step $i: a scale bar of $l pixels" _escala "lejos$i.png" "$l"
done
cp "$WORK/lejos6.png" "$WORK/a_direccion.png"
# The route (orange) pixels of the map area of the picture $1 as a mask,
# into ruta_$1.
mascara_ruta() {
  convert "$WORK/$1" -crop 240x210+0+28 +repage -fuzz 5% -fill black +opaque 'rgb(255,165,0)' \
    -fill white -opaque 'rgb(255,165,0)' "$WORK/ruta_$1"
}
# otra_ruta NAME BEFORE PIXELS [JUNTO]: the picture NAME settled, with a
# route of more than PIXELS orange pixels other than the one of the
# picture BEFORE (more than 100 of its pixels differ: a new route that
# starts along the old one changes little of it); with JUNTO, a route that
# ends at the waypoint's symbol (BX, BY).
_otra_ruta() {
  captura "$1" && colores_mapa "$1" && [ "${NARANJA:-0}" -gt "$3" ] && mascara_ruta "$1" &&
    difieren "$WORK/ruta_$1" "$WORK/ruta_$2" && [ "$DIF" -gt 100 ] && { [ -z "${4:-}" ] || [ "$(naranja_junto "$1")" -gt 20 ]; } ||
    { DETALLE="${NARANJA:-?} orange pixels, ${DIF:-?} of the route's differ, see $WORK/$1"; false; }
}
otra_ruta() {
  mascara_ruta "$2"
  espera "a new route (see $WORK/$1)" _otra_ruta "$@"
  espera_quieta "$1" 100
  colores_mapa "$1"
  [ "$NARANJA" -gt "$3" ] || falla "no route in $WORK/$1: $NARANJA orange pixels"
}
# misma_ruta NAME BEFORE PIXELS: the picture NAME with a route of more than
# PIXELS orange pixels, the one of the picture BEFORE (at most 100 of its
# pixels differ), settled.
_misma_ruta() {
  captura "$1" && colores_mapa "$1" && [ "${NARANJA:-0}" -gt "$3" ] && mascara_ruta "$1" &&
    difieren "$WORK/ruta_$1" "$WORK/ruta_$2" && [ "$DIF" -le 100 ] ||
    { DETALLE="${NARANJA:-?} orange pixels, ${DIF:-?} of the route's differ, see $WORK/$1"; false; }
}
misma_ruta() {
  mascara_ruta "$2"
  espera "the route of $2 (see $WORK/$1)" _misma_ruta "$@"
  espera_quieta "$1" 100
  _misma_ruta "$@" || falla "not the route of $2 once settled: $DETALLE"
}
# The orange pixels round the waypoint's symbol (BX, BY) in the picture $1.
naranja_junto() {
  convert "$WORK/$1" -crop 40x40+$((BX - 15))+$((BY - 15)) +repage "$WORK/junto_$1"
  cuenta_color "junto_$1" 'rgb(255,165,0)' 5
}

# A point of interest: "Points of interest", the one category, the nearest
# stop of the list (150 m east); the route to it.
navegacion poi
# (the category's row, its star, the page's grey ground at the bottom; the
# stops, their stars down the list)
toca 118 60
espera_colores categorias.png "the categories of points of interest" 14,40=#CD9510 120,274=#EEEEF6 14,80=#EEEEF6
toca 100 40
espera_colores paradas.png "the nearest stops" 22,40=#CD9510 22,82=#CD9510 22,124=#CD9510 230,40=#414862
toca 100 40
otra_ruta a_parada.png a_direccion.png 100

# Home: set from an address (the Navigation list's last tile),
# Drottningtorget 1; then "Go home" routes there.
navegacion casa
toca 80 210
escribe_direccion 88 torget
compara casa_fijada.png
toca 47 77
espera_principal tras_casa.png
navegacion ir_casa
toca 118 135
otra_ruta a_casa.png tras_casa.png 300

# The recent destinations: Home, the stop and the address, newest first
# (a reviewed picture); the address chosen: its route again, not the one
# home.
navegacion historia
toca 194 60
compara historico.png
toca 100 69
misma_ruta otra_vez.png a_direccion.png 300
! como otra_vez.png "$WORK/a_casa.png" 768 || falla "the route home again, see $WORK/otra_vez.png"

# "Pop-up on next tap" (the View list's last tile), then a tap on
# the map: the map's pop-up menu in the bottom right corner (a reviewed
# picture of that corner).
toca 226 12
espera_colores menu_popup.png "the menu grid" $REJILLA
toca 196 62
espera_colores vista.png "the View list" $VISTA_REJILLA
toca 83 220
espera_principal sin_menu.png
toca 60 120
compara_parte popup.png 140x120+100+200 300
# Closed: the instruction row and the receiver panel where it was.
xdotool key --window "$W" Escape
espera_colores sin_popup.png "the map's pop-up closed" 150,262=#D5DAEE 200,296=#D5DAEE 160,310=#D5DAEE

# A waypoint file opened as a user opens one: the tool bar's File menu,
# "Open...", its path typed; its one waypoint, on Kungsportsavenyen some
# 180 m east of the vehicle, drawn on the map (red pixels the picture
# before it lacks: its symbol and its name).
cat > "$WORK/destino.gpx" <<FIN
<?xml version="1.0" encoding="UTF-8"?>
<gpx version="1.1" creator="pathmira_destinos_x11" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="57.7033265" lon="11.9706233"><name>Avenyn</name></wpt>
</gpx>
FIN
# abre_gpx FILE BEFORE SUFFIX: the File menu of the tool bar shown in the
# picture BEFORE, "Open...", the path $WORK/FILE typed.
abre_gpx() {
  toca 14 292
  espera_colores "archivo$3.png" "the File menu" $MENU_ARCHIVO
  toca 40 150
  espera_colores "selector$3.png" "the file chooser" $SELECTOR
  toca 120 97
  xdotool type --window "$W" --delay 20 "$WORK/$1"
  xdotool key --window "$W" Return
}
toca 204 12
espera "the menu bar (see $WORK/barra.png)" _barra_menus barra.png
abre_gpx destino.gpx barra.png ""
# "N X Y": how many red pixels of the map area of the picture $1 the
# picture $2 lacks, and the leftmost of them (the edge of the symbol).
# The own arrow's square (centred on the map at 120, 115) is left out: a
# route's turn icon drawn over the arrow on a later fix brings red of its
# own there, which would take the tap to the route's start.
rojos_nuevos() {
  convert "$WORK/$1" "$WORK/$2" -crop 240x200+0+28 +repage \
    -fx '(u.r > 0.8 && u.g < 0.25 && u.b < 0.25 && !(v.r > 0.8 && v.g < 0.25 && v.b < 0.25)) ? 1 : 0' txt:- |
    awk -F'[,: ]+' '/#FFFFFF|white/ && ($1 < 96 || $1 > 144 || $2 + 28 < 91 || $2 + 28 > 139) {
      n++; if (x == "" || $1 < x) { x = $1; y = $2 + 28 } } END { print n + 0, x, y }'
}
# _con_baliza NAME BEFORE: a new waypoint's symbol in the picture NAME
# that BEFORE lacks, at BX, BY.
_con_baliza() {
  captura "$1" && set -- "$1" $(rojos_nuevos "$1" "$2") && [ "$2" -gt 40 ] && BX=$3 BY=$4 ||
    { DETALLE="see $WORK/$1"; false; }
}
espera "the waypoint on the map" _con_baliza baliza.png barra.png
espera_quieta baliza.png
_con_baliza baliza.png barra.png || falla "the waypoint gone from $WORK/baliza.png"
[ "$BX" -gt 160 ] && [ "$BY" -gt 80 ] && [ "$BY" -lt 160 ] ||
  falla "the waypoint at $BX, $BY, not east of the vehicle (see $WORK/baliza.png)"

# "Pop-up on next tap" and a tap on the waypoint's symbol: the waypoint's
# pop-up (a reviewed picture of its corner); "Go to this waypoint": the
# route to it drawn, not the one to the address.
# popup_en NAME: "Pop-up on next tap" over the picture NAME.png, and a tap
# on the waypoint's symbol (BX, BY): its pop-up, popup_NAME.png (the map
# before it: sin_menu_NAME.png).
popup_en() {
  toca 226 12
  espera_colores "menu_$1.png" "the menu grid" $REJILLA
  toca 196 62
  espera_colores "vista_$1.png" "the View list" $VISTA_REJILLA
  toca 83 220
  espera_principal "sin_menu_$1.png"
  toca $((BX + 4)) "$BY"
  # (its last entry's icon, "Go to this waypoint", over its white)
  espera_colores "popup_$1.png" "the waypoint's pop-up" 113,305=#ACA939 117,303=#ACA539 200,296=#FFFFFF 160,310=#FFFFFF
}
popup_en baliza
convert "$WORK/popup_baliza.png" -crop 136x140+104+180 +repage "$WORK/esquina_baliza.png"
if [ -n "${KARTOVEL_REGENERA_DORADAS:-}" ]; then cp "$WORK/esquina_baliza.png" "$DORADAS/popup_baliza.png"; fi
como esquina_baliza.png "$DORADAS/popup_baliza.png" 300 ||
  falla "no waypoint pop-up like $DORADAS/popup_baliza.png, see $WORK/popup_baliza.png"
toca 180 304
otra_ruta a_baliza.png sin_menu_baliza.png 100 junto
# The route ends at the waypoint: orange round its symbol, where the
# route to the address had none.
[ "$(naranja_junto sin_menu_baliza.png)" -lt 5 ] || falla "orange at the waypoint before, see $WORK/sin_menu_baliza.png"
[ "$(naranja_junto a_baliza.png)" -gt 20 ] || falla "no route to the waypoint, see $WORK/a_baliza.png"
echo "route to the waypoint: $NARANJA orange pixels"
# The waypoint's place is now also the navigation route's last point, which
# a tap finds first (its pop-up offers its sound, "Open Arrive.wav"): "Go to
# this waypoint" on that point of the route itself, selected in the view.
# The route is emptied and computed again while the command states are
# refreshed; the pop-up closes and the route leads to the waypoint again.
popup_en a_baliza
convert "$WORK/popup_a_baliza.png" -crop 136x140+104+180 +repage "$WORK/esquina_a_baliza.png"
toca 180 304
_de_nuevo() {
  captura "$1" && convert "$WORK/$1" -crop 136x140+104+180 +repage "$WORK/esquina_$1" &&
    ! como "esquina_$1" "$WORK/esquina_a_baliza.png" 768 && [ "$(naranja_junto "$1")" -gt 20 ] ||
    { DETALLE="see $WORK/$1"; false; }
}
espera "the pop-up closed and the route to the waypoint again" _de_nuevo de_nuevo.png
espera_quieta de_nuevo.png 100
_de_nuevo de_nuevo.png || falla "no route to the waypoint after going to the route's point, see $WORK/de_nuevo.png"

# A second waypoint file, the same way (the tool bar still shown): its
# waypoint on a point of the shape of Östra Hamngatan's northbound
# carriageway (one way), 170 m north-east of the vehicle; its "Go to this
# waypoint": a road route, where a point on a road's shape once got the
# straight line.
printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' \
  '<gpx version="1.1" creator="pathmira_destinos_x11" xmlns="http://www.topografix.com/GPX/1/1">' \
  '<wpt lat="57.7045318" lon="11.9693318"><name>Hamngatan</name></wpt>' '</gpx>' > "$WORK/hamngatan.gpx"
abre_gpx hamngatan.gpx de_nuevo.png _2
espera "the second waypoint on the map" _con_baliza hamngatan.png de_nuevo.png
espera_quieta hamngatan.png
_con_baliza hamngatan.png de_nuevo.png || falla "the second waypoint gone from $WORK/hamngatan.png"
popup_en hamngatan
toca 180 304
otra_ruta a_hamngatan.png sin_menu_hamngatan.png 100
echo "route to the second waypoint: $NARANJA orange pixels"
# en_recta AFTER BEFORE X1 Y1 X2 Y2: how many of five points from 25 % to
# 75 % of the way from (X1, Y1) to (X2, Y2) have, within 4 pixels, route
# orange of the picture AFTER that BEFORE lacks.
en_recta() {
  convert "$WORK/$1" "$WORK/$2" -fx '(abs(u.r - 1) < 0.05 && abs(u.g - 0.647) < 0.05 && u.b < 0.05 &&
    !(abs(v.r - 1) < 0.05 && abs(v.g - 0.647) < 0.05 && v.b < 0.05)) ? 1 : 0' "$WORK/nuevo_$1"
  N=0
  for f in 2 3 4 5 6; do
    x=$(( $3 + ($5 - $3) * f / 8 - 4 )) y=$(( $4 + ($6 - $4) * f / 8 - 4 ))
    [ "$(convert "$WORK/nuevo_$1" -crop 9x9+$x+$y +repage -format '%[fx:int(mean*w*h+0.5)]' info:)" -gt 0 ] &&
      N=$((N + 1))
  done
  echo "$N"
}
# On the roads, not the straight line: the new route leaves the way from
# the vehicle (centred on the map, at 120, 115) to the waypoint's symbol.
[ "$(en_recta a_hamngatan.png sin_menu_hamngatan.png 120 115 $((BX + 4)) $((BY + 2)))" -le 1 ] ||
  falla "a straight line to the waypoint, see $WORK/a_hamngatan.png"

pide_cierre
xdotool key --window "$W" Down Return
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo ok
