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
WORK=$(mktemp -d)
DISPLAY_NUM=$(( 90 + ($$ + 300) % 800 ))
export DISPLAY=:$DISPLAY_NUM
export XDG_RUNTIME_DIR=$WORK/run HOME=$WORK/home KARTOVEL_REGISTRY=$WORK/registry
export KARTOVEL_BACKEND=sdl KARTOVEL_SCREEN=240x320 KARTOVEL_DPI=96 ASAN_OPTIONS=detect_leaks=0
mkdir -m 700 "$XDG_RUNTIME_DIR"
mkdir "$HOME"
PIDS=""
fin() {
  for p in $PIDS; do kill "$p" 2>/dev/null; done
  [ -n "${KARTOVEL_KEEP:-}" ] || rm -rf "$WORK"
}
trap fin EXIT
falla() { echo "FAIL: $*"; echo "--- log"; tail -40 "$WORK/log" 2>/dev/null; exit 1; }
foto() { timeout 20 import -window "$W" "png24:$WORK/$1" || falla "no screenshot $1"; }
# A screenshot of the window against a reviewed one (KARTOVEL_REGENERA_DORADAS
# writes the reviewed one).
compara() {
  foto "$1"
  if [ -n "${KARTOVEL_REGENERA_DORADAS:-}" ]; then cp "$WORK/$1" "$DATOS/uiengine/pages/$1"; fi
  DIF=$(compare -metric AE -fuzz 10% "$WORK/$1" "$DATOS/uiengine/pages/$1" null: 2>&1)
  [ "${DIF%%.*}" -le 768 ] 2>/dev/null || { cp "$WORK/$1" "/tmp/$1"; falla "$1 differs in $DIF pixels (see /tmp/$1)"; }
}
toca() {
  xdotool mousemove --window "$W" "$1" "$2" click 1
  sleep "${3:-1}"
}
# Green minus red over a strip of the last screenshot: the signal bars.
verde() { convert "$WORK/$1" -crop 216x30+12+215 -format '%[fx:mean.g-mean.r]' info: 2>/dev/null; }

# COM1: one end of a pty pair; the test writes into the other.
socat pty,raw,echo=0,link="$WORK/gps" pty,raw,echo=0,link="$WORK/feed" 2>"$WORK/socat" &
PIDS="$PIDS $!"
i=0
until [ -e "$WORK/gps" ] && [ -e "$WORK/feed" ]; do
  i=$((i + 1)); [ $i -gt 100 ] && falla "socat made no pty"; sleep 0.1
done
cat > "$KARTOVEL_REGISTRY" <<EOF
[HKLM\\SOFTWARE\\Kartovel\\Puertos]
"COM1"="$WORK/gps"
[HKLM\\SOFTWARE\\Kartovel\\Com]
"total_puertos"="1"
"config0"="1,0,4,4800,-1,-1,0,0"
"ActivateMovingMap_at_Start"="1"
EOF

Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
PIDS="$PIDS $!"
i=0
until xwininfo -root >/dev/null 2>&1; do
  i=$((i + 1)); [ $i -gt 100 ] && falla "Xvfb did not start"; sleep 0.1
done

"$PROGRAMA" > "$WORK/log" 2>&1 &
P=$!
PIDS="$PIDS $P"
sleep 3
i=0
until W=$(xdotool search --onlyvisible --classname '^VANTOQUIVETMAINW$' 2>/dev/null | head -1) && [ -n "$W" ]; do
  i=$((i + 1)); [ $i -gt 300 ] && falla "no window of the program"; sleep 0.1
done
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
i=0
while kill -0 "$P" 2>/dev/null; do
  i=$((i + 1)); [ $i -gt 150 ] && falla "the program did not end"; sleep 0.1
done
wait "$P"
R=$?
[ "$R" -eq 0 ] || falla "exit status $R"
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok (signal bars: green minus red $ANTES before, $DESPUES after)"
