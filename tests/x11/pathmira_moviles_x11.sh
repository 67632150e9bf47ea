#!/bin/sh
# Selecting a mobile of the fleet in the program under a real X server
# (Xvfb): a map opened on the command line, two mobiles ("Boat" south-west,
# "Ship" north-east) added by external control (GGAM points). No menu of the
# program offers the mobile list: external control opens it (command 247);
# there the user holds the pen on Ship's row and picks "Select this mobile"
# (command 280), then closes the list. The map then follows Ship: its label
# is drawn highlighted (yellow) just below the centre of the map, and stays
# so over the paints that follow: Boat moving, and the zoom-in button.
# Usage: pathmira_moviles_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control moviles 500 300 "$@"
arranca_xvfb

mapa_arena uno

arranca "$WORK/uno.map"
acepta
espera_arena mapa.png
# One run of the control client: the greeting, then the requests given.
# Each answer is 0, or 7 when the program took the request after the
# client's wait ran out (a busy machine): the request stays in the
# program's folder and is carried out all the same, so each request is
# followed by a wait for the picture that shows it, before the next one
# would take its place. Any other answer fails.
cliente() {
  R=$(timeout "$(resto)" "$CLIENTE" init "$@" 2>&1) || falla "control $*: $R"
  echo "$* => $(echo $R)" >> "$WORK/control"
  for r in $R; do
    case $r in 0 | 7) ;; *) falla "control $*: $(echo $R)" ;; esac
  done
}
# Red of the arrows in the box $2 (WxH+X+Y) of the picture $1.
rojo_en() {
  convert "$WORK/$1" -crop "$2" +repage "$WORK/caja-$1" && cuenta_color "caja-$1" 'rgb(230,0,0)' 5
}
# The picture $1 with an arrow (red) in the box $2.
_flecha_en() {
  captura "$1" && N=$(rojo_en "$1" "$2") && [ "$N" -gt 30 ] || { DETALLE="red ${N:-?}, see $WORK/$1"; false; }
}
cliente punto 2.497 41.497 120 Boat note 1.5 3
espera "Boat's arrow south-west of the centre" _flecha_en boat0.png 20x20+93+154
cliente punto 2.51 41.51 130 Ship w 1 4
espera "Ship's arrow north-east of the centre" _flecha_en moviles.png 20x20+163+84

# Yellow pixels of the picture $1 (the highlighted label) in all and in the
# box below the map's centre (the map area's centre is 120, 146).
amarillo() { cuenta_color "$1" 'rgb(255,255,0)' 10; }
amarillo_centro() {
  convert "$WORK/$1" -crop 90x60+105+150 +repage "$WORK/centro-$1" && cuenta_color "centro-$1" 'rgb(255,255,0)' 10
}
# One label highlighted (a label is about 350 pixels), below the centre.
_seleccion() {
  captura "$1" && T=$(amarillo "$1") && C=$(amarillo_centro "$1") && [ "$C" -gt 200 ] && [ "$T" -lt 600 ] ||
    { DETALLE="yellow ${T:-?} in all, ${C:-?} below the centre; see $WORK/$1"; false; }
}
espera_seleccion() { espera "the selected mobile's label at the centre" _seleccion "$1"; }
[ "$(amarillo moviles.png)" -eq 0 ] || falla "a label is highlighted before any selection (see $WORK/moviles.png)"

# The mobile list; the pen held on Ship's row (the right button) gives the
# row's commands; "Select this mobile" is the first; the title's close box
# closes the list.
# The list: its title bar, Ship's name on its second row.
_lista() { _foto_colores "$1" 120,57=#003C8B && [ "$(oscuros "$1" 30x10+22+116)" -gt 30 ]; }
# The row's commands: the row highlighted, the pop-up's entries over the
# list.
_comandas() { _foto_colores "$1" 30,118=#0058CD 150,118=#0058CD && [ "$(oscuros "$1" 100x36+50+125)" -gt 200 ]; }
cliente exec 247
espera "the mobile list (see $WORK/lista.png)" _lista lista.png
xdotool mousemove --window "$W" 45 121 click 3
espera "the row's commands (see $WORK/comandas.png)" _comandas comandas.png
# The pop-up closed: the row's highlight whole where it covered it.
toca 100 130
espera_colores elegido.png "the pop-up closed over the highlighted row" 30,118=#0058CD 100,125=#0058CD 150,118=#0058CD
toca 205 58

# Boat moves 370 m north-north-east, one fix (the selection above took
# more than the 0.75 s under which the fix filter would hold it as a jump):
# its arrow (red) stands at its new place and has left the old one; Ship
# stays selected and followed.
_boat_movido() {
  captura "$1" && NUEVO=$(rojo_en "$1" "$BOAT_NUEVO") && VIEJO=$(rojo_en "$1" "$BOAT_VIEJO") &&
    [ "$NUEVO" -gt 30 ] && [ "$VIEJO" -lt 10 ] ||
    { DETALLE="red ${NUEVO:-?} at the new place, ${VIEJO:-?} at the old; see $WORK/$1"; false; }
}
BOAT_VIEJO=24x24+43+213 BOAT_NUEVO=24x24+53+193
# The map following Ship: its label highlighted below the centre, Boat's
# arrow where the followed map puts it.
_siguiendo() { _seleccion "$1" && _flecha_en "$1" "$BOAT_VIEJO"; }
espera "the selected mobile's label at the centre, Boat's arrow south-west" _siguiendo seleccion.png
[ "$(rojo_en seleccion.png "$BOAT_NUEVO")" -lt 10 ] || falla "Boat's arrow not where it was put (see $WORK/seleccion.png)"
cliente punto 2.499 41.5 120 Boat note 1.5 3
espera "Boat's arrow at its new place" _boat_movido boat.png
espera_seleccion boat.png
# The zoom-in button: another scale (Boat's arrow 1.25 times as far from
# the centre, south-west), the same selection.
toca 12 12
espera "Boat's arrow at the zoomed scale" _flecha_en zoom.png 16x16+35+208
espera_seleccion zoom.png

kill "$P" 2>/dev/null
wait "$P" 2>/dev/null
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok (yellow below the centre: $C pixels)"
