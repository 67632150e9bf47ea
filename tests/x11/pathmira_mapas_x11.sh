#!/bin/sh
# Maps opened in the program under a real X server (Xvfb), each start with
# a settings store of its own, and no pan or other input on the map:
#  - a tiled web map (.wgom) served by a loopback tile server shows its
#    tile once it is downloaded;
#  - a Web Map Service map (.vwms) served by MapServer's CGI program on
#    loopback shows its picture (GetMap requests in the server's log), the
#    cells at its east and south edges cut there, not squeezed (reviewed
#    picture);
#  - a map named by a path that no longer holds it (through external
#    control) loads from the map index's folder, and the frames of the indexed maps are drawn, hidden
#    by command 329 through external control and drawn again by it; the
#    maps manager shows the map's folder with '/'.
# Usage: pathmira_mapas_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control mapas 300 400 "$@"
arranca_xvfb

# The program with a store and a file to open, past its agreement (P, W).
abre() {
  rm -rf "$XDG_RUNTIME_DIR" && mkdir -m 700 "$XDG_RUNTIME_DIR"
  arranca "$@"
  acepta
}
cierra() {
  kill "$P" 2>/dev/null
  wait "$P" 2>/dev/null
  ! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
}
# Waits until the shell test $2 holds for the map area (240 x 240 below
# the tool bar) of the screenshot $1; $3 tells what is missing.
_area() { captura "$1" && convert "$WORK/$1" -crop 240x240+0+26 +repage "$WORK/area.png" && eval "$2"; }
espera_area() { espera "$3 (see $WORK/$1)" _area "$1" "$2"; }
# The number of distinct colours, and of pixels of colour $1 (r,g,b; 16-bit
# screen colours differ by a few steps), in the map area.
colores() { convert "$WORK/area.png" -format %k info:; }
pixeles() { cuenta_color area.png "rgb($1)"; }
# A loopback server whose port it writes to $WORK/$1.
_puerto() { [ -s "$WORK/$1" ]; }
espera_puerto() { espera "server port in $1" _puerto "$1"; cat "$WORK/$1"; }

# --- a tiled web map --------------------------------------------------------------------------
mkdir -p "$WORK/teselas"
python3 "$AQUI/servidor_teselas.py" "$WORK/puerto_teselas" "$WORK/teselas.log" &
PIDS="$PIDS $!"
PT=$(espera_puerto puerto_teselas) && [ -n "$PT" ] || falla "no tile server"
printf '[HKLM\\SOFTWARE\\Kartovel\\Skelmor]\n"Template_Server"="http://127.0.0.1:%s"\n' "$PT" > "$KARTOVEL_REGISTRY"
sed "s/@PUERTO@/$PT/g" "$DATOS/webmaps/mundo.wgom" > "$WORK/teselas/mundo.wgom"
abre "$WORK/teselas/mundo.wgom"
# Tile (0, 0) at zoom 3 (the whole 2048-pixel image in one 256-pixel zone)
# is dark blue: red 16, green 20, blue 128.
espera_area teselas.png '[ "$(pixeles 16,20,128)" -gt 20000 ]' "tile shown"
grep -q '^/mt?x=0&y=0&zoom=3$' "$WORK/teselas.log" || falla "no tile request: $(cat "$WORK/teselas.log")"
cierra

# --- a Web Map Service --------------------------------------------------------------------------
mkdir -p "$WORK/www/cgi-bin" "$WORK/wms"
ln -s /usr/lib/cgi-bin/mapserv "$WORK/www/cgi-bin/mapserv"
cp "$DATOS/wms/rejilla.map" "$DATOS/wms/rejilla.tif" "$WORK/wms/"
printf 'CONFIG\n  ENV\n    MS_MAP_PATTERN "."\n  END\nEND\n' > "$WORK/ms.conf"
python3 "$AQUI/../plugins/servidor_wms.py" "$WORK/www" "$WORK/ms.conf" "$WORK/puerto_wms" "$WORK/wms.log" &
PIDS="$PIDS $!"
PW=$(espera_puerto puerto_wms) && [ -n "$PW" ] || falla "no WMS server"
rm -f "$KARTOVEL_REGISTRY"
sed "s/@PUERTO@/$PW/g; s|@MAPFILE@|$WORK/wms/rejilla.map|g" "$DATOS/webmaps/rejilla.vwms" > "$WORK/wms/rejilla.vwms"
abre "$WORK/wms/rejilla.vwms"
# MapServer's picture of the grid: gradients and squares, hundreds of
# colours where the loading picture has a few.
espera_area wms.png '[ "$(colores)" -gt 200 ]' "WMS picture shown"
# The whole map: the checkerboard's squares keep their size up to the
# map's east and south edges.
DORADAS=$DATOS/uiengine/pages
compara x11_wms_240x320.png
grep -q '^200 /cgi-bin/mapserv?.*REQUEST=GetMap&width=256&height=256&LAYERS=rejilla' "$WORK/wms.log" ||
  falla "no GetMap: $(cat "$WORK/wms.log")"
