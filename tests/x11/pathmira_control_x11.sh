#!/bin/sh
# External control of the running program under a real X server (Xvfb): a
# second process linked with libostrel.so (the C client) calls every call
# of control/Ostrel.h and the test checks what the program did:
#  - a command before KartovelPort_Init ends with 7;
#  - the greeting, the unknown query, the moving-map message;
#  - the user waypoint file: query 6 adds a waypoint, query 5 reads it,
#    New_Waypoint and Delete_Waypoint answer 0 and change nothing, query 7
#    removes it, Move_Waypoint times out and moves nothing;
#  - a calibrated map opened by name (plain and wide) is drawn (and the
#    mouse wheel over it zooms in);
#  - mobiles: a GGAM point (plain and wide) adds one and its position reads
#    back, NMEA sentences (plain and wide) move the last one, DeleteMobile
#    times out and removes nothing;
#  - the calls the program does not serve end with 7 after 3 s, and the
#    view file is not written;
#  - "R" through the whole-line call is acknowledged;
#  - a port's error message posted by another process through the
#    window's class socket is refused and the program goes on.
# Usage: pathmira_control_x11.sh <pathmira> <control client>
set -u
PROGRAMA=$1
CLIENTE=$2
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
prepara 500
# An external-control event and queues of its own.
export KARTOVEL_IPC_ETIQUETA=control$$

# Two maps around one point (OziExplorer .map over a BMP), told apart by
# colour.
# The second map is twice as detailed, so drawn over the first.
python3 "$AQUI/mapa_ozi.py" "$WORK/uno.map" uno 41.52 41.48 2.48 2.52 &&
  python3 "$AQUI/mapa_ozi.py" "$WORK/dos.map" dos 41.51 41.49 2.49 2.51 || falla "no maps"
convert -size 256x256 xc:'#EEE8D5' -stroke '#5080C0' -strokewidth 3 -draw 'line 0,40 255,220' \
  -type TrueColor "BMP3:$WORK/uno.bmp" || falla "no map image"
convert -size 256x256 xc:'#D5E8EE' -stroke '#C05050' -strokewidth 9 -draw 'line 0,220 255,40' \
  -type TrueColor "BMP3:$WORK/dos.bmp" || falla "no map image"
# The program's own path form of a file of the work folder.
interno() { printf '%s' "$WORK/$1" | tr / '\\'; }

arranca_xvfb
arranca
# Return on the agreement; the main page answers the greeting.
xdotool key --window "$W" Return
i=0
until [ "$(timeout 20 "$CLIENTE" init 2>/dev/null)" = 0 ]; do
  i=$((i + 1)); [ $i -gt 20 ] && falla "no main page answering"
  xdotool key --window "$W" Return
done

# The client's lines for its arguments against the expected lines.
pide() {
  ESPERADO=$1
  shift
  R=$(timeout 120 "$CLIENTE" "$@" 2>&1)
  [ "$R" = "$(printf "$ESPERADO")" ] || falla "$* gave
$R
and not
$(printf "$ESPERADO")"
}
cambia() {
  D=$(compare -metric AE -fuzz 5% "$WORK/$1" "$WORK/$2" null: 2>&1)
  [ "${D%%.*}" -gt "$3" ] 2>/dev/null || falla "$2: only $D pixels changed"
}

# A process that has not run KartovelPort_Init: its command reaches nothing.
pide '7' exec 0
pide '3\n0\n0|hello world!\n0|G|Comanda NO Implementada!\n0' \
  version init cadena 0 100 protocolo 'F|1' moving

# The user waypoint file.
pide '0\n0|0\n0|ok\n0|1\n0|2.50000000,41.50000000,100.0,Camp,,Waypoint' \
  init cuenta_wpt cadena '6,2.5,41.5,100,Camp' 100 cuenta_wpt cadena '5,0' 200
pide '0\n0\n0\n0|1\n0|2.50000000,41.50000000,100.0,Camp,,Waypoint' \
  init nuevo_wpt Quay here 1 2 3 Anchor borra_wpt Camp cuenta_wpt cadena '5,0' 200
