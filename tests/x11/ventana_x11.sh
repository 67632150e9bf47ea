#!/bin/sh
# The main window under a real X server (Xvfb, no window manager): its class
# and title, pen and keys from xdotool with their coordinates and codes, a
# resize to landscape, a second process that finds the class, posts 17698
# and raises the window over an xmessage, and two processes started at once
# making one window; the widget gallery's screenshot against its headless
# picture.
# Usage: ventana_x11.sh <kt_ventana_demo> <tests/data/uiengine>
set -u
DEMO=$1
DATOS=$2
WORK=$(mktemp -d)
DISPLAY_NUM=$(( 90 + $$ % 800 ))
export DISPLAY=:$DISPLAY_NUM
export XDG_RUNTIME_DIR=$WORK/run
export KARTOVEL_BACKEND=sdl KARTOVEL_SCREEN=240x320 KARTOVEL_DPI=96
mkdir -m 700 "$XDG_RUNTIME_DIR"
PIDS=""
fin() {
  for p in $PIDS; do kill "$p" 2>/dev/null; done
  rm -rf "$WORK"
}
trap fin EXIT
falla() { echo "FAIL: $*"; echo "--- log"; cat "$WORK/log" 2>/dev/null; exit 1; }
# Waits up to 10 s for a line matching $1 in the log.
espera_linea() {
  i=0
  while ! grep -q "$1" "$WORK/log" 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 100 ] && falla "no line '$1'"
    sleep 0.1
  done
}

Xvfb "$DISPLAY" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
PIDS="$PIDS $!"
i=0
until xdpyinfo >/dev/null 2>&1 || xwininfo -root >/dev/null 2>&1; do
  i=$((i + 1)); [ $i -gt 100 ] && falla "Xvfb did not start"; sleep 0.1
done

"$DEMO" KtPruebaX11 "Kartovel X11" > "$WORK/log" 2>&1 &
PIDS="$PIDS $!"
espera_linea "^size 240 320 landscape 0"
i=0
until W=$(xdotool search --classname '^KtPruebaX11$' 2>/dev/null | head -1) && [ -n "$W" ]; do
  i=$((i + 1)); [ $i -gt 100 ] && falla "no window of the class"; sleep 0.1
done
xprop -id "$W" WM_CLASS | grep -q '"KtPruebaX11"' || falla "class: $(xprop -id "$W" WM_CLASS)"
[ "$(xdotool getwindowname "$W")" = "Kartovel X11" ] || falla "title: $(xdotool getwindowname "$W")"

# Pen and keys.
sleep 0.3
xdotool mousemove --window "$W" 30 40 click 1
espera_linea "^down 30 40$"
espera_linea "^up 30 40$"
xdotool key --window "$W" Left
espera_linea "^key 37$"
xdotool key --window "$W" a
espera_linea "^key 65$"

# Turned to landscape.
xdotool windowsize "$W" 320 240
espera_linea "^size 320 240 landscape 1"

# A second process under an xmessage: it finds the class, posts 17698 and
# raises the window, which ends on top: first among the root's children
# (xwininfo lists them from the top of the stack down).
xmessage -geometry +0+0 "over the window" &
PIDS="$PIDS $!"
i=0
until xdotool search --class Xmessage >/dev/null 2>&1; do
  i=$((i + 1)); [ $i -gt 100 ] && falla "no xmessage"; sleep 0.1
done
sleep 0.3
ARRIBA=$(xwininfo -root -children | grep -E '^ +0x' | head -1)
echo "$ARRIBA" | grep -qi xmessage || falla "the xmessage is not on top: $ARRIBA"
"$DEMO" KtPruebaX11 "Kartovel X11" > "$WORK/second" 2>&1
[ $? -eq 3 ] || falla "the second process: $(cat "$WORK/second")"
espera_linea "^msg 17698 15 3$"
sleep 0.5
ARRIBA=$(xwininfo -root -children | grep -E '^ +0x' | head -1)
echo "$ARRIBA" | grep -q "Kartovel X11" || falla "the window was not raised: $ARRIBA"

# Two processes started at once make one window.
"$DEMO" KtPruebaDoble "Doble" > "$WORK/d1" 2>&1 &
P1=$!
"$DEMO" KtPruebaDoble "Doble" > "$WORK/d2" 2>&1 &
P2=$!
PIDS="$PIDS $P1 $P2"
# (A loaded machine starts them slowly: wait for both to have decided.)
i=0
until cat "$WORK/d1" "$WORK/d2" | grep -q "^second$" &&
      [ "$(xdotool search --classname '^KtPruebaDoble$' 2>/dev/null | wc -l)" -ge 1 ]; do
  i=$((i + 1)); [ $i -gt 600 ] && falla "no process gave way"; sleep 0.1
done
sleep 0.5
N=$(xdotool search --classname '^KtPruebaDoble$' 2>/dev/null | wc -l)
[ "$N" -eq 1 ] || falla "$N windows of one class"

# The gallery on the screen equals its headless picture within a small
# tolerance (pixels differing by more than 10 %, at most 1 % of them).
"$DEMO" KtGaleria "Gallery" "$DATOS/gallery.xml" > "$WORK/g" 2>&1 &
PIDS="$PIDS $!"
i=0
until grep -q "^gallery$" "$WORK/g" 2>/dev/null && G=$(xdotool search --classname '^KtGaleria$' 2>/dev/null | head -1) && [ -n "$G" ]; do
  i=$((i + 1)); [ $i -gt 100 ] && falla "no gallery: $(cat "$WORK/g")"; sleep 0.1
done
sleep 0.5
import -window "$G" "png24:$WORK/gallery.png" || falla "no screenshot"
DIF=$(compare -metric AE -fuzz 10% "$WORK/gallery.png" "$DATOS/gallery_f1.png" null: 2>&1)
[ "${DIF%%.*}" -le 768 ] 2>/dev/null || { cp "$WORK/gallery.png" /tmp/gallery_x11.png; falla "the gallery differs in $DIF pixels (see /tmp/gallery_x11.png)"; }
echo "ok (gallery: $DIF pixels differ)"
