#!/bin/sh
# An IGC flight record opened as a new user does, through the tracks
# chooser (command 701): the path typed into the chooser's name box and
# Return. The record is a real one (a Skytraxx 2.0 flight of 4886 fixes,
# tests/data/igc, with no task to draw beside it), read into the document
# and drawn, fitted to the empty view. The same flight as GPSBabel reads it (converted by
# GPSBabel to GPX) is then opened the same way in a second start: the two
# tracks cover the same pixels of the map, whatever their colours. A third
# start opens the flight as a text track made elsewhere (by a script from
# GPSBabel's reading), with a "VOID" line, which the format reads as an
# empty line, halfway through its points: the whole flight is drawn, as
# the IGC's.
# In a fourth start a recorder's file with its G record and NUL bytes
# before its third fix (a card's unwritten block) is named on the command line and
# saved under another name from the track list (command 702): a right
# click on its row, "Save track", the name typed into the chooser; the
# copy is the file byte for byte, every fix and the G record. A fifth
# start saves the same way a file of our own whose middle fix has neither
# altitude (the own mark after its B record names both fields): the copy's
# mark still names both.
# In the first start the user saves the record from the track's pop-up
# ("Pop-up on next tap", a tap on the track, "Save track"): under a name
# in a folder that does not exist, then as a drawing (.dxf), whose format
# saves no track; each says why in a message box and makes no file. The
# third time the chooser offers the track's own name again, as the first
# time, and Return saves the record there: GPSBabel reads as many fixes
# from it as from the original.
# Usage: pathmira_igc_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control igc 500 300 "$@"
IGC="$WORK/vuelo de abril.igc"
cp "$DATOS/igc/20211015.igc" "$IGC"
gpsbabel -t -i igc -f "$IGC" -x nuketypes,waypoints,routes -o gpx -F "$WORK/gpsbabel.gpx" || falla "gpsbabel"

