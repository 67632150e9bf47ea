#!/bin/sh
# Opening data in the program under a real X server (Xvfb), as a new user
# does, each start with a settings store of its own:
#  - no file named: the tool bar's File menu, "Open...", the GPX file's
#    Linux path typed into the chooser's name box and Return: its tracks
#    and its 46 waypoints are drawn and fitted to the empty view (the
#    picture), and the user's waypoint list holds them (external control's
#    waypoint count);
#  - a missing GPX file named on the command line: its error is shown in a
#    message box, and once that is closed nothing is open; a KML track sent
#    through external control's open request (answer 0) is then drawn,
#    fitted to the still empty view;
#  - the GPX file named on the command line: drawn and fitted likewise
#    (the view takes the map gadget's size); the overview window, opened
#    through external control, shows the whole track and its waypoints;
#  - a profile named on the command line whose track lies in a folder
#    "day;2" (a ';' of a name is no comment in the program's own file):
#    the track is opened and drawn, and no error box comes; the same with
#    view corners that carry comments after their values: the view moves
#    to the corners (the track's west half, its east half cut at the
#    view's edge);
#  - a calibration named on the command line whose image is "red;1.png":
#    the red image is drawn, and no error box comes;
#  - a scanned map of 6000 x 4000 pixels (more than any screen image)
#    whose calibration carries comments after its values, the datum's
#    among them, and whose image is "scan;2.png": the map is drawn.
# Usage: pathmira_abrir_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control abrir 500 400 "$@"
mkdir -p "$WORK/datos dir"
GPX="$WORK/datos dir/blue_hills.gpx"
cp "$DATOS/gpx/blue_hills.gpx" "$GPX"
cp "$DATOS/kml/run_gpsbabel.kml" "$WORK/datos dir/run.kml"

# The map area (under the top buttons, over the status strip and the tool
# bar) of the screenshot $1 into area.png, then the shell test $2.
MAPA=240x200+0+28
_area() { captura "$1" && convert "$WORK/$1" -crop $MAPA +repage "$WORK/area.png" && eval "$2"; }
# espera_area NAME TEST WHAT: screenshots until TEST holds for the map area.
espera_area() { espera "$3 (see $WORK/$1)" _area "$1" "$2"; }
# Pixels of the colour $1 (within 6 %) in the map area.
pixeles() { cuenta_color area.png "$1" 6; }
# What is drawn on the white map area, the scale bar (black) left out:
# "<width> <height> <left> <top>" of its bounding box.
dibujado() {
  convert "$WORK/area.png" -fuzz 30% -fill white -opaque black -fuzz 12% -trim -format '%w %h %X %Y' info: 2>/dev/null
}
ancho() { dibujado | cut -d' ' -f1; }
izquierda() { dibujado | cut -d' ' -f3 | tr -d +; }
# Fitted: most of the view's width drawn, nothing cut at its sides.
AJUSTADO='[ "$(ancho)" -ge 150 ] && [ "$(izquierda)" -ge 3 ] && [ $(( $(izquierda) + $(ancho) )) -le 237 ]'
# Tracks (olive, one of blue_hills' track colours) and waypoints (the
# green symbol) drawn and fitted; nothing else (no dialog: white above the
# drawing).
GPX_VISTO='[ "$(pixeles "#737500")" -gt 300 ] && [ "$(pixeles "#298D39")" -gt 200 ] && eval "$AJUSTADO"'
VACIO='[ "$(dibujado | cut -d" " -f1,2)" = "1 1" ]'
# The program with the given arguments past its agreement, on a fresh
# runtime folder (P, W; main.png: the page after it).
empieza() {
  rm -rf "$XDG_RUNTIME_DIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
  arranca "$@"
  acepta main.png
}
# The user's waypoints, through external control.
balizas() { timeout "$(resto)" "$CLIENTE" cadena 4 100 2>&1; }
termina() {
  pide_cierre
  xdotool key --window "$W" Down Return
  espera_fin 150 0
  ! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
}

arranca_xvfb

# 1. File, Open..., the path typed and Return.
empieza
espera_area vacio.png "$VACIO" "an empty view"
toca 204 12
espera "the menu bar (see $WORK/barra.png)" _barra_menus barra.png
toca 14 292
espera_colores menu_archivo.png "the File menu" $MENU_ARCHIVO
toca 40 150
espera_colores selector.png "the file chooser" $SELECTOR
toca 120 97
xdotool type --window "$W" --delay 20 "$GPX"
xdotool key --window "$W" Return
espera_area elegido.png "$GPX_VISTO" "the chosen GPX shown fitted with its waypoints"
balizas | grep -q '|46$' || falla "waypoints in the document: $(balizas)"
termina

# 2. A missing file: its error (a message box, which may come before the
# main page is shown); then a KML through external control.
rm -rf "$XDG_RUNTIME_DIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
arranca "$WORK/datos dir/missing.gpx"
xdotool key --window "$W" Down Return
espera_caja error.png
xdotool key --window "$W" Return
espera_area sin_datos.png "$VACIO" "the error closed and nothing opened"
balizas | grep -q '|0$' || falla "waypoints in the document: $(balizas)"
R=$(timeout "$(resto)" "$CLIENTE" init abre "$WORK/datos dir/run.kml" 2>&1)
[ "$R" = "$(printf "0\n0")" ] || falla "init and open request: $R"
espera_area kml.png "$AJUSTADO" "the KML track shown fitted"
termina

