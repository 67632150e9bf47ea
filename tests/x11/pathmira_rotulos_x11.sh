#!/bin/sh
# What a new user reads, under a real X server (Xvfb), in the window shape
# given (240x320 or 800x480), each against its reviewed picture:
#  - a KMZ file named on the command line: the message refusing it names
#    the file with "/" between its folders;
#  - the view button: the map with the menu bar; again: the data-field
#    strip, its unit line whole above the receiver panel;
#  - the menu bar's Moving map menu names the four centring modes; the
#    Help menu lists "Help", which hands VantoHelp.html beside the program
#    to the desktop's opener (a stand-in for xdg-open on the PATH);
#  - Options, "Options": each tab of the sheet in turn, by the strip's
#    right arrow and a tap on the first tab shown: the strip shows whole
#    tabs only; the Folders page shows the settings' folders with "/"
#    (reviewed picture), and the settings store keeps them with "\";
#  - a second start with an own IGC file whose signed part was changed:
#    the log line about it names the file with "/"; one SIGTERM right
#    then ends the program (status 0);
#  - a third start with the KMZ file: one SIGTERM while the message
#    refusing it is up ends the program (status 0).
# Usage: pathmira_rotulos_x11.sh <pathmira> <tests/data> <shape>
set -u
PROGRAMA=$1
DATOS=$2
FORMA=$3
AQUI=$(dirname "$0")
DORADAS=$DATOS/uiengine/pages
. "$AQUI/comun_x11.sh"
# A long walk: a deadline of its own.
KARTOVEL_X11_PLAZO=${KARTOVEL_X11_PLAZO:-420}
prepara 300
export KARTOVEL_SCREEN=$FORMA
programa_propio
LOG_PROGRAMA=$WORK/programa/kartovel_log.txt

# The KMZ file at a fixed path, so that the message's picture is always the
# same (one folder per window shape: the two tests may run side by side; a
# run that was killed may have left it).
KMZ_DIR=/tmp/kartovel-x11-kmz-$FORMA
rm -rf "$KMZ_DIR"
mkdir "$KMZ_DIR" || falla "no folder $KMZ_DIR"
trap 'rm -rf "$KMZ_DIR"; fin' EXIT
cp "$DATOS/kml/styles.kml" "$KMZ_DIR/sample.kmz"

# Fixed folders in the settings store (nothing is made there: the data
# folder exists, the map folder is only listed).
cat > "$KARTOVEL_REGISTRY" <<'FIN'
[HKLM\SOFTWARE\Kartovel\Directorios]
"Maps2"="\\nowhere\\maps"
"Vuelos"="\\var\\tmp"
"Vuelos_moving_map"="\\var\\tmp"
"Balizas"="\\var\\tmp"
"Rutas"="\\var\\tmp"
"Perfiles"="\\var\\tmp"
FIN

# The desktop's opener: writes what it was given.
mkdir "$WORK/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" > "%s/abierto.tmp" && mv "%s/abierto.tmp" "%s/abierto"\n' \
  "$WORK" "$WORK" "$WORK" > "$WORK/bin/xdg-open"
chmod +x "$WORK/bin/xdg-open"
export PATH="$WORK/bin:$PATH"

# The program with the file $1 up to its agreement page, which is
# accepted.
inicia() {
  if [ "$FORMA" = 240x320 ]; then arranca "$1"; else arranca_ancho "$1"; fi
  xdotool key --window "$W" Down Return
}

arranca_xvfb
# The view button, the one of a view without the receiver panel (at
# 800x480 those have their buttons at the window's right edge), the menu
# bar's entries; the main page (its receiver panel), the menu bar, the map
# alone and the data full screen; the Options menu (the icons of
# "Options", "Night vision", "Zoom to all"); the first tab shown in the
# options sheet's strip not chosen (darker).
if [ "$FORMA" = 240x320 ]; then
  VISTA="204 12"; VISTA_SIN="204 12"; MOVIL="36 309"; AYUDA="141 309"; OPCIONES="98 309"
  PRINC="$PRINCIPAL 3,300=#414862 5,225=#FFFFFF"
  SOLO=$VISTA_MAPA TODA=$VISTA_DATOS_TODA
  MENU_OPCIONES='86,219=#5238AC 86,267=#B43C4A 86,285=#AC3852'
  OTRA_PESTANYA='30,274=#D5D2D5 30,287=#D5D2D5'
else
  VISTA="664 12"; VISTA_SIN="761 12"; MOVIL="260 467"; AYUDA="364 467"; OPCIONES="321 467"
  PRINC="$PRINCIPAL_ANCHO 750,200=#D5DAEE 100,465=#FFFFFF"
  BARRA=$BARRA_ANCHO
  SOLO='750,200=#FFFFFF 5,437=#FFFFFF 5,30=#FFFFFF 100,465=#FFFFFF'
  TODA='5,30=#E6E6E6 5,180=#E6E6E6 750,200=#FFFFFF'
  MENU_OPCIONES='306,377=#5238AC 306,426=#B43C4A 306,443=#AC3852'
  OTRA_PESTANYA='310,354=#D5D2D5 310,367=#D5D2D5'
