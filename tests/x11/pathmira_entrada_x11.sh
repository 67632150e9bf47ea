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
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control entrada 600 240 "$@"

cierra() { python3 "$AQUI/cierra_ventana.py" "$W" || falla "no close request"; }
# External control answers (the main page is up).
_responde() { [ "$(timeout "$(resto)" "$CLIENTE" init 2>/dev/null)" = 0 ]; }
# The voluntary context switches of the program's main thread.
despertares() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$P/task/$P/status"; }

arranca_xvfb
arranca
cierra
espera_fin 100 255

arranca
xdotool key --window "$W" Return
espera "main page after Return on the agreement" _responde
espera_principal main.png

# Idle.
ANTES=$(despertares)
sleep 10
DESPUES=$(despertares)
[ $((DESPUES - ANTES)) -lt 50 ] || falla "$((DESPUES - ANTES)) wake-ups in 10 s idle"

# The close box over the menu grid.
toca 226 12
espera_colores menu.png "the menu grid" $REJILLA
cierra
espera_foto pregunta.png "$PAGINAS/x11_exit.png" 768
como pregunta.png "$WORK/main.png" 768 && falla "no question after the close box"
xdotool key --window "$W" Down Return
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
# Quiet: no sound library's complaints; the stored fonts end with their last number.
! grep -q '^ALSA' "$WORK/log" || falla "ALSA lines in the output"
grep -q '^"Fuente"="\\"Arial\\"11 0 0 0 0 0"$' "$KARTOVEL_REGISTRY" || falla "stored font: $(grep Fuente "$KARTOVEL_REGISTRY")"
echo "ok ($((DESPUES - ANTES)) wake-ups in 10 s idle)"
