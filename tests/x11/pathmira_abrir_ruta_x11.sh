#!/bin/sh
# Routes opened in the program under a real X server (Xvfb) as a user
# does, each start with a settings store of its own: the tool bar's File
# menu, "Open...", the file's Linux path typed into the chooser's name box
# and Return, for
#  - a route file of the program's own format (orcas.rte): the route is
#    drawn (red, its colour) fitted to the empty view; the route list
#    (command 802 through external control) holds it, and the list's own
#    command "New route" (its popup, the pen held on the row) adds a
#    second route;
#  - an OziExplorer route file written by GPSBabel: the reader's message,
#    and once it is closed nothing is drawn;
#  - a GPX route written by OpenCPN (opencpn.gpx): drawn (blue, the
#    routes' default colour) fitted to the view, and the route list holds
#    it.
# Usage: pathmira_abrir_ruta_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control abrir_ruta 500 400 "$@"
mkdir -p "$WORK/datos"
cp "$DATOS/rte/orcas.rte" "$WORK/datos/orcas.rte"
cp "$DATOS/ozi/opencpn_gpsbabel.rte" "$WORK/datos/ozi.rte"
cp "$DATOS/gpx/opencpn.gpx" "$WORK/datos/orcas.gpx"

# The map area (under the top buttons, over the status strip and the tool
# bar) of the screenshot $1 into area.png, then the shell test $2.
MAPA=240x200+0+28
_area() { captura "$1" && convert "$WORK/$1" -crop $MAPA +repage "$WORK/area.png" && eval "$2"; }
espera_area() { espera "$3 (see $WORK/$1)" _area "$1" "$2"; }
# What is drawn on the white map area, the scale bar (black) left out:
# "<width> <height> <left> <top>" of its bounding box.
dibujado() {
  convert "$WORK/area.png" -fuzz 30% -fill white -opaque black -fuzz 12% -trim -format '%w %h %X %Y' info: 2>/dev/null
}
ancho() { dibujado | cut -d' ' -f1; }
izquierda() { dibujado | cut -d' ' -f3 | tr -d +; }
VACIO='[ "$(dibujado | cut -d" " -f1,2)" = "1 1" ]'
# Drawn fitted: most of the view's width, nothing cut at its sides.
AJUSTADO='[ "$(ancho)" -ge 150 ] && [ "$(izquierda)" -ge 3 ] && [ $(( $(izquierda) + $(ancho) )) -le 237 ]'
# The own route's legs and points in its colour (red); the GPX route's legs
# in the routes' default colour (blue).
RUTA='[ "$(cuenta_color area.png "rgb(255,0,0)" 10)" -gt 1000 ] && eval "$AJUSTADO"'
RUTA_GPX='[ "$(cuenta_color area.png "rgb(0,0,255)" 20)" -gt 500 ] && eval "$AJUSTADO"'
# Rows of the route list: the route icon in the row's first cell.
fila() {
  [ "$(convert "$WORK/$1" -crop "24x30+8+$2" +repage -format '%[fx:mean < 0.9]' info:)" = 1 ]
}
_lista() {
  captura "$1" && fila "$1" 30 || return 1
  if [ "$2" = 1 ]; then ! fila "$1" 72; else fila "$1" 72; fi
}
espera_lista() { espera "a route list of $2 routes (see $WORK/$1)" _lista "$1" "$2"; }
empieza() {
  rm -rf "$XDG_RUNTIME_DIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
  arranca "$@"
  acepta main.png
  espera_area vacio.png "$VACIO" "an empty view"
}
termina() {
  pide_cierre
  xdotool key --window "$W" Down Return
  espera_fin 150 0
  ! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
}
# File, Open..., the path $1 typed and Return.
abre() {
  toca 204 12
  espera "the menu bar (see $WORK/barra.png)" _barra_menus barra.png
  toca 14 292
  espera_colores menu_archivo.png "the File menu" $MENU_ARCHIVO
  toca 40 150
  espera_colores selector.png "the file chooser" $SELECTOR
  toca 120 97
  xdotool type --window "$W" --delay 20 "$1"
  xdotool key --window "$W" Return
}
# The route list through external control (command 802), once the
# program answers the greeting.
_saluda() { [ "$(timeout 20 "$CLIENTE" init 2>/dev/null)" = 0 ]; }
lista_rutas() {
  espera "the program answering external control" _saluda
  timeout "$(resto)" "$CLIENTE" init exec 802 > "$WORK/exec802" 2>&1 &
  PIDS="$PIDS $!"
}

arranca_xvfb

# 1. The program's own route file.
empieza
abre "$WORK/datos/orcas.rte"
espera_area rte.png "$RUTA" "the route drawn fitted"
lista_rutas
espera_lista lista_rte.png 1
# The pen held on the row: the list's popup (the icons of "New route",
# "Open route", "Back to the previous view"); its first entry, "New route".
xdotool mousemove --window "$W" 120 44 click 3
espera_colores popup.png "the route list's pop-up" 44,32=#733CB4 44,59=#B47D39 44,174=#3944AC
toca 70 33
espera_lista nueva.png 2
toca 120 300
espera_area cerrada.png "$RUTA" "the list closed over the route"
termina

# 2. An OziExplorer route: the reader's message, nothing opened.
empieza
abre "$WORK/datos/ozi.rte"
_caja() { captura "$1" && [ "$(convert "$WORK/$1" -crop 220x14+10+115 +repage -fuzz 20% -fill white +opaque '#003C8B' -fill black -opaque '#003C8B' -format '%[fx:int((1-mean)*w*h+0.5)]' info:)" -gt 1500 ]; }
espera "the reader's message box (see $WORK/mensaje.png)" _caja mensaje.png
xdotool key --window "$W" Return
espera_area sin_ruta.png "$VACIO" "the message closed and nothing drawn"
termina

# 3. OpenCPN's GPX route.
empieza
abre "$WORK/datos/orcas.gpx"
espera_area gpx.png "$RUTA_GPX" "the GPX route drawn fitted"
lista_rutas
espera_lista lista_gpx.png 1
toca 120 300
termina
echo "ok"
