#!/usr/bin/env python3
"""OpenStreetMap roads to the map source text of `kt_mpvf --map`.

Reads the GeoJSON that overpass-turbo exports (a FeatureCollection of OSM
ways as LineStrings with their tags as properties: highway, name, oneway,
junction, maxspeed, access...), keeps the roads a car may use inside a
box, and writes the KTMAP text (tools/mpvf/README.md): style layers, the
places, one N line per distinct point and one W line per road. Named
public-transport platforms become points of interest.

  osm_a_mapa.py --bbox W,S,E,N --place NAME [--country NAME] input.geojson output.txt

Ways that leave the box are cut there (their points outside are dropped).
Texts are written in CP1252, as the program's texts are.
"""
import argparse
import json
import sys

# highway value -> layer, speed class [10 km/h], kind, main road
CLASES = {
    "motorway": (1, 11, 2, 1), "motorway_link": (1, 6, 6, 1),
    "trunk": (2, 9, 0, 1), "trunk_link": (2, 5, 0, 1),
    "primary": (2, 7, 0, 1), "primary_link": (2, 5, 0, 1),
    "secondary": (3, 6, 0, 1), "secondary_link": (3, 4, 0, 1),
    "tertiary": (3, 5, 0, 1), "tertiary_link": (3, 4, 0, 1),
    "unclassified": (4, 4, 0, 0), "residential": (4, 4, 0, 0), "road": (4, 3, 0, 0),
    "living_street": (4, 2, 0, 0), "service": (5, 2, 0, 0),
}
CAPAS = [
    "LAYER 1 6 9d3a1a e8905b -1 9 Motorways",
    "LAYER 2 6 a06b00 fcd276 -1 7 Main roads",
    "LAYER 3 6 8c8c50 f7fabf -1 7 Secondary roads",
    "LAYER 4 6 909090 ffffff -1 5 Streets",
    "LAYER 5 0 b4b4b4 ffffff -1 2 Service roads",
    "POILAYER 100 stop Public transport stops",
]
SIN_COCHE = {"no", "private"}


def texto(s):
    return (s or "").replace("\n", " ").replace("\r", " ").strip().encode("cp1252", "replace").decode("latin-1")


def sentido(p, tipo):
    o = str(p.get("oneway", "")).lower()
    if o in ("yes", "true", "1"):
        return 1
    if o == "-1" or o == "reverse":
        return -1
    if o == "no":
        return 0
    return 1 if tipo in (2, 3) or p.get("highway") == "motorway" else 0


def clase(p, base):
    v = str(p.get("maxspeed", "")).split()[0] if p.get("maxspeed") else ""
    return max(1, min(15, round(int(v) / 10))) if v.isdigit() else base


def main():
    a = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    a.add_argument("--bbox", required=True, help="W,S,E,N in degrees")
    a.add_argument("--place", required=True, help="the town's name (a place of level 8)")
    a.add_argument("--country", default="", help="the country above it (a place of level 2)")
    a.add_argument("entrada")
    a.add_argument("salida")
    o = a.parse_args()
    w, s, e, n = (float(x) for x in o.bbox.split(","))
    dentro = lambda c: w <= c[0] <= e and s <= c[1] <= n
    datos = json.load(open(o.entrada, encoding="utf-8"))
    nodos, lineas, puntos = {}, [], []

    def nodo(c):
        k = (round(c[0], 7), round(c[1], 7))
        if k not in nodos:
            nodos[k] = len(nodos)
        return nodos[k]

    for f in datos.get("features", []):
        p, g = f.get("properties", {}), f.get("geometry") or {}
        if g.get("type") != "LineString":
            continue
        h = p.get("highway")
        if h == "platform" and p.get("name"):
            cs = [c for c in g["coordinates"] if dentro(c)]
            if cs:
                x = sum(c[0] for c in cs) / len(cs)
                y = sum(c[1] for c in cs) / len(cs)
                puntos.append("P 100 %.7f %.7f %s" % (x, y, texto(p["name"])))
            continue
        if h not in CLASES or p.get("area") == "yes":
            continue
        if p.get("access") in SIN_COCHE or p.get("motor_vehicle") in SIN_COCHE:
            continue
        capa, base, tipo, principal = CLASES[h]
        if p.get("junction") == "roundabout":
            tipo = 3
        tramo = []
        for c in g["coordinates"] + [None]:
            if c is not None and dentro(c):
                tramo.append(nodo(c))
                continue
            if len(tramo) >= 2:
                lineas.append("W %d %d %d %d %d %d %s %s" % (
                    capa, clase(p, base), tipo, sentido(p, tipo), principal, len(tramo),
                    " ".join(map(str, tramo)), texto(p.get("name"))))
            tramo = []
    with open(o.salida, "w", encoding="latin-1", newline="\n") as out:
        out.write("KTMAP 1\n# Roads of %s from OpenStreetMap (ODbL), by tools/mpvf/osm_a_mapa.py\n" % texto(o.place))
        out.write("# box %s; source timestamp %s\n" % (o.bbox, datos.get("timestamp", "?")))
        out.write("TILE 0.01 0.005\n")
        out.write("\n".join(CAPAS) + "\n")
        if o.country:
            out.write("PLACE 2 -1 %s\nPLACE 8 0 %s\n" % (texto(o.country), texto(o.place)))
        else:
            out.write("PLACE 8 -1 %s\n" % texto(o.place))
        for (x, y), _ in sorted(nodos.items(), key=lambda kv: kv[1]):
            out.write("N %.7f %.7f\n" % (x, y))
        out.write("\n".join(lineas) + "\n")
        if puntos:
            out.write("\n".join(puntos) + "\n")
    print("%s: %d points, %d roads, %d points of interest" % (o.salida, len(nodos), len(lineas), len(puntos)),
          file=sys.stderr)


if __name__ == "__main__":
    main()
