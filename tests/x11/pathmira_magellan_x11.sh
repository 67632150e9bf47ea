#!/bin/sh
# A user sends a route to a Magellan receiver, then a waypoint to an MLR
# receiver in NMEA mode, from the program under a real X server (Xvfb).
# COM1 is one end of a socat pty pair; at the other a small receiver
# answers the identity requests and keeps every byte the program sends.
# A GPX route of 12 points with long names, two of them unnamed and two
# named as earlier points go out ("collado 02" after "Collado 02", "Coll de
# Rius" before "Coll de Rius" with an accent), is opened through external
# control, "Send routes" (command 1006) asks the route number, which the
# user types, and the transfer dialog connects and sends the route. What
# reached the receiver: 12 waypoint sentences and numbered route
# sentences 1 to their total, each of NMEA 0183's 82 characters at most,
# naming every point, in order, by the name its waypoint sentence carried
# (a receiver drops a longer sentence, and a route naming a point it does
# not know); the unnamed points and the later of two named alike under
# the names a new route point gets ("R001"; an empty field, which a
# download skips, left unnamed points out of the route, and two points
# under one name are one waypoint to the receiver). The MLR part is below.
# Usage: pathmira_magellan_x11.sh <pathmira> <control client> <tests/data>
set -u
AQUI=$(dirname "$0")
. "$AQUI/comun_x11.sh"
inicia_control magellan 500 240 "$@"
par_pty
cat > "$KARTOVEL_REGISTRY" <<FIN
[HKLM\\SOFTWARE\\Kartovel\\Puertos]
"COM1"="$WORK/gps"
[HKLM\\SOFTWARE\\Kartovel\\Com]
"total_puertos"="1"
"config0"="1,0,0,4800,-1,-1,0,0,Magellan,0"
FIN
python3 - "$WORK/ruta.gpx" <<'PY'
import sys
with open(sys.argv[1], "w", encoding="utf-8") as f:
    f.write('<?xml version="1.0"?>\n<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">\n<rte><name>Pirineo</name>\n')
    for i in range(12):
        nombre = "%02d Refugi de la Restanca - Valle de Aran  Lleida" % (i + 1) if i % 4 == 0 else "Collado %02d" % (i + 1)
        # Point 6 without a name, point 10 with an empty one; points 4 and
        # 8 named as points 2 and 7 go out (upper case, plain letters).
        nombre = {5: None, 9: "<name></name>", 3: "<name>collado 02</name>", 6: "<name>Coll de Rius</name>",
                  7: "<name>Coll de Ri\u00fas</name>"}.get(i, "<name>%s</name>" % nombre)
        f.write('<rtept lat="%.4f" lon="%.4f">%s</rtept>\n' % (42.6 + i * 0.002, 0.8 + i * 0.002, nombre or ""))
    f.write('</rte>\n</gpx>\n')
PY
# The receiver: answers the identity requests of both drivers
# ("PMGNCMD,VERSION", the MLR's "PMLR,26") and keeps what it gets.
python3 - "$WORK/feed" "$WORK/recibido" <<'PY' &
import os, sys
def frase(cuerpo):
    x = 0
    for c in cuerpo.encode():
        x ^= c
    return ("$%s*%02X\r\n" % (cuerpo, x)).encode()
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
resto = b""
with open(sys.argv[2], "ab", buffering=0) as recibido:
    while True:
        datos = os.read(fd, 1024)
        if not datos:
            break
        recibido.write(datos)
        resto += datos
        while b"\n" in resto:
            linea, resto = resto.split(b"\n", 1)
            if linea.startswith(b"$PMGNCMD,VERSION"):
                os.write(fd, frase("PMGNVER,33,3.21,MERIDIAN"))
            elif linea.startswith(b"$PMLR,26,01,01"):
                os.write(fd, frase("PMLR,IDGPS,0,SP24XC,1,2"))
