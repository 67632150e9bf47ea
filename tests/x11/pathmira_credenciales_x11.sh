#!/bin/sh
# A tiled web map whose loopback tile server wants a login, opened in the
# program under a real X server (Xvfb): the tile loaders' requests are
# refused (401), the credential dialog appears over the map, the user types
# the user name, Tab and a wrong password: refused, the dialog asks again
# with the user name kept and the focus on the password, which alone is
# typed, and Return; the tiles come with the login and are drawn. The password is found neither in the
# settings store, nor in the program's output or log, nor in any file the
# program wrote. A second start: Cancel fails the loaders' downloads with
# no other dialog and nothing drawn. A third, ended by SIGTERM (logout)
# while the dialog is open and the loaders wait for it, ends at once with
# status 0.
# Usage: pathmira_credenciales_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control credenciales 300 300 "$@"
arranca_xvfb

USUARIO=ana
CLAVE="Zq7-clave-$$"
# The map area (240 x 240 below the tool bar) of the screenshot $1, and
# the pixels of colour $1 (r,g,b) in it.
_area() { captura "$1" && convert "$WORK/$1" -crop 240x240+0+26 +repage "$WORK/area.png" && eval "$2"; }
espera_area() { espera "$3 (see $WORK/$1)" _area "$1" "$2"; }
pixeles() { cuenta_color area.png "rgb($1)"; }
# The dialog's title bar (dark blue 0, 60, 136) across the screen.
_dialogo() { captura "$1" && [ "$(cuenta_color "$1" 'rgb(0,60,136)')" -gt 2000 ]; }
_sin_dialogo() { captura "$1" && [ "$(cuenta_color "$1" 'rgb(0,60,136)')" -lt 100 ]; }
_puerto() { [ -s "$WORK/$1" ]; }
# The password box of the dialog in the picture $1 shows $2 stars (the
# middle row of each star holds one dark pixel of its own shade; the
# caret's black is not counted).
_estrellas() {
  captura "$1" && N=$(convert "$WORK/$1" -crop 176x1+31+208 +repage -fx 'r > 0.03 && r < 0.1' \
    -format '%[fx:int(mean*w*h+0.5)]' info:) && [ "$N" -eq "$2" ] || { DETALLE="${N:-?} stars, see $WORK/$1"; false; }
}

mkdir -p "$WORK/teselas"
python3 "$AQUI/servidor_teselas.py" "$WORK/puerto" "$WORK/teselas.log" "$USUARIO:$CLAVE" &
PIDS="$PIDS $!"
espera "server port" _puerto puerto
PT=$(cat "$WORK/puerto")
printf '[HKLM\\SOFTWARE\\Kartovel\\Skelmor]\n"Template_Server"="http://127.0.0.1:%s"\n' "$PT" > "$KARTOVEL_REGISTRY"
sed "s/@PUERTO@/$PT/g" "$DATOS/webmaps/mundo.wgom" > "$WORK/teselas/mundo.wgom"
arranca "$WORK/teselas/mundo.wgom"
acepta

# Refused, the loaders ask: one dialog over the map. A wrong password
# first: refused, the dialog asks again with the user name kept and the
# focus on the password, so that only the password is typed again.
espera "credential dialog (see $WORK/dialogo.png)" _dialogo dialogo.png
grep -q '^401 ' "$WORK/teselas.log" || falla "no refused request: $(cat "$WORK/teselas.log")"
grep -q '^login ' "$WORK/teselas.log" && falla "a request passed before the login was typed"
xdotool type --window "$W" --delay 20 "$USUARIO"
xdotool key --window "$W" Tab
xdotool type --window "$W" --delay 20 "mala"
espera "the wrong password typed" _estrellas tecleado_mal.png 4
xdotool key --window "$W" Return
espera_linea '^refused ' "$WORK/teselas.log"
espera "credential dialog asked again (see $WORK/dialogo_2.png)" _dialogo dialogo_2.png
xdotool type --window "$W" --delay 20 "$CLAVE"
espera "the password typed" _estrellas tecleado.png ${#CLAVE}
xdotool key --window "$W" Return

# The tile (0, 0) at zoom 3, dark blue (16, 20, 128), drawn once it came
# with the login; the dialog gone, and not asked again.
espera_area teselas.png '[ "$(pixeles 16,20,128)" -gt 20000 ]' "tile shown"
_sin_dialogo teselas.png || falla "the dialog is still shown (see $WORK/teselas.png)"
grep -q '^login /mt?x=0&y=0&zoom=3$' "$WORK/teselas.log" || falla "no tile request with the login: $(cat "$WORK/teselas.log")"

kill "$P" 2>/dev/null
wait "$P" 2>/dev/null
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
# Nothing the program wrote holds the password: the settings store, its
# output, the files under its home and run folders, its log beside it.
LOG_PROGRAMA=$(dirname "$PROGRAMA")/kartovel_log.txt
grep -r -l -a -F -e "$CLAVE" "$KARTOVEL_REGISTRY" "$WORK/log" "$HOME" "$XDG_RUNTIME_DIR" "$WORK/teselas" \
  $( [ -f "$LOG_PROGRAMA" ] && echo "$LOG_PROGRAMA" ) > "$WORK/con_clave" 2>/dev/null
[ -s "$WORK/con_clave" ] && falla "the password is stored in: $(cat "$WORK/con_clave")"
LOGIN=$(grep -c '^login ' "$WORK/teselas.log")

# Cancel: the loaders' downloads fail without another dialog (the session
# keeps the cancel): the map's grey under the download's error (a red
# underline), and no login page is drawn as a tile.
: > "$WORK/teselas.log"
rm -rf "$XDG_RUNTIME_DIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
arranca "$WORK/teselas/mundo.wgom"
acepta
espera "credential dialog (see $WORK/cancel.png)" _dialogo cancel.png
xdotool key --window "$W" Escape
espera_linea '^401 /maps?file=hp&hl=en$' "$WORK/teselas.log"
espera_area cancelado.png '[ "$(pixeles 156,153,156)" -gt 40000 ] && [ "$(pixeles 255,0,0)" -gt 300 ]' \
  "the download's error on the map"
_sin_dialogo cancelado.png || falla "asked again after the cancel (see $WORK/cancelado.png)"
_area cancelado.png '[ "$(pixeles 16,20,128)" -lt 100 ]' || falla "a tile drawn after the cancel"
grep -q '^login ' "$WORK/teselas.log" && falla "a request passed without a login"
kill "$P" 2>/dev/null
wait "$P" 2>/dev/null

# The dialog open, the session ends.
rm -rf "$XDG_RUNTIME_DIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
arranca "$WORK/teselas/mundo.wgom"
acepta
espera "credential dialog again (see $WORK/dialogo2.png)" _dialogo dialogo2.png
kill -TERM "$P"
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok ($LOGIN requests with the login)"
