#!/bin/sh
# The program's input and idle behaviour under a real X server (Xvfb):
#  - the close box while the agreement is shown declines it (exit 255);
#  - Return accepts the agreement (the main page then answers external
#    control);
#  - idle on the main page, its user-interface thread sleeps: fewer than 50
#    wake-ups in 10 s (counted by the kernel's voluntary context switches);
#  - the close box while the menu grid is shown closes the grid and asks
#    whether to end the program; Down and Return end it with 0;
#  - nothing of the sound library in the output, and the stored font
#    settings hold no stray byte.
# Usage: pathmira_entrada_x11.sh <pathmira> <control client> <tests/data>
set -u
PROGRAMA=$1
CLIENTE=$2
DATOS=$3
AQUI=$(dirname "$0")
DORADAS=$DATOS/uiengine/pages
. "$AQUI/comun_x11.sh"
prepara 600
export KARTOVEL_IPC_ETIQUETA=entrada$$

# Screenshots until one matches (or, with "no", differs from) a picture;
# at most 30 s.
espera_foto() {
  i=0
  while :; do
    foto ahora.png
    D=$(compare -metric AE -fuzz 10% "$WORK/ahora.png" "$1" null: 2>&1)
    if [ "${2:-}" = no ]; then [ "${D%%.*}" -gt 768 ] 2>/dev/null && return; else [ "${D%%.*}" -le 768 ] 2>/dev/null && return; fi
    i=$((i + 1)); [ $i -gt 60 ] && falla "the window did not become $1 ($D pixels differ)"
    sleep 0.5
  done
}
cierra() { python3 "$AQUI/cierra_ventana.py" "$W" || falla "no close request"; }
# The voluntary context switches of the program's main thread.
despertares() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$P/task/$P/status"; }

arranca_xvfb
arranca
espera_foto "$DORADAS/license.png"
cierra
espera_fin 100 255

arranca
espera_foto "$DORADAS/license.png"
xdotool key --window "$W" Return
i=0
until [ "$(timeout 20 "$CLIENTE" init 2>/dev/null)" = 0 ]; do
  i=$((i + 1)); [ $i -gt 20 ] && falla "Return did not accept the agreement"
done
foto main.png

# Idle.
sleep 2
ANTES=$(despertares)
sleep 10
DESPUES=$(despertares)
[ $((DESPUES - ANTES)) -lt 50 ] || falla "$((DESPUES - ANTES)) wake-ups in 10 s idle"

# The close box over the menu grid.
xdotool mousemove --window "$W" 226 12 click 1
espera_foto "$WORK/main.png" no
foto menu.png
cierra
espera_foto "$WORK/menu.png" no
foto pregunta.png
compare -metric AE -fuzz 10% "$WORK/pregunta.png" "$WORK/main.png" null: >/dev/null 2>&1 &&
  falla "no question after the close box"
xdotool key --window "$W" Down Return
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
# Quiet: no sound library's complaints; the stored fonts end with their last number.
! grep -q '^ALSA' "$WORK/log" || falla "ALSA lines in the output"
grep -q '^"Fuente"="\\"Arial\\"11 0 0 0 0 0"$' "$KARTOVEL_REGISTRY" || falla "stored font: $(grep Fuente "$KARTOVEL_REGISTRY")"
echo "ok ($((DESPUES - ANTES)) wake-ups in 10 s idle)"
