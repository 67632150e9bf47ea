#!/bin/sh
# A track recorded from the positions another program feeds: a second
# process linked with libostrel.so (the C client) hands the running program
# (under a real X server, Xvfb) an NMEA RMC sentence a second and a GGA
# with its altitude, each of the moment it is sent, of a receiver standing
# still 20 s, then walking north. The recording's minute
# save writes the file while the sentences arrive, as it does for a
# receiver on a port: the test waits for the IGC file of the tracks folder
# to hold 20 fixes (the recording keeps a point every 2 s), and GPSBabel
# reads in it fed positions only, in the order they were fed.
# Then a station the other program reports (a GGAM point of "Ship" every
# second) is recorded into its file of today by its minute saves. The
# program ends and starts again the same day, and Ship's points come
# again: its track continues from its file, which after the next minute
# save holds the first session's points at its start and new ones after
# them. Before that first session ends (SIGTERM), the user removes the
# stop at the own recording's start and names its pilot through the
# track's menu: the IGC file is then the edited track, its header counting
# and boxing every B record.
# In that second session the client then feeds a named mobile ("Boat", a
# GGAM point a second) for some 25 s, and the session ends (SIGTERM, a
# logout): the program ends with 0, asking nothing, and Boat's day file
# holds fed positions only, in order, the last one fed last.
# Usage: pathmira_control_grabacion_x11.sh <pathmira> <control client>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control grabacion 500 420 "$@"
mkdir "$WORK/tracks"
cat > "$KARTOVEL_REGISTRY" <<FIN
[HKLM\\SOFTWARE\\Kartovel\\Directorios]
"Vuelos"="$WORK/tracks"
[HKLM\\SOFTWARE\\Kartovel\\Tracks]
"Default_Track_Format"="2"
FIN
arranca_xvfb
arranca
xdotool key --window "$W" Return
espera "main page answering external control" _saluda_control
espera_principal vacio.png

# The other program: a sentence a second until told to stop; each fed
# sentence into fed.nmea once the program acknowledged it.
python3 - "$CLIENTE" "$WORK" <<'FIN' > "$WORK/feeder" 2>&1 &
import datetime, functools, os, subprocess, sys, time
cliente, work = sys.argv[1], sys.argv[2]
for i in range(400):
    if os.path.exists(work + "/parar"):
        break
    t = datetime.datetime.now(datetime.timezone.utc)
    # Standing still 20 s, then 0.006 minutes (11 m) north a second: 21.6
    # knots. A GGA sentence gives each fix its altitude.
    minutos = 30 + 0.006 * max(0, i - 19)
    cuerpo = "GPRMC,%s,A,41%06.3f,N,00210.000,E,%s,0.0,%s,," % (
        t.strftime("%H%M%S.00"), minutos, "0.0" if i < 20 else "21.6", t.strftime("%d%m%y"))
    gga = "GPGGA,%s,41%06.3f,N,00210.000,E,1,07,1.0,120.0,M,0.0,M,," % (t.strftime("%H%M%S.00"), minutos)
    sentencia, altitud = ["$%s*%02X" % (c, functools.reduce(lambda x, c: x ^ ord(c), c, 0)) for c in (cuerpo, gga)]
    r = subprocess.run([cliente, "init", "nmea", sentencia + "\r\n"], capture_output=True, text=True, timeout=60)
    a = subprocess.run([cliente, "init", "nmea", altitud + "\r\n"], capture_output=True, text=True, timeout=60)
    if r.stdout.split() == ["0", "0"] and a.stdout.split() == ["0", "0"]:
        with open(work + "/fed.nmea", "a") as f:
            f.write(sentencia + "\n")
    time.sleep(max(0.0, 1.0 - (datetime.datetime.now(datetime.timezone.utc) - t).total_seconds()))
FIN
ALIMENTADOR=$!
PIDS="$PIDS $ALIMENTADOR"

