#!/bin/sh
# Another program feeds two named stations (Sur at 27 S 153 E, Norte at 65 N
# 25 E) through the external-control library, one fix a second each: the
# naming request (a GGAM point), then an RMC and a GGA sentence, sending the
# whole sequence again when a request is answered 7 (control_estaciones.py).
# Meanwhile the user opens Tracks, "Track list" over the main page (under a
# real X server, Xvfb), keeps it open some 8 s and cancels it. Then the
# session ends (SIGTERM) and the stations' day files are read:
#  - while the list covers the main page, every request is answered 7 (the
#    main page serves them, and it is not on top);
#  - every naming request answered 0 is in its station's file once, at its
#    time; none answered 7 while the list was open is;
#  - every fix fed is in its station's file (the client sent it again);
#  - no point of one station is in the other's file.
# Usage: pathmira_control_pagina_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control pagina 420 400 "$@"
DORADAS=$DATOS/uiengine/pages
mkdir "$WORK/tracks"
# Every point of a new time is kept in a station's track.
cat > "$KARTOVEL_REGISTRY" <<FIN
[HKLM\\SOFTWARE\\Kartovel\\Directorios]
"Vuelos"="$WORK/tracks"
[HKLM\\SOFTWARE\\Kartovel\\Tracks]
"Default_Track_Format"="2"
[HKLM\\SOFTWARE\\Kartovel\\TiempoReal]
"Intervalo_Grabacion"="0"
FIN
arranca_xvfb
arranca
xdotool key --window "$W" Return
espera "main page answering external control" _saluda_control
espera_principal vacio.png

python3 "$AQUI/control_estaciones.py" alimenta "$CLIENTE" "$WORK" > "$WORK/feeder" 2>&1 &
ALIMENTADOR=$!
PIDS="$PIDS $ALIMENTADOR"
ahora() { date +%s%3N; }
# At least $2 naming requests of each station sent from $1 [ms since
# 1970] on answered $3 (any: -1).
_respondidas() {
  N=$(python3 "$AQUI/control_estaciones.py" cuenta "$WORK" "$1" "$3") &&
    [ "${N% *}" -ge "$2" ] && [ "${N#* }" -ge "$2" ] || { DETALLE="${N:-?} answered $3"; false; }
}
espera "three fixes of each station fed" _respondidas 0 3 0

# Tracks, "Track list": the list's title as in the reviewed picture (which
# shows no track; this one, the stations'), its green Cancel.
muestra_barra barra.png
# (the Tracks menu with tracks open: the icons of "Open track", "Track
# list", "Close all tracks")
toca 84 292
espera_colores tracks.png "the Tracks menu" 84,215=#AC9539 86,236=#397DAC 84,268=#41A939
toca 115 237
convert "$DORADAS/x11_track_list.png" -crop 240x22+0+0 +repage "$WORK/titulo_doc.png"
_lista() {
  captura lista.png && en_colores lista.png 80,300=#00FF00 160,300=#00FF00 &&
    convert "$WORK/lista.png" -crop 240x22+0+0 +repage "$WORK/titulo.png" && como titulo.png "$WORK/titulo_doc.png" 20
}
espera "the Track list (see $WORK/lista.png)" _lista
ABIERTA=$(ahora)
# Open 8 s, and until a naming request of each station sent over it has
# been answered.
_ocho() { [ $(( $(ahora) - ABIERTA )) -ge 8000 ]; }
espera "8 s of the Track list" _ocho
espera "naming requests answered over the Track list" _respondidas "$ABIERTA" 1 -1
captura lista_abierta.png
CERRADA=$(ahora)
toca 80 295
espera_colores barra2.png "the main page again" $BARRA
espera "three fixes of each station fed after the Track list" _respondidas "$CERRADA" 3 0
touch "$WORK/parar"
wait "$ALIMENTADOR" || falla "the feeder: $(cat "$WORK/feeder")"
kill -0 "$P" 2>/dev/null || falla "the program ended"
kill -TERM "$P"
espera_fin 150 0
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
python3 "$AQUI/control_estaciones.py" comprueba "$WORK" "$WORK/tracks" "$ABIERTA" "$CERRADA" > "$WORK/comprueba" 2>&1 ||
  falla "the day files against the requests:
$(cat "$WORK/comprueba")"
cat "$WORK/comprueba"
echo "ok (the Track list open $((CERRADA - ABIERTA)) ms)"
