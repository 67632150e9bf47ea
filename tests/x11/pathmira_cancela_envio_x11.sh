#!/bin/sh
# A user cancels a waypoint upload to the receiver from the transfer dialog
# of the program under a real X server (Xvfb). COM1 is one end of a socat
# pty pair whose other end carries a receiver's real NMEA log and collects
# what the program sends; the protocol is NMEA, the moving map off. A GPX
# of 40 waypoints is opened through external control, "Send waypoints"
# (command 1005) opens the transfer dialog, which connects and sends one
# WPL sentence each half second; once the first ones have arrived the user
# presses Cancel. The dialog says "Operation cancelled by the user" (its
# reviewed picture), its OK closes it, and the upload stopped there: the
# receiver got fewer than half of the 40 sentences.
# Usage: pathmira_cancela_envio_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control cancela 500 240 "$@"
DORADAS=$DATOS/uiengine/pages
par_pty
registro_gps 4
sed -i '/ActivateMovingMap_at_Start/d' "$KARTOVEL_REGISTRY"
python3 - "$WORK/cuarenta.gpx" <<'PY'
import sys
with open(sys.argv[1], "w") as f:
    f.write('<?xml version="1.0"?>\n<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">\n')
    for i in range(40):
        f.write('<wpt lat="%.4f" lon="%.4f"><name>P%02d</name></wpt>\n' % (41.05 + i * 0.0005, 2.05 + i * 0.0005, i))
    f.write('</gpx>\n')
PY
# What the program sends to the receiver.
cat "$WORK/feed" > "$WORK/enviado" &
PIDS="$PIDS $!"
arranca_xvfb
arranca
acepta main.png
_saluda() { [ "$(timeout 20 "$CLIENTE" init 2>/dev/null)" = 0 ]; }
espera "main page answering external control" _saluda
R=$(timeout "$(resto)" "$CLIENTE" init abre "$WORK/cuarenta.gpx" 2>&1)
[ "$R" = "$(printf '0\n0')" ] || falla "init and open request: $R"
# The 40 waypoints drawn: their red symbols along a line (some 1000
# pixels).
_cuarenta() {
  captura abierto.png && convert "$WORK/abierto.png" -crop 240x220+0+28 +repage "$WORK/mapa-abierto.png" &&
    [ "$(cuenta_color mapa-abierto.png '#DE1C18' 12)" -gt 800 ]
}
espera "the waypoints drawn (see $WORK/abierto.png)" _cuarenta
alimenta "$DATOS/nmea/garmin-geko201.log" 0.05
# Send waypoints: the client waits for the command, which waits for the
# transfer dialog; it runs beside the test.
timeout "$(resto)" "$CLIENTE" init exec 1005 > "$WORK/exec" 2>&1 &
PIDS="$PIDS $!"
wpl() { grep -c 'GPWPL' "$WORK/enviado" 2>/dev/null || echo 0; }
_enviando() { [ "$(wpl)" -ge 2 ]; }
espera "the first waypoints sent" _enviando
foto enviando.png
# The dialog's Cancel; the operation ends with its message.
toca 172 245
compara x11_upload_cancelled.png
toca 48 65
_cerrado() { captura cerrado.png && como cerrado.png "$WORK/abierto.png" 768; }
espera "the dialog closed (see $WORK/cerrado.png)" _cerrado
# The dialog closes once the operation's thread has ended: nothing more is
# sent.
N=$(wpl)
[ "$N" -lt 20 ] || falla "$N waypoints sent before the cancel took"
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok"
