#!/bin/sh
# A receiver that sends its binary protocol and NMEA on one port (a u-blox
# chip), under a real X server (Xvfb): the first 236 lines of a real walk
# (gpsd's haicom-305N log) each come behind a UBX ACK-ACK frame whose
# length bytes hold a NUL. The program records the walk into an IGC file
# from the fixes behind the binary bytes; SIGTERM (logout) ends it with 0
# and the file's last B record is the log's last fix. The log is of 2007:
# every B record, the last one written at the end of the session too,
# carries the computer's time of the fix, not the receiver's.
# Usage: pathmira_ublox_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control ublox 500 400 "$@"
arranca_xvfb

head -n 236 "$DATOS/nmea/haicom-305N.log" > "$WORK/walk.log"
puerto_gps
mkdir "$WORK/tracks"
cat >> "$KARTOVEL_REGISTRY" <<FIN
[HKLM\\SOFTWARE\\Kartovel\\Directorios]
"Vuelos"="$WORK/tracks"
[HKLM\\SOFTWARE\\Kartovel\\Tracks]
"Default_Track_Format"="2"
FIN
DESDE=$(date -u +%H%M%S)
arranca
acepta main.png
# The walk once, a UBX frame before each line, then the writer stays to
# keep the pty open.
python3 - "$WORK/walk.log" "$WORK/escrito" > "$WORK/feed" <<'FIN' &
import sys, time
ubx = bytes([0xB5, 0x62, 0x05, 0x01, 0x02, 0x00, 0x06, 0x01, 0x0F, 0x38])
for linea in open(sys.argv[1], "rb").read().splitlines():
    sys.stdout.buffer.write(ubx + linea + b"\r\n")
    sys.stdout.buffer.flush()
    time.sleep(0.02)
open(sys.argv[2], "w").close()
time.sleep(600)
FIN
PIDS="$PIDS $!"
igc() { ls "$WORK"/tracks/*.IGC 2>/dev/null | head -1; }
_grabando() { [ -n "$(igc)" ]; }
espera "a recording" _grabando
# Every fix read: the walk written, and the receiver (external control's
# mobile 0) at its last fix.
espera "the log written" test -e "$WORK/escrito"
espera_ultimo_fijo "$WORK/walk.log"
kill -TERM "$P"
espera_fin 150 0
HASTA=$(date -u +%H%M%S)
# The last B record against the last fix of the log (to a thousandth of
# a minute, either way).
python3 - "$WORK/walk.log" "$(igc)" "$DESDE" "$HASTA" <<'FIN' || falla "the last fix is not in the IGC file"
import re, sys
fijos = [m.groups() for m in (re.match(r"\$GP(?:RMC,[0-9.]*,A|GGA,[0-9.]*),(\d{4}\.\d+),([NS]),(\d{5}\.\d+),([EW]),", l)
                              for l in open(sys.argv[1], errors="replace")) if m]
b = [l for l in open(sys.argv[2], "rb").read().decode("latin-1").splitlines() if l.startswith("B")]
lat, ns, lon, ew = fijos[-1]
ultimo = b[-1]
esperado = (round(float(lat) * 1000), ns, round(float(lon) * 1000), ew)
visto = (int(ultimo[7:14]), ultimo[14], int(ultimo[15:23]), ultimo[23])
print("last fix", esperado, "last B record", visto, len(b), "B records")
desde, hasta = sys.argv[3], sys.argv[4]
horas = [r[1:7] for r in b]
# (a run across midnight is not checked)
fuera = [h for h in horas if desde <= hasta and not desde <= h <= hasta]
print("B record times", horas[0], "to", horas[-1], "computer", desde, "to", hasta)
sys.exit(0 if len(b) > 1 and esperado[1::2] == visto[1::2] and abs(esperado[0] - visto[0]) <= 1
         and abs(esperado[2] - visto[2]) <= 1 and not fuera else 1)
FIN
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
[ -z "${KT_VER_IGC:-}" ] || cat "$(igc)"
echo ok