PY
PIDS="$PIDS $!"
arranca_xvfb
arranca
abre_por_control "$WORK/ruta.gpx"
# Send routes: the client waits for the command, which waits for the
# dialogs; it runs beside the test.
timeout "$(resto)" "$CLIENTE" init exec 1006 > "$WORK/exec" 2>&1 &
PIDS="$PIDS $!"
# The route number asked: the dialog's title bar over the page, its white
# entry box.
espera_colores numero.png "the route number asked" 60,40=#003C8B 150,40=#003C8B 100,104=#FFFFFF 100,62=#EEEEEE
xdotool type --window "$W" 3
toca 168 40
# The last route sentence sent: its number is the total.
_ultima_rte() {
  python3 - "$WORK/recibido" <<'PY'
import sys
rte = [l.split(b"*")[0].split(b",") for l in open(sys.argv[1], "rb").read().split(b"\r\n") if l.startswith(b"$PMGNRTE")]
sys.exit(0 if rte and rte[-1][1] == rte[-1][2] else 1)
PY
}
espera "the route's last sentence at the receiver" _ultima_rte
# The upload ended without an error: the dialog closed by itself, the map
# (white there) seen again where it was.
espera_colores fin.png "the transfer dialog closed" $PRINCIPAL 30,60=#FFFFFF 30,150=#FFFFFF
python3 - "$WORK/recibido" <<'PY' || falla "what the receiver got (see $WORK/recibido)"
import sys
lineas = [l for l in open(sys.argv[1], "rb").read().split(b"\r\n") if l]
def campos(l):
    cuerpo, cs = l[1:].split(b"*")
    x = 0
    for c in cuerpo:
        x ^= c
    assert "%02X" % x == cs.decode(), l
    return [c.decode() for c in cuerpo.split(b",")]
for l in lineas:
    assert len(l) + 2 <= 82, "%d characters: %s" % (len(l) + 2, l)
wpl = [campos(l)[7] for l in lineas if l.startswith(b"$PMGNWPL")]
rte = [campos(l) for l in lineas if l.startswith(b"$PMGNRTE")]
assert len(wpl) == 12, wpl
assert len(rte) > 1, rte
nombres = []
for i, r in enumerate(rte):
    assert r[1:5] == [str(len(rte)), str(i + 1), "c", "3"], r
    nombres += r[5:]
assert nombres == wpl, (nombres, wpl)
assert wpl[0] == "01 REFUGI DE LA RESTANCA - VALLE DE A", wpl[0]
assert wpl[1] == "COLLADO 02", wpl[1]
assert wpl[6] == "COLL DE RIUS", wpl[6]
# The unnamed points, and those named as an earlier point goes out: "R" and
# the numbers of the program's name counter, in the route's order (named
# alike, the receiver kept one waypoint for two places).
import re
for i in (3, 5, 7, 9):
    assert re.fullmatch(r"R\d{3,}", wpl[i]), (i, wpl)
assert int(wpl[3][1:]) < int(wpl[5][1:]) < int(wpl[7][1:]) < int(wpl[9][1:]) and len(set(wpl)) == 12, wpl
PY
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"

# Then an MLR receiver in NMEA mode: the program started again with that
# protocol, a waypoint with a 60-character comment sent with "Send
# waypoints" (command 1005) reaches it as one sentence of 82 characters,
# the comment cut to the room its name and symbol leave.
pide_cierre
sale_en 30000 0
sed -i 's|^"config0"=.*|"config0"="1,0,0,4800,-1,-1,0,0,MLR nmea mode,0"|' "$KARTOVEL_REGISTRY"
COMENTARIO="Lago glaciar al pie del pico; fuente a 200 m y refugio a 1 h"
cat > "$WORK/balizas.gpx" <<FIN
<?xml version="1.0"?>
<gpx version="1.1" creator="test" xmlns="http://www.topografix.com/GPX/1/1">
<wpt lat="42.6" lon="0.9"><ele>2010</ele><name>Estany</name><cmt>$COMENTARIO</cmt></wpt>
</gpx>
FIN
arranca
abre_por_control "$WORK/balizas.gpx"
timeout "$(resto)" "$CLIENTE" init exec 1005 > "$WORK/exec2" 2>&1 &
PIDS="$PIDS $!"
_wpl() { grep -q 'GPWPL' "$WORK/recibido"; }
espera "the waypoint at the receiver" _wpl
espera_colores fin2.png "the transfer dialog closed" $PRINCIPAL 30,60=#FFFFFF 30,150=#FFFFFF
python3 - "$WORK/recibido" "$COMENTARIO" <<'PY' || falla "what the MLR receiver got (see $WORK/recibido)"
import sys
wpl = [l for l in open(sys.argv[1], "rb").read().split(b"\r\n") if l.startswith(b"$GPWPL")]
assert len(wpl) == 1, wpl
assert len(wpl[0]) + 2 == 82, "%d characters: %s" % (len(wpl[0]) + 2, wpl[0])
campo = wpl[0].split(b"*")[0].split(b",")[5]
assert campo == b"ESTANY5" + sys.argv[2][:40].encode(), campo
PY
! grep -q 'ERROR: AddressSanitizer\|runtime error:' "$WORK/log" || falla "sanitizer report"
echo "ok"