pide '0\n7\n0|2.50000000,41.50000000,100.0,Camp,,Waypoint\n0|ID!!|!!!|2.0|42.0|33.0|icon\n0|A\n0|ok\n0|0' \
  init mueve_wpt Camp 3 42 5 cadena '5,0' 200 wpt 0 wptw 0 cadena '7,Camp' 100 cuenta_wpt

# Maps opened by name are drawn: each its own colours (the first's sand,
# the second's pale blue and its thick red line), each map whole (the
# first fitted to the view: a square of 216 pixels, its line across it;
# the second, half as wide, over its middle).
# _color NAME COLOUR PIXELS: more than PIXELS of COLOUR in a screenshot NAME.
_color() {
  captura "$1" && N=$(cuenta_color "$1" "$2") && [ "${N:-0}" -gt "$3" ] ||
    { DETALLE="${N:-?} pixels of $2, see $WORK/$1"; false; }
}
foto sin_mapa.png
pide '0\n0' init abre "$(interno uno.map)"
espera "the first map drawn" _color uno.png 'rgb(238,232,213)' 44000
cambia sin_mapa.png uno.png 20000
pide '0\n0' init abrew "$(interno dos.map)"
espera "the second map drawn" _color dos.png 'rgb(213,232,238)' 10500
cambia uno.png dos.png 2000
# The mouse wheel over the map zooms it in: the second map covers more of
# the window (a step of 1.25 gives 1.56 times its area).
AZUL_DOS=$(cuenta_color dos.png 'rgb(213,232,238)')
xdotool mousemove --window "$W" 60 200 click 4
espera "the map zoomed in" _color rueda.png 'rgb(213,232,238)' $((AZUL_DOS * 13 / 10))
cambia dos.png rueda.png 2000

# Mobiles: the receiver, then two by GGAM sentences; NMEA moves the last.
RMC=$(grep -m1 '^\$GPRMC,[0-9.]*,A' "$AQUI/../data/nmea/bu353s4.log" | tr -d '\r')
GGA=$(grep -m1 '^\$GPGGA,[0-9.]*,[0-9.]*,[NS],[0-9.]*,[EW],1' "$AQUI/../data/nmea/bu353s4.log" | tr -d '\r')
[ -n "$RMC" ] && [ -n "$GGA" ] || falla "no fixes in the NMEA log"
CR=$(printf '\r')
pide '0\n1\n0\n2\n0|-2.25000000|41.50000000|120.00000000|Boat|note\n0\n3\n0|-2.25000000|41.50000000|130.00000000|Ship|w' \
  init cuenta punto -2.25 41.5 120.7 Boat note 1.5 3 cuenta posicion 1 100 \
  puntow -810000 14940000 130 Ship w 1 4 cuenta posicion 2 100
pide '0\n0\n0\n0|175.31489667|-37.78478833|59.90000000|Ship|w\n7\n3' \
  init nmea "$RMC$CR
" nmeaw "$GGA$CR
" posicion 2 100 borra_movil Ship cuenta

# What the program does not serve (nor answers); the view file stays unwritten.
pide '0\n0\n7\n7\n7\n7\n0|3|ok' init exec 101 viewport 10 20 centra_wpt Camp 1.5 centra 2.5 41.5 0 \
  exporta "$(interno vista.bmp)" enviar_nmea "$GGA"
[ ! -e "$WORK/vista.bmp" ] || falla "a view file was written"
kill -0 "$P" 2>/dev/null || falla "the program ended"
pide '0\n0|A|' init protocolo 'R|0'

# Another process cannot hand the program an address: a port's error
# message (5202, whose lParam is a record the program frees) posted through
# the window's class socket is refused, and the program goes on.
R=$(python3 - "$XDG_RUNTIME_DIR/kartovel/VANTOQUIVETMAINW.window" <<'EOF'
import socket, sys
s = socket.socket(socket.AF_UNIX)
s.settimeout(10)
s.connect(sys.argv[1])
s.sendall(b"post 5202 1 4096\n")
print(s.makefile().readline().strip())
EOF
) || falla "no window socket"
[ "$R" = error ] || falla "the window socket took message 5202: $R"
pide '0\n0|hello world!' init cadena 0 100
kill -0 "$P" 2>/dev/null || falla "the program ended"
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok"
