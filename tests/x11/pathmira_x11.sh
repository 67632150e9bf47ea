#!/bin/sh
# The program under a real X server (Xvfb): it comes up at the agreement
# (its screenshot against the headless reference picture), a second start
# raises it and ends with 0, and Cancel from xdotool's keys ends it with
# exit status 255.
# Usage: pathmira_x11.sh <pathmira> <tests/data/uiengine/pages>
set -u
PROGRAMA=$1
DATOS=$2
AQUI=$(dirname "$0")
DORADAS=$DATOS
. "$AQUI/comun_x11.sh"
prepara 400
arranca_xvfb
arranca
[ "$(xdotool getwindowname "$W")" = "Wayrix" ] || falla "title: $(xdotool getwindowname "$W")"
compara license.png

# A second start while it runs: nothing made, exit 0.
segundo_arranque
N=$(xdotool search --classname '^VANTOQUIVETMAINW$' 2>/dev/null | wc -l)
[ "$N" -eq 1 ] || falla "$N windows of the program"

# Cancel: the focus goes to Ok, then to Cancel, which Return presses.
xdotool key --window "$W" Down Down Return
espera_fin 100 255
echo "ok (agreement: $DIF pixels differ)"
