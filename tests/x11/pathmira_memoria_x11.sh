#!/bin/sh
# Waypoint files too big for the memory the program may take: the program
# (the sanitized one) runs with AddressSanitizer's allocator refusing every
# block over 2 MiB (max_allocation_size_mb; a refused block comes back
# null where the code asks without an exception):
#  - 150,000 waypoints named on the command line are read (their list's
#    table, 1.5 MB, fits), but drawing them all needs a larger block: one
#    message box says so (and the log names the file), and once it is
#    closed the view shows the rest of the map (the scale bar) without the
#    waypoints, and no box comes again at the next paints (a pan);
#  - 200,000 waypoints then opened through external control: their list
#    cannot grow, the read ends with its error in a message box, and the
#    program goes on with the first file open (external control's count);
#    a list that could not grow ended the program ("fatal: VDGerr:15").
# Usage: pathmira_memoria_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control memoria 500 300 "$@"
# n waypoints spread over some 700 m square into the file $1.
gpx() {
  python3 - "$1" "$2" <<'PY'
import sys
n = int(sys.argv[2])
with open(sys.argv[1], "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<gpx version="1.1" creator="prueba">\n')
    for i in range(n):
        f.write('<wpt lat="%.6f" lon="%.6f"/>\n' % (41.38 + (i % 400) * 0.00002, 2.17 + (i // 400) * 0.00002))
    f.write("</gpx>\n")
PY
}
gpx "$WORK/muchas.gpx" 150000
gpx "$WORK/demasiadas.gpx" 200000
export ASAN_OPTIONS="$ASAN_OPTIONS:allocator_may_return_null=1:max_allocation_size_mb=2"
LOG=$WORK/programa/kartovel_log.txt

MAPA=240x200+0+28
_area() { captura "$1" && convert "$WORK/$1" -crop $MAPA +repage "$WORK/area.png" && eval "$2"; }
espera_area() { espera "$3 (see $WORK/$1)" _area "$1" "$2"; }
# What is drawn on the white map area, the scale bar (black) left out.
dibujado() {
  convert "$WORK/area.png" -fuzz 30% -fill white -opaque black -fuzz 12% -trim -format '%w %h' info: 2>/dev/null
}
negros() { cuenta_color area.png "#000000" 20; }
# The scale bar and nothing else: no waypoint, no box.
SOLO_ESCALA='[ "$(dibujado)" = "1 1" ] && [ "$(negros)" -gt 20 ]'
balizas() { timeout "$(resto)" "$CLIENTE" cadena 4 100 2>&1; }
cajas() { grep -c "out of memory: the waypoints of" "$LOG" 2>/dev/null; }

arranca_xvfb
arranca "$WORK/muchas.gpx"
xdotool key --window "$W" Down Return
espera_caja caja_dibujo.png
espera_linea "out of memory: the waypoints of .*muchas.gpx were not drawn" "$LOG"
xdotool key --window "$W" Return
espera_area escala.png "$SOLO_ESCALA" "the map drawn without the waypoints"
balizas | grep -q '|150000$' || falla "waypoints in the document: $(balizas)"
# A pan (the arrow keys move the map) paints again: no box.
xdotool key --window "$W" Left
espera_quieta pan.png
_area pan.png "$SOLO_ESCALA" || falla "after a pan: not the map alone (see $WORK/pan.png)"
[ "$(cajas)" = 1 ] || falla "the notice was given $(cajas) times"

timeout "$(resto)" "$CLIENTE" init abre "$WORK/demasiadas.gpx" >"$WORK/abre" 2>&1 &
PIDS="$PIDS $!"
espera_caja caja_lectura.png
xdotool key --window "$W" Return
espera_area tras_error.png "$SOLO_ESCALA" "the map again after the read's error"
kill -0 "$P" 2>/dev/null || falla "the program ended"
balizas | grep -q '|150000$' || falla "waypoints in the document after the failed read: $(balizas)"
! grep -q "fatal:" "$WORK/log" || falla "fatal error"
pide_cierre
xdotool key --window "$W" Down Return
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok"