# 3. The GPX file on the command line: the same map as through the chooser.
empieza "$GPX"
espera_area linea.png "$GPX_VISTO" "the GPX shown fitted with its waypoints"
balizas | grep -q '|46$' || falla "waypoints in the document: $(balizas)"
# The overview window (command 109 through external control) over the map:
# its title bar, and in its picture the track and the waypoints (their
# green symbols). Sent once the program answers the greeting (a busy
# program answers late, code 7), and each answer checked. The command
# again closes it.
_saluda() { [ "$(timeout 20 "$CLIENTE" init 2>/dev/null)" = 0 ]; }
espera "the program answering external control" _saluda
R=$(timeout "$(resto)" "$CLIENTE" init exec 109 2>&1)
[ "$R" = "$(printf "0\n0")" ] || falla "init and command 109: $R"
_titulo_vista_total() {
  convert "$WORK/$1" -crop 98x24+101+100 +repage "$WORK/area.png" && [ "$(pixeles "#003C8B")" -gt 1500 ]
}
_vista_total() {
  captura "$1" && _titulo_vista_total "$1" &&
    convert "$WORK/$1" -crop 98x66+101+125 +repage "$WORK/area.png" && [ "$(pixeles "#298D39")" -gt 100 ]
}
espera "overview window (see $WORK/vista_total.png)" _vista_total vista_total.png
R=$(timeout "$(resto)" "$CLIENTE" init exec 109 2>&1)
[ "$R" = "$(printf "0\n0")" ] || falla "init and command 109 again: $R"
_sin_vista_total() { captura "$1" && ! _titulo_vista_total "$1"; }
espera "the overview window closed (see $WORK/sin_vista_total.png)" _sin_vista_total sin_vista_total.png
termina

# 4. A profile on the command line naming a track in a folder "day;2" (the
# profile's lists end after the tracks: no view of its own).
mkdir -p "$WORK/day;2"
cp "$GPX" "$WORK/day;2/track.gpx"
TRACK_PERFIL=$(printf '%s' "$WORK/day;2/track.gpx" | tr / '\\')
printf 'VOID\r\n1\r\n%s\r\n0\r\n' "$TRACK_PERFIL" >"$WORK/perfil.cjt"
empieza "$WORK/perfil.cjt"
# The track's segments in the default track colours (cyan, red), fitted.
espera_area perfil.png '[ "$(pixeles "#00FFFF")" -gt 400 ] && [ "$(pixeles "#FF0000")" -gt 300 ] && eval "$AJUSTADO"' \
  "the profile's track shown fitted"
termina

# 4b. The same profile as version 1: after the lists the view's corners in
# UTM (the west half of the track: 71.124 W 42.2019 N and 71.094 W
# 42.2285 N, zone 19T, by PROJ's cs2cs), each line with a comment after
# its value (once kept in the value: no view read, the track fitted).
printf 'VOID\r\n1\r\n%s\r\n0 ; no elevation models\r\n1 ; version\r\n' "$TRACK_PERFIL" >"$WORK/vista.cjt"
printf '%s\r\n' "324649 ; west" "4674377 ; south" "19T ; zone" "327198 ; east" "4677270 ; north" "19T ; zone" \
  >>"$WORK/vista.cjt"
empieza "$WORK/vista.cjt"
# The track on the profile's view: its east half cut at the view's right
# edge (a fitted track keeps 3 pixels off it).
_perfil='[ $(( $(pixeles "#00FFFF") + $(pixeles "#FF0000") )) -gt 300 ] && [ $(( $(izquierda) + $(ancho) )) -ge 239 ]'
espera_area vista_perfil.png "$_perfil" "the profile's track shown on the profile's view"
termina

# 5. A calibration on the command line whose image's name holds a ';'
# (once cut there: "This image format cannot be loaded as a map.").
convert -size 100x80 xc:red "$WORK/red;1.png"
printf '%s\r\n' "Kartovel MAP File" "<Header>" "Version=2" "Projection=1" "Coordinates=1" "Datum=WGS 84" \
  "</Header>" "<Map>" "Bitmap=red;1.png" "BitsPerPixel=24" "BitmapWidth=100" "BitmapHeight=80" "Type=8" "</Map>" \
  "<Calibration>" "P0=0.00000000,0.00000000,A,2.00000000,42.00000000" \
  "P1=13.00000000,0.00000000,A,2.01300000,42.00000000" "P2=0.00000000,7.00000000,A,2.00000000,41.99300000" \
  "</Calibration>" >"$WORK/red;1.imp"
empieza "$WORK/red;1.imp"
espera_area calibracion.png '[ "$(pixeles "#FF0000")" -gt 3000 ]' "the calibrated red image shown"
termina

# 6. A scanned map of 6000 x 4000 pixels, more than any screen image (once
# refused: "image too large"), its calibration with comments after values
# (once: "Unknown datum: WGS 84 ; from the receiver") and its image named
# with a ';'.
convert -size 6000x4000 xc:blue "$WORK/scan;2.png"
printf '%s\r\n' "Kartovel MAP File" "<Header> ; written by hand" "Version=2" "Projection=1 ; latitude and longitude" \
  "Coordinates=1 ; degrees" "Datum=WGS 84 ; from the receiver" "</Header>" "<Map>" "Bitmap=scan;2.png" \
  "BitsPerPixel=24 ; colour" "BitmapWidth=6000 ; pixels" "BitmapHeight=4000" "Type=8" "</Map>" "<Calibration>" \
  "P0=0,0,A,2,42 ; north-west corner" "P1=6000,0,A,2.6,42" "P2=0,4000,A,2,41.6 ; south-west corner" \
  "</Calibration>" >"$WORK/scan;2.imp"
empieza "$WORK/scan;2.imp"
espera_area escaneado.png '[ "$(pixeles "#0000FF")" -gt 3000 ]' "the scanned map shown"
termina
echo "ok"