# The map area of the screenshot $1 into area.png, then the shell test $2.
_area() { captura "$1" && convert "$WORK/$1" -crop 240x200+0+28 +repage "$WORK/area.png" && eval "$2"; }
espera_area() { espera "$3 (see $WORK/$1)" _area "$1" "$2"; }
# What is drawn on the white map area, the scale bar (black) left out:
# "<width> <height>" of its bounding box.
dibujado() {
  convert "$WORK/area.png" -fuzz 30% -fill white -opaque black -fuzz 12% -trim -format '%w %h' info: 2>/dev/null
}
VACIO='[ "$(dibujado)" = "1 1" ]'
# A track fitted to the view: most of its width or of its height drawn.
AJUSTADO='[ "$(dibujado | cut -d" " -f1)" -ge 150 ] || [ "$(dibujado | cut -d" " -f2)" -ge 150 ]'
# No progress dialog (light grey over most of the window) in the picture
# $1: a loaded machine shows the one of the file's reading long enough to
# be taken for the fitted track.
_sin_dialogo() {
  [ "$(cuenta_color "$1" '#EEEEF6' 2)" -lt "$(identify -format '%[fx:w*h/2]' "$WORK/$1")" ]
}
# The main page in the picture $1: its tool bar's zoom button (dark blue)
# at the top left, where the chooser and the loading page are light.
_principal() {
  [ "$(convert "$WORK/$1" -format '%[fx:p{12,12}.r < 0.2 && p{12,12}.b < 0.4]' info:)" = 1 ]
}
# The fitted track on the main page, settled, in the picture $1: a check
# that passed on a picture taken on the way (the chooser, a loading page
# that then stays still) is made again on the settled picture.
espera_ajustado() {
  until
    espera_area "$1" "$AJUSTADO"' && _sin_dialogo "$1" && _principal "$1"' "the track shown fitted"
    espera_quieta "$1"
    _area "$1" "$AJUSTADO"' && _sin_dialogo "$1" && _principal "$1"'
  do :; done
}
# The map area $1 as a mask: what is drawn (any colour) black on white.
mascara() {
  convert "$WORK/$1" -crop 240x200+0+28 +repage -fuzz 30% -fill white -opaque black -fuzz 12% -fill white \
    -opaque white -fill black +opaque white "$WORK/$2"
}
# The track's pop-up ("Pop-up on next tap", a tap on the track drawn in the
# picture $1), then its "Save track": the chooser, in guardar_$1.
guardar_track() {
  toca 226 12
  espera_colores "rejilla_$1" "the menu grid" $REJILLA
  toca 196 62
  espera_colores "vista_$1" "the View list" $VISTA_REJILLA
  toca 83 220
  espera_principal "$1"
  set -- "$1" $(en_traza "$1")
  [ -n "${3:-}" ] || falla "no track drawn in $WORK/$1"
  toca "$2" "$3"
  # (its white, and the icon of "Save track")
  espera_colores "popup_$1" "the track's pop-up" 225,120=#FFFFFF 215,250=#FFFFFF 146,191=#39A95A
  toca 185 191
  espera_colores "guardar_$1" "the save chooser" $SELECTOR
}
# The name $2 typed over the name the chooser guardar_$1 offers, Return:
# a message box that says why, its Ok, the main page again.
guardar_falla() {
  toca 120 97
  xdotool key --window "$W" End
  xdotool key --window "$W" --repeat 40 BackSpace
  xdotool type --window "$W" --delay 20 "$2"
  xdotool key --window "$W" Return
  # (the box's title bar and grey ground across the middle of the map)
  espera_colores "caja_$1" "a message box" 10,120=#003C8B 200,120=#003C8B 60,165=#EEEEEE 180,170=#EEEEEE
  [ "$(oscuros "caja_$1" 170x30+50+135)" -ge 100 ] || falla "no message in $WORK/caja_$1"
  xdotool key --window "$W" Return
  espera_principal "tras_$1"
}
# The chooser's name box in the picture $1, as name_$1.
caja_nombre() { convert "$WORK/$1" -crop 135x16+60+90 +repage "$WORK/name_$1"; }
guarda_como() {
  IGC_ANTES=$(stat -c %Y.%N "$IGC")
  FIJOS=$(gpsbabel -i igc -f "$IGC" -o csv -F - | wc -l)
  guardar_track uno.png
  guardar_falla uno.png "$WORK/no_existe/otro.igc"
  guardar_track dos.png
  guardar_falla dos.png "$WORK/dibujo.dxf"
  guardar_track tres.png
  caja_nombre guardar_uno.png
  caja_nombre guardar_tres.png
  como name_guardar_tres.png "$WORK/name_guardar_uno.png" 0 ||
    falla "the chooser offers another name than the track's own (see $WORK/guardar_tres.png)"
  xdotool key --window "$W" Return
  espera_principal guardado.png
  _reescrito() { [ "$(stat -c %Y.%N "$IGC")" != "$IGC_ANTES" ]; }
  espera "the record saved again ($IGC)" _reescrito
  [ ! -e "$WORK/no_existe" ] && [ ! -e "$WORK/dibujo.dxf" ] || falla "a failed save made a file"
  [ "$(gpsbabel -i igc -f "$IGC" -o csv -F - | wc -l)" -eq "$FIJOS" ] ||
    falla "GPSBabel reads another number of fixes than $FIJOS from the saved record"
}

# Opens $1 through the tracks chooser in a fresh start; the fitted picture
# is $2; the shell command $3, when given, runs then. The program is then
# closed.
abre() {
  rm -rf "$XDG_RUNTIME_DIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
  arranca
  acepta main.png
  espera_area vacio.png "$VACIO" "an empty view"
  abre_con_selector "$1"
  espera_ajustado "$2"
  ${3:-}
  pide_cierre
  xdotool key --window "$W" Down Return
  espera_fin 150 0
  ! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
}

arranca_xvfb
abre "$IGC" igc.png guarda_como
abre "$WORK/gpsbabel.gpx" gpx.png
mascara igc.png igc_mascara.png
mascara gpx.png gpx_mascara.png
difieren "$WORK/igc_mascara.png" "$WORK/gpx_mascara.png"
[ "$DIF" -le 40 ] 2>/dev/null || falla "the IGC's track and GPSBabel's reading of it differ in $DIF pixels (see $WORK)"

