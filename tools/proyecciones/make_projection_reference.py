#!/usr/bin/env python3
"""Reference table of the Mercator, polyconic, earth-centred and Albers
projections, computed by PROJ's cct (Debian package proj-bin) in this
system's conventions, on the ellipsoids of resources/datums.csv:

  merc   +proj=merc +R=<a>                  sphere of the datum's semi-major axis
  poly   +proj=poly +R=<a> +lon_0=<p1>      pi * a is added to y here
  cart   +proj=cart +a=<a> +rf=<1/f>        datum 0's ellipsoid (WGS 84)
  carts  +proj=cart +R=<a>                  datum 0's semi-major axis, sphere
  aea    +proj=aea +lat_1 +lat_2 +lat_0 +lon_0 +x_0 +y_0 on the datum's ellipsoid

    python3 tools/proyecciones/make_projection_reference.py > tests/data/proyecciones/proj_cct.csv

Each row: kind, datum name, parameters p1..p6 (poly: p1 = lon0; aea: lat1,
lat2, lat0, lon0, FE, FN), input longitude, latitude [degrees] and height
[m], and cct's output x, y, z [m].
"""
import csv
import math
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

POINTS = [(0.0, 0.0), (10.0, 45.0), (-3.7, 40.4), (139.7, 35.7), (-74.0, 40.7), (151.2, -33.87),
          (-58.4, -34.6), (179.5, 60.0), (-120.0, 80.0), (25.0, -70.0)]

# (kind, datum, params, points)
CASES = [
    ("merc", "WGS 84", [], POINTS),
    ("merc", "European 1950", [], POINTS),
    ("poly", "WGS 84", [0.0], POINTS[:7]),
    ("poly", "WGS 84", [-54.0], [(-50.0, -10.0), (-60.0, 5.0), (-40.0, -30.0), (-54.0, -20.0), (-70.0, 2.0)]),
    ("poly", "European 1950", [3.0], [(2.35, 48.85), (-3.7, 40.4), (12.5, 41.9), (3.0, 60.0)]),
    ("cart", "WGS 84", [], [(0.0, 0.0, 0.0), (10.0, 45.0, 100.0), (-3.7, 40.4, 667.0), (139.7, 35.7, 40.0),
                            (-122.4, 37.8, -30.0), (151.2, -33.87, 58.0), (0.0, 90.0, 0.0), (45.0, -89.5, 2500.0),
                            (-179.9, 10.0, 8848.0)]),
    ("carts", "WGS 84", [], [(0.0, 0.0, 0.0), (10.0, 45.0, 100.0), (-122.4, 37.8, -30.0), (0.0, 90.0, 50.0)]),
    ("aea", "WGS 84", [29.5, 45.5, 23.0, -96.0, 0.0, 0.0],
     [(-96.0, 23.0), (-75.0, 35.0), (-122.4, 37.8), (-80.2, 25.8), (-100.0, 49.0), (-70.0, 45.0)]),
    ("aea", "NAD27 CONUS", [29.5, 45.5, 23.0, -96.0, 0.0, 0.0], [(-96.0, 23.0), (-104.9, 39.7), (-74.0, 40.7)]),
    ("aea", "WGS 84", [-18.0, -36.0, 0.0, 132.0, 500000.0, 10000000.0],
     [(132.0, 0.0), (151.2, -33.87), (115.86, -31.95), (130.8, -12.46), (147.3, -42.9)]),
    ("aea", "European 1950", [43.0, 62.0, 30.0, 10.0, 4000000.0, 0.0], [(10.0, 30.0), (-3.7, 40.4), (24.9, 60.2)]),
    ("aea", "WGS 84", [40.0, 40.0, 40.0, 0.0, 0.0, 0.0], [(0.0, 40.0), (5.0, 45.0), (-8.0, 36.0)]),
]


def datums():
    out = {}
    with open(os.path.join(ROOT, "resources", "datums.csv"), newline="") as f:
        for row in csv.DictReader(f):
            out[row["name"]] = (float(row["a"]), float(row["inv_f"]))
    return out


def definition(kind, a, rf, p):
    if kind == "merc":
        return ["+proj=merc", "+R=%.4f" % a]
    if kind == "poly":
        return ["+proj=poly", "+R=%.4f" % a, "+lon_0=%r" % p[0]]
    if kind == "cart":
        return ["+proj=cart", "+a=%.4f" % a, "+rf=%r" % rf]
    if kind == "carts":
        return ["+proj=cart", "+R=%.4f" % a]
    return ["+proj=aea", "+lat_1=%r" % p[0], "+lat_2=%r" % p[1], "+lat_0=%r" % p[2], "+lon_0=%r" % p[3],
            "+x_0=%r" % p[4], "+y_0=%r" % p[5], "+a=%.4f" % a, "+rf=%r" % rf]


def run_cct(args, pts):
    text = "".join("%r %r %r 0\n" % (lon, lat, h) for lon, lat, h in pts)
    res = subprocess.run(["cct", "-d", "6"] + args, input=text, capture_output=True, text=True, check=True)
    return [list(map(float, line.split()[:3])) for line in res.stdout.strip().splitlines()]


def main():
    table = datums()
    w = csv.writer(sys.stdout, lineterminator="\n")
    w.writerow(["kind", "datum", "p1", "p2", "p3", "p4", "p5", "p6", "lon", "lat", "h", "x", "y", "z"])
    for kind, datum, params, points in CASES:
        a, rf = table[datum]
        pts = [(p[0], p[1], p[2] if len(p) > 2 else 0.0) for p in points]
        outs = run_cct(definition(kind, a, rf, params), pts)
        for (lon, lat, h), (x, y, z) in zip(pts, outs):
            if kind == "poly":
                y += math.pi * a
            pp = (params + [0.0] * 6)[:6]
            w.writerow([kind, datum] + ["%r" % v for v in pp] + ["%r" % lon, "%r" % lat, "%r" % h,
                                                              "%.6f" % x, "%.6f" % y, "%.6f" % z])


if __name__ == "__main__":
    main()
