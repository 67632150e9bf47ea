"""Two named stations fed through the external-control library, and what
their day files hold afterwards; used by pathmira_control_pagina_x11.sh.

  control_estaciones.py alimenta <client> <work>
      One client process (`<client> entrada`) feeds each station one fix a
      second: its naming request (E with a GGAM point, which the program
      stamps with its clock), then an RMC and a GGA sentence of the whole
      second the sequence began in. A request answered other than 0 ends
      the sequence, and the whole of it is sent again from the next whole
      second, until all three are answered 0. Each request goes into
      <work>/peticiones as a line of JSON: station, fix, request, the second
      its sentences carry, its start and end [s since 1970] and its code.
      The feed ends at the first fix after <work>/parar exists.
  control_estaciones.py cuenta <work> <from ms> <code>
      "N1 N2": per station, the naming requests sent from that time on and
      answered <code> (any code: -1).
  control_estaciones.py comprueba <work> <tracks> <open ms> <closed ms>
      The day files against the requests (the Track list open between
      those times).

A fix's point and its sentences' point are told apart by their positions:
the sentences 0.0002 degrees (0.012 minutes) east of the point; each fix
0.0005 degrees (0.03 minutes, 55 m) from the one before. The library sends
thousandths of a minute; the sentences carry ten-thousandths.
"""
import calendar
import glob
import json
import math
import os
import re
import subprocess
import sys
import time

# Each station's first position [degrees] and its step a fix in latitude.
ESTACIONES = {"Sur": (-27.2, 153.1, -0.0005), "Norte": (65.1, 25.1, 0.0005)}
ESTE_SENTENCIAS = 0.0002
TOLERANCIA = 0.00007


def posicion(estacion, fix, peticion):
    lat, lon, paso = ESTACIONES[estacion]
    return lat + paso * fix, lon + (0 if peticion == "E" else ESTE_SENTENCIAS)


def nmea(cuerpo):
    suma = 0
    for c in cuerpo:
        suma ^= ord(c)
    return "$%s*%02X" % (cuerpo, suma)