# The text track: the G and U header records, then one T line per point
# (latitude and longitude with ten decimals and the degree sign, byte 0xBA;
# date, time, altitude), the VOID line after the first half.
python3 - "$WORK/gpsbabel.gpx" "$WORK/vuelo.trk" <<'FIN' || falla "no text track"
import sys, xml.etree.ElementTree as ET
ns = {"g": "http://www.topografix.com/GPX/1/0"}
# GPSBabel gives the flight twice (pressure and GNSS altitudes): the first.
pts = ET.parse(sys.argv[1]).getroot().find("g:trk", ns).findall(".//g:trkpt", ns)
meses = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split()
lineas = [b"G  WGS 84", b"U  1"]
for k, p in enumerate(pts):
    if k == len(pts) // 2:
        lineas.append(b"VOID")
    lat, lon = float(p.get("lat")), float(p.get("lon"))
    t = p.find("g:time", ns).text  # 2021-04-17T08:39:20Z
    fecha = "%s-%s-%s %s" % (t[8:10], meses[int(t[5:7]) - 1], t[2:4], t[11:19])
    alt = float(p.find("g:ele", ns).text)
    lineas.append(b"T  A %.10f\xba%s %.10f\xba%s %s s %.2f" % (
        abs(lat), b"N" if lat >= 0 else b"S", abs(lon), b"E" if lon >= 0 else b"W", fecha.encode(), alt))
if len(pts) < 100:
    sys.exit("too few points: %d" % len(pts))
open(sys.argv[2], "wb").write(b"\r\n".join(lineas) + b"\r\n")
FIN
abre "$WORK/vuelo.trk" trk.png
mascara trk.png trk_mascara.png
difieren "$WORK/igc_mascara.png" "$WORK/trk_mascara.png"
[ "$DIF" -le 40 ] 2>/dev/null || falla "the IGC's track and the text track of it differ in $DIF pixels (see $WORK)"

printf 'AXXXABC Logger\r\nHFDTE071024\r\nB1000004123100N00210200EA0010000200\r\nB1000014123200N00210300EA0010100201\r\n' \
  > "$WORK/registrador.igc"
head -c 512 /dev/zero >> "$WORK/registrador.igc"
printf 'B1000024123300N00210400EA0010200202\r\nB1000034123400N00210500EA0010300203\r\nG7F3A90C2E1D5B4A8\r\n' \
  >> "$WORK/registrador.igc"
# Starts with the file $1, saves it from the track list under the name $2
# (COPIA: the file written) and closes the program.
guarda_desde_lista() {
  rm -rf "$XDG_RUNTIME_DIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
  arranca "$1"
  acepta main.png
  espera "main page answering external control" _saluda_control
  timeout "$(resto)" "$CLIENTE" init exec 702 > "$WORK/exec702" 2>&1 &
  PIDS="$PIDS $!"
  # The list's one row (its name in bold), then its pop-up's "Save track"
  # over the empty list.
  espera "the track list's row (see $WORK/lista.png)" _fila
  xdotool mousemove --window "$W" 100 45 click 3
  espera "the row's pop-up (see $WORK/menu.png)" _menu
  toca 80 175
  nombra_en_selector "$2"
  espera "the copy saved" _copia "$2"
  COPIA=$WORK/$(ls "$WORK" | grep -i "^$2\\.igc$")
  pide_cierre
  xdotool key --window "$W" Down Return
  espera_fin 150 0
  ! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
}
_fila() { captura lista.png && [ "$(oscuros lista.png 100x12+40+33)" -gt 30 ]; }
_menu() { captura menu.png && [ "$(oscuros menu.png 100x12+60+169)" -gt 20 ]; }
# The chooser's save writes through a temporary file and renames it.
_copia() { [ "$(ls "$WORK" | grep -ci "^$1\\.igc$")" = 1 ]; }

guarda_desde_lista "$WORK/registrador.igc" copia
cmp "$WORK/registrador.igc" "$COPIA" ||
  falla "the copy is not the file: $(grep -ac '^B' "$COPIA") B records, $(grep -ac '^G' "$COPIA") G (see $WORK)"

SIN_ALTURA=B1000014123100N00210200EA0000000000
printf 'AXXX001\r\nHFDTE071024\r\nB1000004123100N00210200EA0100002000\r\n%s\r\nLXQK     NOALT:PG\r\n' "$SIN_ALTURA" \
  > "$WORK/propio.igc"
printf 'B1000024123100N00210200EA0120002400\r\n' >> "$WORK/propio.igc"
guarda_desde_lista "$WORK/propio.igc" copia_propia
MARCA=$(tr -d '\r' < "$COPIA" | grep -a -A1 "^$SIN_ALTURA" | tail -1)
[ "$MARCA" = "LXQK     NOALT:PG" ] || falla "the fix without an altitude is marked '$MARCA' in the copy (see $WORK)"
echo "ok"
