#!/bin/sh
# A user routes on the sample road map in the program under a real X
# server (Xvfb), with a settings store of its own whose map folder holds
# maps/goteborg.mpvf and whose port COM1 is one end of a socat pty pair:
#  - the receiver gives a fix in central Göteborg; the menu's "Navigation"
#    list, its address search (command 272): "G" gives the town, chosen
#    from the list; "DR" the streets, Drottninggatan chosen; number 1, Ok;
#  - the map's roads are drawn round the own position (a reviewed picture);
#  - the route is calculated on the map and drawn (orange) from the own
#    position;
#  - fixes along that route (kt_ruta_nmea: the same map, the same address,
#    the same route request) are paced into the port; the instruction row
#    shows each manoeuvre as it comes near, in order (reviewed pictures of
#    its icon and street names), and the sound thread plays the spoken
#    prompts (SDL's disk audio driver writes what it plays);
#  - after the third manoeuvre the vehicle leaves the road and stops 160 m
#    away: the route is calculated again from there and drawn from the own
#    position, with an instruction of its own;
#  - the window's close box, confirmed, ends the program with 0.
# Usage: pathmira_ruta_x11.sh <pathmira> <kt_ruta_nmea> <maps folder> <tests/data>
set -u
PROGRAMA=$1
RUTA_NMEA=$2
MAPAS=$3
DATOS=$4
AQUI=$(dirname "$0")
DORADAS=$DATOS/uiengine/ruta
SONIDOS=$(dirname "$PROGRAMA")/symbols/sounds/es
. "$AQUI/comun_x11.sh"
KARTOVEL_X11_PLAZO=${KARTOVEL_X11_PLAZO:-500}
prepara 300

# The drive (mapa_de_rutas): along the route to 400 m, past its third
# manoeuvre, then off the road.
mapa_de_rutas
head -2 "$WORK/ida.nmea" > "$WORK/salida.nmea"

# Orange (the route) and red (the own arrow) pixels in the map area of the
# picture $1 into NARANJA and ROJO.
colores_mapa() {
  convert "$WORK/$1" -crop 240x210+0+28 +repage "$WORK/mapa_$1"
  NARANJA=$(cuenta_color "mapa_$1" 'rgb(255,165,0)' 5)
  ROJO=$(cuenta_color "mapa_$1" 'rgb(230,0,0)' 5)
}
_con_ruta() {
  captura "$1" && colores_mapa "$1" && [ "${NARANJA:-0}" -gt 300 ] && [ "${ROJO:-0}" -gt 20 ] ||
    { DETALLE="${NARANJA:-?} orange and ${ROJO:-?} red pixels, see $WORK/$1"; false; }
}
# The own arrow (its red) on the map, and no route yet.
_posicion() {
  captura "$1" && colores_mapa "$1" && [ "${ROJO:-0}" -gt 20 ] && [ "${NARANJA:-0}" -lt 50 ] ||
    { DETALLE="${ROJO:-?} red and ${NARANJA:-?} orange pixels, see $WORK/$1"; false; }
}
# The instruction row's icon and street names (not its distance).
_instruccion() {
  captura "$1" && convert "$WORK/$1" -crop 180x50+0+242 +repage "$WORK/fila_$1" &&
    como "fila_$1" "$DORADAS/$2" 60 || { DETALLE="$DIF pixels differ, see $WORK/fila_$1"; false; }
}
espera_instruccion() { espera "instruction like $2" _instruccion "$1" "$2"; }
# The same, the reviewed picture written from the settled $1 first with
# KARTOVEL_REGENERA_DORADAS.
instruccion_revisada() {
  if [ -n "${KARTOVEL_REGENERA_DORADAS:-}" ]; then
    espera_quieta "$1" 100
    convert "$WORK/$1" -crop 180x50+0+242 +repage "$DORADAS/$2"
  fi
  espera_instruccion "$1" "$2"
}
oido
arranca_xvfb
arranca
acepta main.png
alimenta "$WORK/salida.nmea" 0.3
# The own position on the map round it, like its reviewed picture.
espera "the own position" _posicion posicion.png
if [ -n "${KARTOVEL_REGENERA_DORADAS:-}" ]; then
  espera_quieta posicion.png 50
  colores_mapa posicion.png
  cp "$WORK/mapa_posicion.png" "$DORADAS/mapa.png"
fi
_mapa_revisado() {
  _posicion "$1" && como "mapa_$1" "$DORADAS/mapa.png" 300 || { DETALLE="${DIF:-?} pixels differ, see $WORK/$1"; false; }
}
espera "the map round the own position like $DORADAS/mapa.png" _mapa_revisado posicion.png
# The map's roads there: the secondary roads' fill and the streets'
# outline.
SECUNDARIAS=$(cuenta_color mapa_posicion.png 'rgb(247,250,191)' 3)
CALLES=$(cuenta_color mapa_posicion.png 'rgb(144,144,144)' 3)
[ "$SECUNDARIAS" -gt 1000 ] && [ "$CALLES" -gt 300 ] ||
  falla "no roads on the map: $SECUNDARIAS secondary road and $CALLES street pixels, see $WORK/posicion.png"

# Menu, "Navigation", the address search (the first tile): Drottninggatan 1.
toca 226 12
espera_colores menu.png "the menu grid" $REJILLA
toca 78 137
espera_colores navegacion.png "the Navigation list" $NAVEGACION
toca 50 60
escribe_direccion 72 gatan
# The route from the own position, drawn.
espera "the route drawn" _con_ruta ruta.png
echo "route: $NARANJA orange pixels"

# Along the route: each manoeuvre's instruction as it comes near.
kill "$F"
( while IFS= read -r l; do printf '%s\r\n' "$l"; sleep 0.4; done < "$WORK/ida.nmea"
  while IFS= read -r l; do printf '%s\r\n' "$l"; sleep 0.4; done < "$WORK/fuera.nmea"
  touch "$WORK/parado"
  while :; do tail -2 "$WORK/fuera.nmea" | while IFS= read -r l; do printf '%s\r\n' "$l"; done; sleep 0.5; done
) > "$WORK/feed" &
PIDS="$PIDS $!"
espera_instruccion m1.png maniobra1.png
espera_instruccion m2.png maniobra2.png
# The spoken prompts, played by the sound thread: the first turn with the
# second, 50 m after it ("then"), and the second again on its own.
espera "the prompts of the first two turns" oye "$SONIDOS" TurnRight.wav then.wav BearRight.wav BearRight.wav
espera_instruccion m3.png maniobra3.png
espera_instruccion m4.png maniobra4.png
# The fourth turn, 360 m ahead, announced with its distance.
espera "the prompt of the fourth turn" oye "$SONIDOS" TurnRight.wav then.wav BearRight.wav BearRight.wav \
  after.wav 300.wav meters.wav TurnRight.wav

# Off the road: once the vehicle stands 160 m away, the route from there,
# calculated again: drawn from the own position, with its own first
# instruction (a reviewed picture).
espera "the vehicle stopped off the road" test -e "$WORK/parado"
espera "the route calculated again" _con_ruta nueva.png
instruccion_revisada nueva.png maniobra5.png
echo "new route: $NARANJA orange pixels"

pide_cierre
xdotool key --window "$W" Down Return
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok ($(grep -c '^P' "$WORK/maniobras") route points)"
