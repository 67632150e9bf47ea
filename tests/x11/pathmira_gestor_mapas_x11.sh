#!/bin/sh
# The map manager page under a real X server (Xvfb), over an indexed map
# folder of three OziExplorer maps: "lago" (blue), "bosque" (green) and
# "campo" (sand), listed in that order (by scale, then name). The page is
# opened through external control (command 342); while it is open, the
# files of "bosque" are removed, after its rows were taken:
#  - the removed map's load button answers that the map file is not found,
#    and opens no other map: past the message the three rows are there,
#    none of them loaded;
#  - the load button of "campo"'s row loads campo: the page lists the
#    maps at the view's place again, campo first with the unload button,
#    lago after it still to load, and once the page is closed the map
#    shows campo's sand and none of lago's blue;
#  - no sanitizer report.
# Usage: pathmira_gestor_mapas_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control gestor 300 300 "$@"
DORADAS=$DATOS/uiengine/pages
arranca_xvfb

mkdir -p "$WORK/indice"
mapa_ozi bosque '#2E8B57' 41.3 41.2 2.2 2.3
mapa_ozi campo '#EEE8D5' 41.1 41.0 2.0 2.1
mapa_ozi lago '#3070C0' 41.07 41.03 2.03 2.07
INDICE=$(printf '%s' "$WORK/indice" | sed 's|/|\\\\|g')
printf '[HKLM\\SOFTWARE\\Kartovel\\Directorios]\n"Maps2"="%s"\n' "$INDICE" > "$KARTOVEL_REGISTRY"
arranca
acepta

# The page: its title bar, its green Cancel, its grey ground below the
# rows, and the rows' load buttons (green, a white triangle).
FILA_LAGO=40 FILA_BOSQUE=82 FILA_CAMPO=124
CARGAR='212,40=#298552 212,82=#298552 212,124=#298552'
GESTOR="30,10=#183862 80,300=#00FF00 5,200=#EEEEF6 $CARGAR"
# The rows' names (their descriptions hold the work folder's path).
filas() {
  compara_parte x11_gestor_mapas_lago.png 70x14+38+33
  compara_parte x11_gestor_mapas_bosque.png 70x14+38+75
  compara_parte x11_gestor_mapas_campo.png 70x14+38+117
}
R=$(timeout "$(resto)" "$CLIENTE" init exec 342 2>&1)
espera_colores gestor.png "the map manager page (control: $R)" $GESTOR
filas

rm "$WORK/indice/bosque.map" "$WORK/indice/bosque.bmp"
toca 219 $FILA_BOSQUE
espera_caja no_encontrado.png
compara_parte x11_gestor_mapas_no_encontrado.png 200x20+0+25 40
xdotool key --window "$W" Return
espera_colores gestor_2.png "the page again, no map loaded" $GESTOR
filas

toca 219 $FILA_CAMPO
# The rows again, those of the maps at the view's place: campo first,
# loaded (its button the red unload one), then lago, still to load.
_cargado() { captura "$1" && en_colores "$1" 212,40=#BD3C31 212,82=#298552; }
espera "campo loaded (see $WORK/cargado.png)" _cargado cargado.png
compara_parte x11_gestor_mapas_campo.png 70x14+38+33
compara_parte x11_gestor_mapas_lago.png 70x14+38+75
toca 120 300
espera_principal principal.png
_campo() {
  captura "$1" && convert "$WORK/$1" -crop 240x240+0+26 +repage "$WORK/area.png" &&
    [ "$(cuenta_color area.png 'rgb(238,232,213)')" -gt 10000 ] && [ "$(cuenta_color area.png 'rgb(48,112,192)')" -lt 10 ]
}
espera "campo's sand and no lago on the map (see $WORK/campo.png)" _campo campo.png
kill "$P" 2>/dev/null
wait "$P" 2>/dev/null
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok"