igc() { ls "$WORK"/tracks/*.IGC 2>/dev/null | head -1; }
_b() { [ -n "$(igc)" ] && [ "$(grep -ac '^B' "$(igc)")" -ge "$1" ]; }
espera "an IGC file with 20 fixes (the minute save)" _b 20
touch "$WORK/parar"
foto grabado.png
# The B records against the fed sentences: GPSBabel's positions, each a
# fed one, in the order fed (to the file's thousandth of a minute).
python3 - "$WORK/fed.nmea" "$(igc)" <<'FIN' || falla "the IGC file does not hold the fed fixes"
import subprocess, sys
fed = []
for l in open(sys.argv[1]):
    c = l.split(",")
    fed.append(41 + float(c[3][2:]) / 60)
out = subprocess.run(["gpsbabel", "-t", "-i", "igc", "-f", sys.argv[2], "-o", "unicsv", "-F", "-"],
                     capture_output=True, text=True, check=True).stdout.splitlines()[1:]
leidos = [(float(l.split(",")[1]), float(l.split(",")[2])) for l in out if l.strip()]
print(len(fed), "fed,", len(leidos), "read by GPSBabel")
assert len(leidos) >= 20, leidos
j = 0
for lat, lon in leidos:
    assert abs(lon - 2.1666667) < 2e-5, lon
    while j < len(fed) and abs(fed[j] - lat) > 2e-5:
        j += 1
    assert j < len(fed), "latitude %f was not fed, or not in this order" % lat
    j += 1
FIN
kill -0 "$P" 2>/dev/null || falla "the program ended"
# The feeder's last sentence is answered before Boat's first: a sentence
# without a name goes to the mobile the last name gave.
wait "$ALIMENTADOR"
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"

# The "T" lines of Ship's file of today into $WORK/$1, their count into T.
estacion() {
  F=$(ls "$WORK"/tracks/TrackMovingMap-*Ship-*.trk 2>/dev/null | head -1)
  : > "$WORK/$1"
  [ -n "$F" ] && grep -a '^T ' "$F" > "$WORK/$1"
  T=$(wc -l < "$WORK/$1")
}
_estacion_guardada() { estacion primera.t && [ "$T" -ge 10 ] || { DETALLE="$T points"; false; }; }
_estacion_seguida() {
  estacion segunda.t && [ "$T" -gt "$T1" ] && head -n "$T1" "$WORK/segunda.t" | cmp -s - "$WORK/primera.t" ||
    { DETALLE="$T points, $T1 in the first session's file"; false; }
}
# Ship's points, a second apart from $1 on, 0.0001 degrees (11 m) north
# each (21 knots), until $WORK/$2 exists.
ship() {
  ( i=$1
    while [ ! -e "$WORK/$2" ] && [ $i -lt $(($1 + 200)) ]; do
      timeout 60 "$CLIENTE" init punto 2.2 "$(echo "41.6 + 0.0001 * $i" | bc)" 120 Ship note 0 0 > /dev/null 2>&1
      i=$((i + 1))
      sleep 1
    done ) &
  PIDS="$PIDS $!"
}
ship 0 parar1
espera "Ship's file of today with its first minute's points" _estacion_guardada
touch "$WORK/parar1"
T1=$T
echo "Ship's file in the first session: $T1 points"

# The user edits the own recording after its minute saves: the track's
# menu (external control's context-menu request, then a tap on the red
# recording track below the receiver's arrow), More, "Remove the stops at
# start and end" (its message box answered); then the menu's Properties,
# the pilot's row ("Id") edited by a double tap, typed, Ok.
_roja() {
  captura editada.png && ROJA=$(convert "$WORK/editada.png" -crop 240x50+0+225 +repage \
    -fx '(r > 0.7 && g < 0.3 && b < 0.3) ? 1 : 0' txt:- | awk -F'[,: ]+' '/#FFFFFF|white/ { print $1, $2 + 225; exit }') &&
    [ -n "$ROJA" ]
}
menu_track() {
  R=$(timeout "$(resto)" "$CLIENTE" init exec 143 2>&1)
  [ "$R" = "$(printf '0\n0')" ] || falla "the context-menu request through external control: $R"
  espera "the recording track on the map (see $WORK/editada.png)" _roja
  toca $ROJA
  espera_colores menu.png "the track's menu" 143,110=#39A973 143,130=#94A539 143,214=#A43852
}
menu_track
toca 165 308
espera_colores mas.png "the track's More menu" 39,240=#102041 39,300=#102041
toca 150 252
espera_caja paradas.png
toca 48 77
espera_principal sin_paradas.png
menu_track
toca 175 112
PROPIEDADES='5,5=#003C8B 120,8=#003C8B 229,80=#838183'
espera_colores propiedades.png "the track's properties" $PROPIEDADES
xdotool mousemove --window "$W" 175 95 click --repeat 2 --delay 80 1
espera_colores entrada.png "the pilot's input box" 5,40=#003C8B 15,105=#000000
xdotool type --window "$W" --delay 50 "Ada Edited"
xdotool key --window "$W" Return
_piloto() { _foto_colores piloto.png $PROPIEDADES && [ "$(oscuros piloto.png 100x12+126+89)" -gt 20 ]; }
espera "the pilot in the properties (see $WORK/piloto.png)" _piloto
toca 210 5
espera_principal editada.png

kill "$P"
wait "$P" 2>/dev/null
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
mv "$WORK/log" "$WORK/log1"
# That end saved the own recording whole, as the user edited it: the stop
# at its start gone, the pilot named, and its IGC header counts every B
# record and boxes them all (a header-only read, which the map index
# makes, takes the track's extent from it).
python3 - "$(igc)" <<'FIN' || falla "the IGC file is not the edited recording (see $(igc))"
import sys
lineas = open(sys.argv[1], "rb").read().decode("latin-1").splitlines()
b = [l for l in lineas if l.startswith("B")]
cuenta = [int(l.split(":")[1]) for l in lineas if l.startswith("LXQK POINTSCOUNT:")]
cajas = [[float(v) for v in l.split(":")[1].split(",")] for l in lineas if l.startswith("LXQK COORDBOX:")]
# B HHMMSS DDMMmmmN: degrees, then thousandths of a minute.
lat = [int(l[7:9]) + int(l[9:14]) / 60000.0 for l in b]
parados = sum(1 for l in b if l[7:15] == "4130000N")
print(len(b), "B records,", parados, "of the stop; header count", cuenta, "box", cajas)
assert "HFPLTPilot:Ada Edited" in lineas, [l for l in lineas if l.startswith("HFPLT")]
# The stop's 20 s gave some 10 points; the last stopped one stays.
assert 0 < parados <= 2, parados
assert cuenta == [len(b)], cuenta
assert len(cajas) == 1, cajas
x1, y1, x2, y2 = cajas[0]
assert abs(min(y1, y2) - min(lat)) < 2e-5 and abs(max(y1, y2) - max(lat)) < 2e-5, (min(lat), max(lat))
FIN
estacion primera.t
T1=$T

# The second session: Ship's points every second, further north.
arranca
xdotool key --window "$W" Return
espera "main page answering external control, again" _saluda_control
espera_principal vacio2.png
# The first session's last point was written at its end: a fix of the same
# second would complete that point (one point a second), so Ship's next
# points come once the clock has passed it.
ULTIMA=$(tail -n 1 "$WORK/primera.t" | awk '{print $6}')
_pasada() { [ "$(date +%H:%M:%S)" \> "$ULTIMA" ] || { DETALLE="last point at $ULTIMA"; false; }; }
espera "the clock past the first session's last point" _pasada
ship 200 parar2
espera "Ship's file holding the first session's points, then new ones" _estacion_seguida
touch "$WORK/parar2"
echo "Ship's file in the second session: $T points"
kill -0 "$P" 2>/dev/null || falla "the program ended"

# A named mobile fed some 25 s, then SIGTERM: its day file (the
# program's own text track, "T" lines with latitude and longitude first)
# holds fed positions only, in the order fed, the newest one last.
python3 - "$CLIENTE" "$WORK" <<'FIN' > "$WORK/feeder-boat" 2>&1 || falla "Boat was not fed: $(cat "$WORK/feeder-boat")"
import subprocess, sys, time
cliente, work = sys.argv[1], sys.argv[2]
for i in range(25):
    t = time.monotonic()
    lat = "%.6f" % (41.6 + 0.0001 * i)
    r = subprocess.run([cliente, "init", "punto", "2.3", lat, "120", "Boat", "note", "1.5", "3"],
                       capture_output=True, text=True, timeout=60)
    if r.stdout.split() == ["0", "0"]:
        with open(work + "/boat.fed", "a") as f:
            f.write(lat + "\n")
    time.sleep(max(0.0, 1.0 - (time.monotonic() - t)))
FIN
foto estacion.png
kill -TERM "$P"
espera_fin 150 0
BOAT=$(ls "$WORK"/tracks/TrackMovingMap-\ Boat-*.trk 2>/dev/null | head -1)
[ -n "$BOAT" ] || falla "no day file of Boat: $(ls "$WORK/tracks")"
python3 - "$WORK/boat.fed" "$BOAT" <<'FIN' || falla "Boat's day file does not hold what was fed"
import re, sys
fed = [float(l) for l in open(sys.argv[1])]
texto = open(sys.argv[2], "rb").read().decode("latin-1")
leidos = [(float(m.group(1)), float(m.group(2))) for m in
          (re.match(r"T\s+\S+\s+([0-9.]+)\xba?N\s+([0-9.]+)\xba?E", l) for l in texto.splitlines()) if m]
print(len(fed), "fed,", len(leidos), "in", sys.argv[2])
# The control library sends thousandths of a minute (1.7e-5 degrees).
j = 0
for lat, lon in leidos:
    assert abs(lon - 2.3) < 2e-5, lon
    while j < len(fed) and abs(fed[j] - lat) > 2e-5:
        j += 1
    assert j < len(fed), "latitude %f was not fed, or not in this order" % lat
    j += 1
assert len(fed) >= 20, fed
assert leidos and abs(leidos[-1][0] - fed[-1]) < 2e-5, "the last fed position %f is not last" % fed[-1]
# The recording keeps a point every 2 s.
assert len(leidos) >= len(fed) // 2, leidos
FIN
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok"
