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
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
prepara 0
arranca_xvfb

"$DEMO" KtPruebaX11 "Kartovel X11" > "$WORK/log" 2>&1 &
PIDS="$PIDS $!"
espera_linea "^size 240 320 landscape 0"
espera_ventana '^KtPruebaX11$'
xprop -id "$W" WM_CLASS | grep -q '"KtPruebaX11"' || falla "class: $(xprop -id "$W" WM_CLASS)"
[ "$(xdotool getwindowname "$W")" = "Kartovel X11" ] || falla "title: $(xdotool getwindowname "$W")"

# Pen and keys, once the page is drawn: its background (red 32, green 96,
# blue 160) in the middle of the window.
_fondo() {
  captura page.png &&
    [ "$(convert "$WORK/page.png" -format '%[fx:abs(p{120,160}.r-32/255)+abs(p{120,160}.g-96/255)+abs(p{120,160}.b-160/255)<0.1]' info: 2>/dev/null)" = 1 ]
}
espera "page on the window" _fondo
toca 30 40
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
arriba() {
  ARRIBA=$(xwininfo -root -children | grep -E '^ +0x' | head -1)
  echo "$ARRIBA" | grep -qi "$1" || { DETALLE="on top: $ARRIBA"; false; }
}
xmessage -geometry +0+0 "over the window" &
PIDS="$PIDS $!"
espera "xmessage on top" arriba xmessage
"$DEMO" KtPruebaX11 "Kartovel X11" > "$WORK/second" 2>&1
[ $? -eq 3 ] || falla "the second process: $(cat "$WORK/second")"
espera_linea "^msg 17698 15 3$"
espera "raised window" arriba "Kartovel X11"

# Two processes started at once make one window: once one has given way
# and the other's window is up, there is no second window.
"$DEMO" KtPruebaDoble "Doble" > "$WORK/d1" 2>&1 &
P1=$!
"$DEMO" KtPruebaDoble "Doble" > "$WORK/d2" 2>&1 &
P2=$!
PIDS="$PIDS $P1 $P2"
_decididos() { cat "$WORK/d1" "$WORK/d2" | grep -q "^second$" && ventana_de '^KtPruebaDoble$'; }
espera "process giving way" _decididos
N=$(xdotool search --classname '^KtPruebaDoble$' 2>/dev/null | wc -l)
[ "$N" -eq 1 ] || falla "$N windows of one class"

# The gallery on the screen equals its headless picture within a small
# tolerance (pixels differing by more than 10 %, at most 1 % of them).
"$DEMO" KtGaleria "Gallery" "$DATOS/gallery.xml" > "$WORK/g" 2>&1 &
PIDS="$PIDS $!"
espera_linea "^gallery$" "$WORK/g"
espera_ventana '^KtGaleria$'
espera_foto gallery.png "$DATOS/gallery_f1.png" 768
echo "ok (gallery: $DIF pixels differ)"
