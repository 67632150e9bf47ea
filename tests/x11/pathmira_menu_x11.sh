#!/bin/sh
# The menu and receiver status pages of the program under a real X server
# (Xvfb), with a settings store of its own whose port COM1 is one end of a
# socat pty pair and the moving map started with the program:
#  - the main page's menu button opens the command grid (its reviewed
#    screenshot); the "GPS" heading opens its sub-list (reviewed too); the
#    close tile goes back to the top list; the "MOVING MAP" heading opens
#    its longer list (reviewed: its labels wrapped inside their tiles),
#    scrolled to its last row (reviewed), whose close tile goes back to the
#    top list; the list again, and Escape goes back too; the top list's
#    close tile goes to the main page;
#  - the satellite button opens the receiver status page; the GSV groups of
#    a shared NMEA log, paced into the other end of the pair, fill its
#    signal bars;
#  - its Close button goes back to the main page; the "MOVING MAP" list
#    once more, and the window's close box there closes the menu and asks
#    whether to leave; confirmed, the program ends with 0.
# Usage: pathmira_menu_x11.sh <pathmira> <tests/data>
set -u
PROGRAMA=$1
DATOS=$2
AQUI=$(dirname "$0")
DORADAS=$DATOS/uiengine/pages
. "$AQUI/comun_x11.sh"
prepara 300
# Green minus red over a part ($2, 216x30+12+215: the signal bars) of the
# picture $1.
verde() { convert "$WORK/$1" -crop "${2:-216x30+12+215}" -format '%[fx:mean.g-mean.r]' info: 2>/dev/null; }
mayor() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
_barras() {
  captura sky_after.png && DESPUES=$(verde sky_after.png) && mayor "$DESPUES" "$ANTES + 0.05" ||
    { DETALLE="green minus red $ANTES before, ${DESPUES:-?} now; see $WORK/sky_after.png"; false; }
}
# The status page's Close button (green) has gone.
_sin_estado() { captura closed.png && ! mayor "$(verde closed.png 60x16+170+290)" 0.3; }

puerto_gps
arranca_xvfb
arranca
acepta main.png

# The menu grid, the "GPS" sub-list (the commands the view hides are left
# out), its close tile back to the top list, and that one's to the main page.
toca 226 12
compara x11_menu.png
toca 116 62
compara x11_menu_sublist.png
toca 156 62
espera_foto top.png "$WORK/x11_menu.png"
# The "MOVING MAP" list, then scrolled down by its bar's arrow to the end:
# its last row answers (the close tile), as Escape does.
toca 40 62
compara x11_menu_movingmap.png
xdotool mousemove --window "$W" 231 312 click --repeat 40 --delay 40 1
compara x11_menu_movingmap_end.png
toca 150 285
espera_foto top_2.png "$WORK/x11_menu.png"
toca 40 62
espera_foto movingmap_2.png "$DORADAS/x11_menu_movingmap.png" 768
xdotool key --window "$W" Escape
espera_foto top_3.png "$WORK/x11_menu.png"
toca 154 137
espera_foto back.png "$WORK/main.png"

# The receiver status page, then the log's sentences paced into the port.
toca 14 304
espera_colores sky_before.png "the receiver status page" $ESTADO
ANTES=$(verde sky_before.png)
DESPUES=""
alimenta "$DATOS/nmea/nokia-ld-4w.log"
espera "signal bars" _barras
# Close, then the program's close box, confirmed.
toca 196 298
espera "main page after the status page" _sin_estado
toca 226 12
espera_foto menu_2.png "$WORK/x11_menu.png"
# (its tiles' states now follow the receiver's data: the list is known by
# its scroll bar, right of its tiles, where the top list has none)
toca 40 62
espera_colores movingmap_3.png "the Moving map list" 231,28=#182039 231,150=#414862 231,312=#182039 14,88=#183862
pide_cierre
xdotool key --window "$W" Down Return
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok (signal bars: green minus red $ANTES before, $DESPUES after)"
