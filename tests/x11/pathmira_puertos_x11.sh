#!/bin/sh
# Two receivers in the program under a real X server (Xvfb), each on one end
# of a socat pty pair: COM1 (NMEA, started with the program) replays a real
# run at ten sentences a second, and keeps doing so; the second receiver,
# COM2, is started through external control (command 242, "GPS 2"), sends a
# real receiver's log and gives the second mobile. Then COM2's device goes
# away (its socat ends) while COM1 keeps sending: the user is told in a
# message box, which names the port (its "GPS #2" in a reviewed
# picture), and the port is no longer taken for connected: after Ok, "GPS 2"
# connects it again (the program opens the device anew, and its mobile
# moves again) where a port still marked connected would be stopped.
# Usage: pathmira_puertos_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control puertos 500 300 "$@"
DORADAS=$DATOS/uiengine/pages

par_pty
# The second pair, (re)made by `par_pty2`: $WORK/gps2 and $WORK/feed2 (S2:
# its socat).
par_pty2() {
  rm -f "$WORK/gps2" "$WORK/feed2"
  socat pty,raw,echo=0,link="$WORK/gps2" pty,raw,echo=0,link="$WORK/feed2" 2>"$WORK/socat2" &
  S2=$!
  PIDS="$PIDS $S2"
  espera "the second pty from socat" test -e "$WORK/gps2" -a -e "$WORK/feed2"
}
par_pty2
cat > "$KARTOVEL_REGISTRY" <<FIN
[HKLM\\SOFTWARE\\Kartovel\\Puertos]
"COM1"="$WORK/gps"
"COM2"="$WORK/gps2"
[HKLM\\SOFTWARE\\Kartovel\\Com]
"total_puertos"="2"
"config0"="1,0,4,4800,-1,-1,0,0"
"config1"="1,1,4,4800,-1,-1,0,0"
"ActivateMovingMap_at_Start"="1"
FIN

# The device $1 held open by the program.
_abierto() { ls -l "/proc/$P/fd" 2>/dev/null | grep -q -- "-> $(readlink -f "$1")\$"; }
# The mobiles the program follows: $1 or more.
_moviles() {
  N=$(timeout 20 "$CLIENTE" init cuenta 2>/dev/null | tail -1)
  [ "${N:-0}" -ge "$1" ] 2>/dev/null || { DETALLE="${N:-no answer}"; false; }
}
# "LON|LAT" of mobile $1.
lugar() { timeout 20 "$CLIENTE" init posicion "$1" 100 2>/dev/null | tail -1 | cut -d'|' -f2,3; }
# The lines of the file $1 into the second port at $2 seconds each, over
# and over (F2: the writer).
alimenta2() {
  ( while [ -r "$1" ]; do
      while IFS= read -r l; do printf '%s\r\n' "$l"; sleep "$2"; done < "$1"
    done ) > "$WORK/feed2" 2>/dev/null &
  F2=$!
  PIDS="$PIDS $F2"
}

arranca_xvfb
arranca
# Return on the agreement; the main page answers the greeting.
xdotool key --window "$W" Return
espera "main page answering external control" _saluda_control
espera_principal main.png
espera "COM1's device open" _abierto "$WORK/gps"
alimenta "$DATOS/nmea/run.nmea" 0.1
espera "the own mobile" _moviles 1

# GPS 2: its device opened, its fixes read (a second mobile).
R=$(timeout "$(resto)" "$CLIENTE" init exec 242 2>&1)
case $(echo $R) in "0 0" | "0 7") ;; *) falla "control exec 242: $(echo $R)" ;; esac
espera "COM2's device open" _abierto "$WORK/gps2"
alimenta2 "$DATOS/nmea/bu353s4.log" 0.05
espera "the second receiver's mobile" _moviles 2

# COM2's device goes away while COM1 sends: the message box, naming the port.
kill "$F2" 2>/dev/null
kill "$S2"
espera_caja error.png
compara_parte x11_error_gps2.png 41x16+6+26
! _abierto "$WORK/gps2" || falla "COM2's device still open after its error"
xdotool key --window "$W" Return
espera_principal main2.png

# GPS 2 again connects the port anew: the device opened, the mobile moves.
par_pty2
ANTES=$(lugar 1)
R=$(timeout "$(resto)" "$CLIENTE" init exec 242 2>&1)
case $(echo $R) in "0 0" | "0 7") ;; *) falla "control exec 242 again: $(echo $R)" ;; esac
espera "COM2's device open again (a port left marked connected is stopped instead)" _abierto "$WORK/gps2"
alimenta2 "$DATOS/nmea/nokia-ld-4w.log" 0.05
_movido() { L=$(lugar 1) && [ -n "$L" ] && [ "$L" != "$ANTES" ] || { DETALLE="at ${L:-?}, was $ANTES"; false; }; }
espera "the second mobile moved by the port connected again" _movido
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok"