def grados_minutos(v, ancho):
    """ddmm.mmmm (ancho digits of degrees), to the nearest 0.0001 minute."""
    diez_milesimas = round(abs(v) * 600000)
    return "%0*d%07.4f" % (ancho, diez_milesimas // 600000, diez_milesimas % 600000 / 10000)


def sentencias(lat, lon, t):
    hms = time.strftime("%H%M%S.00", time.gmtime(t))
    fecha = time.strftime("%d%m%y", time.gmtime(t))
    ns, ew = ("S" if lat < 0 else "N"), ("W" if lon < 0 else "E")
    la, lo = grados_minutos(lat, 2), grados_minutos(lon, 3)
    rmc = nmea("GPRMC,%s,A,%s,%s,%s,%s,107.0,0.0,%s,," % (hms, la, ns, lo, ew, fecha))
    gga = nmea("GPGGA,%s,%s,%s,%s,%s,1,08,1.0,120.0,M,0.0,M,," % (hms, la, ns, lo, ew))
    return rmc, gga


def alimenta(cliente, work):
    proc = subprocess.Popen([cliente, "entrada"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)

    def pide(linea):
        proc.stdin.write(linea + "\n")
        proc.stdin.flush()
        return int(proc.stdout.readline().split("|")[0])

    if pide("init") != 0:
        sys.exit("no greeting")
    registro = open(work + "/peticiones", "a")
    fix = {e: 0 for e in ESTACIONES}
    proxima = {e: math.floor(time.time()) + 1 for e in ESTACIONES}
    pendiente = {e: False for e in ESTACIONES}
    limite = time.time() + 400
    while proxima and time.time() < limite:
        e = min(proxima, key=lambda k: proxima[k])
        if not pendiente[e] and os.path.exists(work + "/parar"):
            del proxima[e]
            continue
        time.sleep(max(0.0, proxima[e] - time.time()))
        momento = math.floor(time.time())
        lat, lon = posicion(e, fix[e], "E")
        rmc, gga = sentencias(*posicion(e, fix[e], "RMC"), momento)
        pendiente[e] = True
        for nombre, linea in (("E", "punto %.6f %.6f 120 %s note 0 0" % (lon, lat, e)),
                              ("RMC", "nmea " + rmc), ("GGA", "nmea " + gga)):
            t0 = time.time()
            codigo = pide(linea)
            t1 = time.time()
            registro.write(json.dumps({"st": e, "fix": fix[e], "req": nombre, "s": momento, "t0": t0, "t1": t1,
                                       "code": codigo}) + "\n")
            registro.flush()
            if codigo != 0:
                break
        else:
            pendiente[e] = False
            fix[e] += 1
        # The next sequence of this station (again, or its next fix) from
        # the next whole second: each sequence has a second of its own.
        proxima[e] = math.floor(time.time()) + 1
    proc.stdin.close()
    proc.wait()


def peticiones(work):
    return [json.loads(l) for l in open(work + "/peticiones")]


def cuenta(work, desde, codigo):
    n = {e: 0 for e in ESTACIONES}
    for p in peticiones(work):
        if p["req"] == "E" and codigo in (-1, p["code"]) and desde <= p["t0"] * 1000:
            n[p["st"]] += 1
    print(" ".join(str(n[e]) for e in ESTACIONES))


MESES = "JAN FEB MAR APR MAY JUN JUL AUG SEP OCT NOV DEC".split()


def puntos(fichero):
    """(latitude, longitude, second since 1970) of each T line of a day file."""
    texto = open(fichero, "rb").read().decode("latin-1")
    r = []
    for l in texto.splitlines():
        m = re.match(r"T\s+\S+\s+([0-9.]+)\xba?([NS])\s+([0-9.]+)\xba?([EW])\s+(\d+)-(\w+)-(\d+)\s+(\d+):(\d+):(\d+)",
                     l)
        if not m:
            continue
        lat = float(m.group(1)) * (-1 if m.group(2) == "S" else 1)
        lon = float(m.group(3)) * (-1 if m.group(4) == "W" else 1)
        t = (int(m.group(7)) + 2000, MESES.index(m.group(6).upper()) + 1, int(m.group(5)), int(m.group(8)),
             int(m.group(9)), int(m.group(10)))
        r.append((lat, lon, calendar.timegm(t + (0, 0, 0))))
    return r


def hora(t):
    return time.strftime("%H:%M:%S", time.gmtime(t))


def comprueba(work, tracks, abierta, cerrada):
    lista = peticiones(work)
    fallos = []
    ficheros = {}
    for e, (lat0, lon0, _) in ESTACIONES.items():
        f = glob.glob("%s/TrackMovingMap-*%s-*.trk" % (tracks, e))
        if len(f) != 1:
            sys.exit("day files of %s: %s (in %s)" % (e, f, os.listdir(tracks)))
        ficheros[e] = puntos(f[0])
        print("%s: %d points in %s" % (e, len(ficheros[e]), f[0]))
        # No point of the other station: each stays within 1 degree of its start.
        for lat, lon, t in ficheros[e]:
            if abs(lat - lat0) > 1 or abs(lon - lon0) > 1:
                fallos.append("%s's file holds a point at %.5f %.5f (%s)" % (e, lat, lon, hora(t)))

    def durante(p):
        return abierta <= p["t0"] * 1000 and p["t1"] * 1000 <= cerrada

    # While the Track list covers the main page no request is served: each
    # is answered 7 after the client's wait.
    for p in lista:
        if durante(p) and p["code"] != 7:
            fallos.append("%s's %s request of fix %d, sent while the Track list was open, answered %d" %
                          (p["st"], p["req"], p["fix"], p["code"]))
    for e in ESTACIONES:
        propias = [p for p in lista if p["st"] == e and p["req"] != "GGA"]
        ultimo = max([p["fix"] for p in propias if p["req"] == "RMC" and p["code"] == 0], default=-1)
        sietes = [p for p in propias if p["code"] == 7 and durante(p)]
        if not [p for p in sietes if p["req"] == "E"]:
            fallos.append("no naming request of %s answered 7 while the Track list was open" % e)
        for i in range(ultimo + 1):
            for req in ("E", "RMC"):
                lat, lon = posicion(e, i, req)
                aqui = [t for a, o, t in ficheros[e] if abs(a - lat) < TOLERANCIA and abs(o - lon) < TOLERANCIA]
                intentos = [p for p in propias if p["fix"] == i and p["req"] == req]
                ceros = [p for p in intentos if p["code"] == 0]
                # The point a request makes: a naming request's, of the
                # program's clock while it is served; a sentence's, of its
                # second.
                if req == "E":
                    suyos = lambda p: [t for t in aqui if math.floor(p["t0"]) <= t <= math.floor(p["t1"])]
                else:
                    suyos = lambda p: [t for t in aqui if t == p["s"]]
                que = "%s's %s request of fix %d (%.5f %.5f)" % (e, req, i, lat, lon)
                for p in ceros:
                    if len(suyos(p)) != 1:
                        fallos.append("%s, answered 0 at %s: %d points of its time in the file (times: %s)" %
                                      (que, hora(p["t0"]), len(suyos(p)), [hora(t) for t in aqui]))
                for p in intentos:
                    if p["code"] == 7 and durante(p) and suyos(p):
                        fallos.append("%s, answered 7 at %s while the Track list was open, was carried out" %
                                      (que, hora(p["t0"])))
                # A request answered 7 before or after the list may have
                # been served after the client's wait (a busy machine).
                tardios = [p for p in intentos if p["code"] == 7 and not durante(p)]
                if len(aqui) > len(ceros) + len(tardios):
                    fallos.append("%s is in %d points, %d requests of it answered 0 (%d answered 7 outside the "
                                  "Track list): a request answered 7 was carried out (times: %s)" %
                                  (que, len(aqui), len(ceros), len(tardios), [hora(t) for t in aqui]))
                if not ceros:
                    fallos.append("%s was lost: %d requests, none answered 0" % (que, len(intentos)))
        print("%s: fixes 0 to %d fed, %d requests answered 7 while the Track list was open" %
              (e, ultimo, len(sietes)))
    for f in fallos[:20]:
        print(f)
    if fallos:
        sys.exit("%d faults" % len(fallos))


if __name__ == "__main__":
    if sys.argv[1] == "alimenta":
        alimenta(sys.argv[2], sys.argv[3])
    elif sys.argv[1] == "cuenta":
        cuenta(sys.argv[2], float(sys.argv[3]), int(sys.argv[4]))
    else:
        comprueba(sys.argv[2], sys.argv[3], float(sys.argv[4]), float(sys.argv[5]))
