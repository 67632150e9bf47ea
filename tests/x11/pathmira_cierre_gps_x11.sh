#!/bin/sh
# Leaving the program quickly whatever its receiver does, under a real X
# server (Xvfb): three starts, each with a settings store of its own, each
# ended by the window's close box and Ok on the question:
#  - no receiver set up;
#  - COM1 on Auto-Detect, a silent receiver (one end of a socat pty pair
#    that nobody writes into): the moving map starts with the program and
#    searches NMEA, SiRF and Garmin in turn;
#  - COM1 on NMEA, the same silent receiver: the connection waits for bytes.
# Once the program holds the receiver's device open (it is then in its
# search or wait), the end comes within the limit from Ok (1 s in an
# optimised build), with status 0.
# Usage: pathmira_cierre_gps_x11.sh <pathmira> [<quit limit [ms]>]
set -u
PROGRAMA=$1
SALIDA_MS=${2:-1000}
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
KARTOVEL_X11_PLAZO=${KARTOVEL_X11_PLAZO:-300}
prepara 500

par_pty
DISPOSITIVO=$(readlink -f "$WORK/gps")
# The program holds the receiver's device open.
_puerto_abierto() { ls -l "/proc/$P/fd" 2>/dev/null | grep -q -- "-> $DISPOSITIVO\$"; }

arranca_xvfb
# caso NAME PROTOCOL: one start (PROTOCOL: the catalogue index of COM1's
# protocol, 0 Auto-Detect, 4 NMEA; empty: no receiver) and its end.
caso() {
  rm -f "$KARTOVEL_REGISTRY"
  [ -z "$2" ] || registro_gps "$2"
  arranca
  acepta "main-$1.png"
  [ -z "$2" ] || espera "COM1's device open ($1)" _puerto_abierto
  pide_cierre
  sale_en "$SALIDA_MS" 0
  ! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report ($1)"
  echo "$1: the end in $FIN_MS ms"
}
caso none ""
caso auto-detect 0
caso nmea 4
echo "ok"
