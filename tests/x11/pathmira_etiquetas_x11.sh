#!/bin/sh
# Labels in the program's picture under a real X server (Xvfb): a map of
# one sand colour is opened on the command line, then a GPX waypoint at its
# centre through external control. The waypoint's name is drawn beside its
# symbol, anti-aliased: the label's pixels hold blends of its ink and the
# ground (many colours between them), where one-bit text would hold only
# the two.
# Usage: pathmira_etiquetas_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control etiquetas 500 240 "$@"
arranca_xvfb

# The map: sand (238, 232, 213) over 41.0..41.1 N, 2.0..2.1 E.
convert -size 256x256 'xc:#EEE8D5' -type TrueColor "BMP3:$WORK/campo.bmp" || falla "no map image"
python3 "$AQUI/mapa_ozi.py" "$WORK/campo.map" campo 41.1 41.0 2.0 2.1 || falla "no map"
cat > "$WORK/cabana.gpx" <<'GPX'
<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="41.05" lon="2.05"><name>Summit Hut</name></wpt>
</gpx>
GPX

arranca "$WORK/campo.map"
acepta
# The map area: 240 x 240 below the tool bar.
_area() { captura "$1" && convert "$WORK/$1" -crop 240x240+0+26 +repage "$WORK/area.png"; }
arena() { cuenta_color area.png "rgb(238,232,213)"; }
_mapa() { _area mapa.png && [ "$(arena)" -gt 40000 ]; }
espera "sand map shown (see $WORK/mapa.png)" _mapa
R=$(timeout "$(resto)" "$CLIENTE" init abre "$WORK/cabana.gpx" 2>&1)
# The label: right of the waypoint's symbol at the centre, where the sand
# was alone before.
etiqueta() { convert "$WORK/area.png" -crop 100x26+134+120 +repage "$WORK/etiqueta.png"; }
# Pixels of the label's box: ink (farthest from the sand), between ink and
# sand (more than 15 % of the way from each), in "INK MID" form.
cuenta() {
  convert "$WORK/etiqueta.png" txt:- | python3 -c '
import re, sys
px = [tuple(map(int, m.groups())) for m in re.finditer(r"\((\d+),(\d+),(\d+)", sys.stdin.read())]
arena = (238, 232, 213)
d = lambda a, b: sum((x - y) ** 2 for x, y in zip(a, b)) ** 0.5
tinta = max(px, key=lambda p: d(p, arena))
lejos = d(tinta, arena)
print(sum(d(p, tinta) < 0.15 * lejos for p in px), sum(min(d(p, tinta), d(p, arena)) > 0.15 * lejos for p in px))'
}
# The whole name drawn: its ten letters' ink (some 75 pixels).
_etiqueta() { _area waypoint.png && etiqueta && set -- $(cuenta) && [ "$1" -gt 60 ]; }
espera "label shown (open: $R; see $WORK/waypoint.png)" _etiqueta
set -- $(cuenta)
TINTA=$1 MEDIOS=$2
# Anti-aliased: besides the ink and the sand, pixels of colours between them.
[ "$MEDIOS" -gt 20 ] || falla "label not anti-aliased: $TINTA ink and $MEDIOS blended pixels (see $WORK/etiqueta.png)"
kill "$P" 2>/dev/null
wait "$P" 2>/dev/null
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok (label: $TINTA ink pixels, $MEDIOS blended with the ground)"