fi
inicia "$KMZ_DIR/sample.kmz"

# The KMZ refused, the file named with "/".
compara "x11_kmz_$FORMA.png"
xdotool key --window "$W" Return
# The main page, or (on a loaded machine the message may come over the
# agreement page) the agreement, which then is answered.
_acuerdo() {
  if [ "$FORMA" = 240x320 ]; then captura license.png && como license.png "$PAGINAS/license.png" 768; else _acuerdo_ancho; fi
}
_principal_o_acuerdo() { _foto_colores main.png $PRINC || _acuerdo; }
espera "the main page or the agreement (see $WORK/main.png)" _principal_o_acuerdo
if ! en_colores main.png $PRINC; then
  xdotool key --window "$W" Down Return
  espera_colores main.png "the main page" $PRINC
fi

# The map with the menu bar, then the data-field strip.
toca $VISTA
espera_colores bar.png "the menu bar" $BARRA
toca $VISTA
compara "x11_strip_$FORMA.png"
# The views go round (the map alone, the data fields full screen, the map
# with the receiver panel) to the menu bar again.
toca $VISTA
espera_colores vista_1.png "the map alone" $SOLO
toca $VISTA_SIN
espera_colores vista_2.png "the data full screen" $TODA
toca $VISTA_SIN
espera_colores vista_3.png "the main page" $PRINC
toca $VISTA
espera_foto vista_4.png "$WORK/bar.png" 768

# Moving map: the centring modes; Help: "Help", which opens the page.
toca $MOVIL
compara "x11_menubar_movingmap_$FORMA.png"
xdotool key --window "$W" Escape
espera_foto bar_3.png "$WORK/bar.png"
toca $AYUDA
compara "x11_menubar_help_$FORMA.png"
if [ "$FORMA" = 240x320 ]; then toca 160 289; else toca 384 447; fi
espera "the help page handed to the opener" test -s "$WORK/abierto"
[ "$(cat "$WORK/abierto")" = "$WORK/programa/VantoHelp.html" ] || falla "opened: $(cat "$WORK/abierto")"
espera_foto bar_4.png "$WORK/bar.png"

# Options, "Options": the sheet; each tab in turn.
toca $OPCIONES
espera_colores options_menu.png "the Options menu" $MENU_OPCIONES
if [ "$FORMA" = 240x320 ]; then
  toca 115 220
  FLECHA="203 281"; PRIMERA="45 281"; TIRA=186x22+27+270
else
  toca 338 378
  FLECHA="482 361"; PRIMERA="325 361"; TIRA=186x22+307+350
fi
compara_parte "x11_tabs_${FORMA}_0.png" "$TIRA"
# The strip's arrow: the next tab first in the strip, not chosen; a tap
# on it chooses it (the strip's reviewed picture).
for k in 1 2 3 4 5 6 7; do
  toca $FLECHA
  espera_colores "flecha_$k.png" "the strip moved on by a tab" $OTRA_PESTANYA
  toca $PRIMERA
  compara_parte "x11_tabs_${FORMA}_$k.png" "$TIRA"
  if [ "$k" = 5 ]; then compara "x11_folders_$FORMA.png"; fi
done
xdotool key --window "$W" Escape
espera_foto bar_5.png "$WORK/bar.png" 768
grep -q '^"Maps2"="\\\\nowhere\\\\maps"' "$KARTOVEL_REGISTRY" || falla "the store's map folder changed"

if [ "$FORMA" = 240x320 ]; then
  pide_cierre
else
  python3 "$AQUI/cierra_ventana.py" "$W" || falla "no close request"
  espera_colores exit.png "the question whether to leave" $SALIDA_ANCHO
fi
xdotool key --window "$W" Down Return
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"

# An own IGC file changed after it was signed: the log names it with "/".
sed 's/^B1000004123100N/B1000004123101N/' "$DATOS/igc/kartovel-track.igc" > "$WORK/changed.igc"
rm -rf "$XDG_RUNTIME_DIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
inicia "$WORK/changed.igc"
espera_linea "Detected modified Kartovel IGC file" "$LOG_PROGRAMA"
LINEA=$(grep "Detected modified Kartovel IGC file" "$LOG_PROGRAMA")
case $LINEA in
  *"$WORK/changed.igc"*) ;;
  *) falla "log line: $LINEA" ;;
esac
# One SIGTERM as the file is read under its loading page, or just after.
kill "$P"
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"

# SIGTERM while the message box refusing the KMZ file waits at the start.
rm -rf "$XDG_RUNTIME_DIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
inicia "$KMZ_DIR/sample.kmz"
compara "x11_kmz_$FORMA.png"
kill "$P"
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok"
