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
#  - the GPX file named on the command line: the same picture of the map
#    as when it was opened through the chooser.
# Usage: pathmira_abrir_x11.sh <pathmira> <control client> <tests/data>
set -u
PROGRAMA=$1
CLIENTE=$2
DATOS=$3
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
prepara 500
mkdir -p "$WORK/datos dir"
GPX="$WORK/datos dir/blue_hills.gpx"
cp "$DATOS/gpx/blue_hills.gpx" "$GPX"
cp "$DATOS/kml/run_gpsbabel.kml" "$WORK/datos dir/run.kml"

toca() { xdotool mousemove --window "$W" "$1" "$2" click 1; }
# Waits (20 s at most) for a condition on a fresh screenshot $1: the
# command after it, given the picture's path.
hasta() {
  f=$1
  shift
  i=0
  until foto "$f" && "$@" "$WORK/$f"; do
    i=$((i + 1)); [ $i -gt 100 ] && return 1; sleep 0.2
  done
}
# The map area (under the top buttons, over the status strip and the tool bar).
MAPA=240x200+0+28
# Pixels of colour $2 (within 6 %) in the map area of picture $1.
pixeles() {
  convert "$1" -crop $MAPA +repage -fuzz 6% -fill black -opaque "$2" -fill white +opaque black \
    -format '%[fx:round((1-mean)*w*h)]' info: 2>/dev/null
}
# What is drawn in the map area: "<width> <height>" of its bounding box.
dibujado() { convert "$1" -crop $MAPA +repage -fuzz 12% -trim -format '%w %h' info: 2>/dev/null; }
# Tracks (olive, one of blue_hills' track colours) and waypoints (the
# green symbol) drawn, over the whole width of the view.
gpx_visto() {
  [ "$(pixeles "$1" '#737500')" -gt 300 ] && [ "$(pixeles "$1" '#298D39')" -gt 200 ] &&
    [ "$(dibujado "$1" | cut -d' ' -f1)" -ge 220 ]
}
nada_dibujado() { [ "$(dibujado "$1")" = "1 1" ]; }
# The picture differs from the earlier one $1 in more than 100 pixels.
distinto() {
  d=$(compare -metric AE -fuzz 10% "$WORK/$1" "$2" null: 2>&1)
  [ "${d%%.*}" -gt 100 ] 2>/dev/null
}
# The program's window and its agreement accepted.
empieza() {
  arranca "$@"
  # The window found may still be the splash's: looked for again until a
  # picture of it is taken.
  i=0
  until timeout 20 import -window "$W" "png24:$WORK/acuerdo.png" 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 100 ] && falla "no agreement page"; sleep 0.2
    W=$(xdotool search --onlyvisible --classname '^VANTOQUIVETMAINW$' 2>/dev/null | head -1)
  done
  xdotool key --window "$W" Down Return
  hasta principal.png distinto acuerdo.png || falla "the agreement stays"
}
# The user's waypoints, through external control.
balizas() { timeout 20 "$CLIENTE" cadena 4 100 2>&1; }
termina() {
  foto antes_cierre.png
  python3 "$AQUI/cierra_ventana.py" "$W" || falla "no close request"
  hasta cierre.png distinto antes_cierre.png || falla "no exit question"
  xdotool key --window "$W" Down Return
  espera_fin 150 0
  ! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
}

arranca_xvfb

# 1. File, Open..., the path typed and Return.
empieza
hasta vacio.png nada_dibujado || falla "the empty view shows something"
toca 204 12
hasta barra.png distinto vacio.png || falla "no tool bar"
toca 14 292
hasta menu_archivo.png distinto barra.png || falla "no File menu"
toca 40 150
hasta selector.png distinto menu_archivo.png || falla "no file chooser"
toca 120 97
xdotool type --window "$W" --delay 20 "$GPX"
xdotool key --window "$W" Return
hasta elegido.png gpx_visto || falla "the chosen GPX is not shown fitted with its waypoints ($(dibujado "$WORK/elegido.png"))"
balizas | grep -q '|46$' || falla "waypoints in the document: $(balizas)"
convert "$WORK/elegido.png" -crop $MAPA +repage "$WORK/mapa_elegido.png"
termina

# 2. A missing file: its error; then a KML through external control.
empieza "$WORK/datos dir/missing.gpx"
sleep 3
foto error.png
xdotool key --window "$W" Return
hasta sin_datos.png nada_dibujado || falla "something was opened"
DIF=$(compare -metric AE -fuzz 10% "$WORK/error.png" "$WORK/sin_datos.png" null: 2>&1)
[ "${DIF%%.*}" -gt 2000 ] 2>/dev/null || falla "no error shown (the pictures differ in $DIF pixels)"
balizas | grep -q '|0$' || falla "waypoints in the document: $(balizas)"
R=$(timeout 20 "$CLIENTE" abre "$WORK/datos dir/run.kml" 2>&1)
[ "$R" = "0" ] || falla "open request: $R"
kml_visto() { [ "$(dibujado "$1" | cut -d' ' -f1)" -ge 200 ] || [ "$(dibujado "$1" | cut -d' ' -f2)" -ge 180 ]; }
hasta kml.png kml_visto || falla "the KML track is not shown fitted ($(dibujado "$WORK/kml.png"))"
termina

# 3. The GPX file on the command line: the same map as through the chooser.
empieza "$GPX"
hasta linea.png gpx_visto || falla "the GPX is not shown fitted with its waypoints ($(dibujado "$WORK/linea.png"))"
balizas | grep -q '|46$' || falla "waypoints in the document: $(balizas)"
DIF=$(convert "$WORK/linea.png" -crop $MAPA +repage png:- | compare -metric AE -fuzz 10% - "$WORK/mapa_elegido.png" null: 2>&1)
[ "${DIF%%.*}" -le 300 ] 2>/dev/null || falla "the map differs from the chooser's in $DIF pixels"
termina
echo "ok"