cierra

# --- the map index: a stale path, and the frames ------------------------------------------------
# Two OziExplorer maps in the indexed folder: "campo" (sand, 41.0..41.1 N,
# 2.0..2.1 E) and "lago" (blue, a smaller area inside it).
mkdir -p "$WORK/indice"
mapa_ozi campo '#EEE8D5' 41.1 41.0 2.0 2.1
mapa_ozi lago '#3070C0' 41.07 41.03 2.03 2.07
INDICE=$(printf '%s' "$WORK/indice" | sed 's|/|\\\\|g')
printf '[HKLM\\SOFTWARE\\Kartovel\\Directorios]\n"Maps2"="%s"\n' "$INDICE" > "$KARTOVEL_REGISTRY"
abre
# Once the start-up scan has indexed the folder (its time is stored), the
# map is opened by a path that no longer holds it, as external control or
# the recent files would.
espera_linea '"LastTime_Scan_forMaps"="[0-9]*-[A-Z]*-20[1-9]' "$KARTOVEL_REGISTRY"
R=$(timeout "$(resto)" "$CLIENTE" init abre "$WORK/antes/campo.map" 2>&1)
# The sand of "campo" from the indexed folder, and the frame of "lago"
# (grey 80, 80, 80) over it.
espera_area indice.png '[ "$(pixeles 238,232,213)" -gt 10000 ] && [ "$(pixeles 80,80,80)" -gt 100 ]' \
  "map and frames shown (open: $R)"
MARCOS=$(pixeles 80,80,80)
R=$(timeout "$(resto)" "$CLIENTE" init exec 329 2>&1)
espera_area sin_marcos.png '[ "$(pixeles 80,80,80)" -lt 10 ]' "frames hidden by command 329 ($R)"
R=$(timeout "$(resto)" "$CLIENTE" init exec 329 2>&1)
espera_area con_marcos.png '[ "$(pixeles 80,80,80)" -eq "$MARCOS" ]' "frames drawn again by command 329 ($R)"
# The maps manager (command 342): the open map's row reads "campo.map",
# then its scale and its folder, "38, /tmp/...". The folder's first glyph
# (in the box 5x11+56+44) is a '/', as the screen shows paths.
# The slant of the glyph in the box $2 of the picture $1: "/" when its dark
# pixels lie further right in the upper half, else "\".
inclinacion() {
  convert "$WORK/$1" -crop "$2" +repage -colorspace Gray -depth 8 txt:- | awk -v h="${2#*x}" '
    NR > 1 { split($1, p, /[,:]/); v = $2; gsub(/[()]/, "", v)
             if (v + 0 < 200) { if (p[2] < h / 2) { a += p[1]; na++ } else { b += p[1]; nb++ } } }
    END { if (na && nb) print (a / na > b / nb ? "/" : "\\") }'
}
# The list's page: its dark blue title bar over a pale blue page (the map
# is sand under a pale tool bar).
_lista() {
  captura lista.png && [ "$(convert "$WORK/lista.png" -format \
    '%[fx:p{200,8}.r < 0.15 && p{200,8}.b > 0.3 && p{120,200}.b > p{120,200}.r]' info:)" = 1 ] &&
    [ -n "$(inclinacion lista.png 5x11+56+44)" ]
}
R=$(timeout "$(resto)" "$CLIENTE" init exec 342 2>&1)
espera "the maps manager's row (see $WORK/lista.png, exec 342: $R)" _lista
[ "$(inclinacion lista.png 5x11+56+44)" = / ] || falla "the map's folder shown with '\\' (see $WORK/lista.png)"
cierra
echo "ok (frames: $MARCOS pixels)"
