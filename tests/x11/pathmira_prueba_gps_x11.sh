#!/bin/sh
# A user tests the receiver from the communications page of the program
# under a real X server (Xvfb); COM1 is one end of a socat pty pair that
# carries a receiver's real NMEA log, the protocol NMEA, the moving map off:
#  - the protocol list opened on the page shows whole above the tabs: a
#    page of its rows and a bar whose lower arrow scrolls it to its last
#    protocol, which a tap chooses (the settings store names it);
#  - with NMEA chosen again, "Test comunications" reads the port and the
#    dialog shows the version "NMEA" (its reviewed picture) and stays open;
#    Cancel closes it;
#  - with "Auto-Detect" chosen (the transfer candidates, none of them NMEA,
#    the MLR one remembered), the test's status says, whole and wrapped
#    inside the dialog, that the test does not try NMEA and how NMEA is
#    found (its reviewed picture);
#  - with the receiver silent, the test again: the search asks Digifly
#    (the program's log names each candidate it asks, the dialog's status
#    only until the next one) within 5.5 s, after MLR twice, Magellan and
#    Brauniger, each given up after its reads' time-outs; a logout
#    (SIGTERM) while it still searches, as it asks Digifly, ends the
#    program within 2 s with status 0, and no sanitizer reports the port
#    thread posting to the dialog freed under it.
# Usage: pathmira_prueba_gps_x11.sh <pathmira> <tests/data>
set -u
PROGRAMA=$1
DATOS=$2
AQUI=$(dirname "$0")
DORADAS=$DATOS/uiengine/pages
. "$AQUI/comun_x11.sh"
prepara 300
# A folder of its own: the program's log there is this test's.
programa_propio
LOG=$WORK/programa/kartovel_log.txt

socat pty,raw,echo=0,link="$WORK/gps" pty,raw,echo=0,link="$WORK/feed" 2>"$WORK/socat" &
PIDS="$PIDS $!"
espera "pty from socat" test -e "$WORK/gps" -a -e "$WORK/feed"
cat > "$KARTOVEL_REGISTRY" <<FIN
[HKLM\\SOFTWARE\\Kartovel\\Puertos]
"COM1"="$WORK/gps"
[HKLM\\SOFTWARE\\Kartovel\\Com]
"total_puertos"="1"
"config0"="1,0,4,4800,-1,-1,0,0"
"Last_Autodetect_Protocol"="1"
FIN
# The protocol chosen on the page: the name in COM1's record.
protocolo() { grep '^"config0"=' "$KARTOVEL_REGISTRY" | cut -d, -f9; }
_protocolo_es() { [ "$(protocolo)" = "$1" ] || { DETALLE="the record names '$(protocolo)'"; false; }; }

# Dark pixels of the dialog's status (under its progress bar) in the
# picture $1: a line of text has some hundred, the advice several lines.
oscuros() {
  convert "$WORK/$1" -crop 190x80+25+150 +repage -fx 'r<0.4 && g<0.4 && b<0.4' -format '%[fx:int(mean*w*h+0.5)]' info:
}
_consejo() { captura advice.png && [ "$(oscuros advice.png)" -ge 600 ]; }

arranca_xvfb
arranca
acepta main.png
alimenta "$DATOS/nmea/garmin-geko201.log" 0.05

# The status page, its "Settings": the communications page.
toca 14 304
espera_colores status.png "the receiver status page" $ESTADO
toca 120 298
espera_colores options.png "the options window" $OPCIONES

# The protocol list: whole above the tabs (the strip under the page is as
# it was), scrolled to its end by its bar's lower arrow; the last row.
toca 120 177
espera_colores list.png "the protocol list" $PROTOCOLOS
convert "$WORK/options.png" -crop 240x20+0+268 +repage "$WORK/tabs.png"
convert "$WORK/list.png" -crop 240x20+0+268 +repage "$WORK/tabs_list.png"
como tabs_list.png "$WORK/tabs.png" || falla "the list runs over the tabs ($DIF pixels differ)"
xdotool mousemove --window "$W" 195 160 click --repeat 20 --delay 60 1
espera_colores list_end.png "the protocol list at its end" $PROTOCOLOS $ABAJO
toca 60 160
espera "the last protocol chosen" _protocolo_es "Kenwood nmea"

_version_nmea() {
  captura version.png &&
    convert "$WORK/version.png" -crop 180x20+25+90 +repage "$WORK/version_line.png" &&
    convert "$DORADAS/x11_test_nmea.png" -crop 180x20+25+90 +repage "$WORK/version_gold.png" &&
    como version_line.png "$WORK/version_gold.png" 0
}

# NMEA again, and the test: the version read from the port.
toca 120 177
espera_colores list_2.png "the protocol list" $PROTOCOLOS
xdotool mousemove --window "$W" 195 54 click --repeat 20 --delay 60 1
espera_colores list_top.png "the protocol list at its top" $PROTOCOLOS $ARRIBA
toca 60 115
espera "NMEA chosen again" _protocolo_es "NMEA"
espera_colores nmea.png "the list closed" $OPCIONES
toca 160 217
# The dialog's second line reads the version: "Connecting to the device…"
# before it differs from the reviewed picture in fewer pixels than compara
# allows, so that line is awaited as it stands.
espera "the version read (see $WORK/version.png)" _version_nmea
compara x11_test_nmea.png
toca 172 245
espera_foto closed.png "$WORK/nmea.png" 768

# Auto-Detect, and the test: the status says whole why no NMEA is found.
toca 120 177
espera_colores list_3.png "the protocol list" $PROTOCOLOS
xdotool mousemove --window "$W" 195 54 click --repeat 20 --delay 60 1
espera_colores list_top_2.png "the protocol list at its top" $PROTOCOLOS $ARRIBA
toca 60 55
espera "Auto-Detect chosen" _protocolo_es "Auto-Detect"
espera_colores auto.png "the list closed" $OPCIONES
toca 160 217
espera "the advice in the status (see $WORK/advice.png)" _consejo
compara x11_test_auto.png

# The receiver silent, Cancel (the dialog says the search was cancelled:
# its Ok), and the test again: the search asks its candidates in turn,
# each for seconds on a silent port. The log's line of this test that
# names Digifly is watched for at short intervals, so that the logout
# comes early in that candidate's read (1 s).
kill "$F"
toca 172 245
compara x11_upload_cancelled.png
toca 48 65
espera_foto closed_auto.png "$WORK/auto.png" 768
DESDE=$(wc -c < "$LOG")
PRUEBA_MS=$(date +%s%3N)
toca 160 217
_digifly() { tail -c +"$((DESDE + 1))" "$LOG" | grep -aq 'Searching .*Digifly'; }
until _digifly; do
  [ "$(date +%s)" -lt "$LIMITE" ] || falla "no line naming Digifly in the log: $(tail -c +"$((DESDE + 1))" "$LOG")"
  sleep 0.05
done
# Each candidate gives up a silent port after its reads' time-outs (some
# 4.2 s to Digifly here); a read that woke just before its deadline read
# again, 2.5 times as long (6.7 to 7.7 s).
DIGIFLY_MS=$(( $(date +%s%3N) - PRUEBA_MS ))
[ "$DIGIFLY_MS" -le 5500 ] || falla "Digifly asked $DIGIFLY_MS ms into the test (at most 5500)"
# The logout: the end of the process within 2 s of the signal.
INICIO_MS=$(date +%s%3N)
kill -TERM "$P"
termina_en 2000 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok (Digifly asked $DIGIFLY_MS ms into the test, the end $FIN_MS ms after the logout)"
