#!/bin/sh
# A track's graph window in the program under a real X server (Xvfb): a
# GPX track with altitudes (a Garmin eTrex's) named on the command line,
# "Colorear" (section "Campos") on the vertical speed (field 10), the
# agreement accepted; the map's context-menu request (command 143, sent
# through external control as no default list holds it), a tap on the
# track's line, and the graph item of the track's menu. The window's
# picture holds the curve in the climb-rate ramp's colours and the y title
# written upright in the left margin (taller than wide).
# Usage: pathmira_grafica_ventana_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control grafica 500 400 "$@"
GPX=$DATOS/gpx/around-visnjan-with-car.gpx

# Width and height of the dark pixels in the graph's left margin, where
# the y title is written.
titulo_y() {
  convert "$WORK/$1" -crop 10x100+31+100 +repage -threshold 50% -negate -trim -format '%w %h' info: 2>/dev/null
}
# The graph window over the map: the ramp's colours on its curve, the y
# title written in the left margin.
_grafica() {
  captura "$1" && [ "$(de_rampa "$1")" -gt 30 ] && set -- $(titulo_y "$1") && [ "${2:-0}" -gt 10 ]
}

cat > "$KARTOVEL_REGISTRY" <<FIN
[HKLM\\SOFTWARE\\Kartovel\\Campos]
"Colorear"="10"
FIN
arranca_xvfb
arranca "$GPX"
acepta main.png
espera_traza main.png
R=$(timeout "$(resto)" "$CLIENTE" init exec 143 2>&1)
[ "$R" = "$(printf '0\n0')" ] || falla "the context-menu request through external control: $R"
PUNTO=$(en_traza main.png)
[ -n "$PUNTO" ] || falla "no track on the map (see $WORK/main.png)"
toca $PUNTO
# The track's menu in the bottom-right corner (the icons of "Properties",
# "Close the track" and "Graph"): its graph item below the separator.
espera_colores menu.png "the track's menu" 140,112=#39AD7B 140,134=#9CAD39 143,223=#B43C5A
toca 140 218
espera "graph window with the ramp's colours and its y title (see $WORK/grafica.png)" _grafica grafica.png
RAMPA=$(de_rampa grafica.png)
set -- $(titulo_y grafica.png)
[ "${2:-0}" -gt 30 ] && [ "${2:-0}" -gt $((3 * ${1:-99})) ] ||
  falla "the y title not upright: ${1:-?}x${2:-?} pixels (see $WORK/grafica.png)"
# Its close box, then the program closed.
toca 201 84
espera_foto cerrada.png "$WORK/main.png" 500
pide_cierre
xdotool key --window "$W" Down Return
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok (ramp pixels: $RAMPA; y title ${1}x${2})"
