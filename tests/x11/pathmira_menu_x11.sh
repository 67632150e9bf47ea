#!/bin/sh
# The menu and receiver status pages of the program under a real X server
# (Xvfb), with a settings store of its own whose port COM1 is one end of a
# socat pty pair and the moving map started with the program:
#  - the main page's menu button opens the command grid (its reviewed
#    screenshot); the "GPS" heading opens its sub-list (reviewed too); the
#    close tile goes back to the top list, and again to the main page;
#  - the satellite button opens the receiver status page; the GSV groups of
#    a shared NMEA log, paced into the other end of the pair, fill its
#    signal bars within the page's one-second refresh.
# Usage: pathmira_menu_x11.sh <pathmira> <tests/data>
set -u
PROGRAMA=$1
DATOS=$2
AQUI=$(dirname "$0")
DORADAS=$DATOS/uiengine/pages
. "$AQUI/comun_x11.sh"
prepara 300
toca() {
  xdotool mousemove --window "$W" "$1" "$2" click 1
  sleep "${3:-1}"
}
# Green minus red over a strip of the last screenshot: the signal bars.
verde() { convert "$WORK/$1" -crop 216x30+12+215 -format '%[fx:mean.g-mean.r]' info: 2>/dev/null; }

puerto_gps
arranca_xvfb
arranca
sleep 1
xdotool key --window "$W" Down Return
sleep 3

# The menu grid, the "GPS" sub-list (the commands the view hides are left
# out), its close tile back to the top list, and that one's to the main page.
foto main.png
toca 226 12
compara x11_menu.png
toca 116 62
compara x11_menu_sublist.png
toca 116 137
foto top.png
compare -metric AE -fuzz 10% "$WORK/top.png" "$WORK/x11_menu.png" null: >/dev/null 2>&1 || falla "not back at the top list"
toca 116 137
foto back.png
compare -metric AE -fuzz 10% "$WORK/back.png" "$WORK/main.png" null: >/dev/null 2>&1 || falla "not back at the main page"

# The receiver status page, then the log's sentences paced into the port.
toca 14 304 2
foto sky_before.png
compare -metric AE -fuzz 10% "$WORK/sky_before.png" "$WORK/main.png" null: >/dev/null 2>&1 && falla "no status page"
( while IFS= read -r l; do printf '%s\r\n' "$l"; sleep 0.02; done < "$DATOS/nmea/nokia-ld-4w.log" ) > "$WORK/feed" &
PIDS="$PIDS $!"
sleep 4
foto sky_after.png
ANTES=$(verde sky_before.png)
DESPUES=$(verde sky_after.png)
python3 -c "import sys; sys.exit(0 if float('$DESPUES') > float('$ANTES') + 0.05 else 1)" ||
  { cp "$WORK/sky_after.png" /tmp/x11_sky.png; falla "no signal bars (green minus red $ANTES before, $DESPUES after; see /tmp/x11_sky.png)"; }
# Close, then the program's close box, confirmed.
toca 196 298
python3 "$AQUI/cierra_ventana.py" "$W" || falla "no close request"
sleep 1
xdotool key --window "$W" Down Return
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok (signal bars: green minus red $ANTES before, $DESPUES after)"
