#!/usr/bin/env python3
"""Writes tests/data/proj/lambert_reference.csv: Lambert conformal conic grid
values computed by PROJ's cs2cs (Debian proj-bin) on the ellipsoid of the
datum "NTF France" (Clarke 1880 IGN: a 6378249.2 m, 1/f 293.4660212936269).

Each row: name, lat0, lat1, lat2, lon0 [deg], FE, FN [m], k0, lon, lat [deg],
PROJ's easting and northing [m]. Rows with lat1 = lat2 and k0 = 1 are
tangent cones; a k0 other than 1 marks the one-parallel form (lat0 = lat1).

Usage: tools/projections/make_lambert_reference.py > tests/data/proj/lambert_reference.csv
"""
import subprocess

ELLPS = "+a=6378249.2 +rf=293.4660212936269"
PARIS = 2.337229166666667

ZONES = [
    # name, lat0, lat1, lat2, lon0, FE, FN, k0
    ("France Lambert I", 49.5, 48.59852277777778, 50.39591166666666, PARIS, 600000.0, 1200000.0, 1.0),
    ("France Lambert II", 46.8, 45.898918888888886, 47.696014444444444, PARIS, 600000.0, 2200000.0, 1.0),
    ("France Lambert III", 44.1, 43.19929138888889, 44.99609388888889, PARIS, 600000.0, 3200000.0, 1.0),
    ("France Lambert IV", 42.165, 41.56038777777778, 42.76766333333333, PARIS, 234.358, 4185861.369, 1.0),
    ("Lambert ALPS", 46.8, 45.898918888888886, 47.696014444444444, 12.0, 1000000.0, 2200000.0, 1.0),
    ("tangent", 45.0, 45.0, 45.0, 3.0, 700000.0, 6600000.0, 1.0),
    ("1SP", 18.0, 18.0, 18.0, -77.0, 250000.0, 150000.0, 0.9999),
]


def points(lat0, lon0):
    return [(lon0 + dx, lat0 + dy) for dy in (-3.3, -1.0, 0.0, 0.7, 2.9) for dx in (-4.1, -0.6, 0.0, 1.8, 5.2)]


def main():
    version = subprocess.run(["cs2cs"], capture_output=True, text=True).stderr.splitlines()[0]
    print("# Lambert conformal conic reference from PROJ (%s), written by"
          " tools/projections/make_lambert_reference.py" % version)
    print("# name,lat0,lat1,lat2,lon0,fe,fn,k0,lon,lat,easting,northing")
    for name, lat0, lat1, lat2, lon0, fe, fn, k0 in ZONES:
        if k0 != 1.0:
            dst = "+proj=lcc +lat_1=%.15f +lat_0=%.15f +lon_0=%.15f +k_0=%.10f +x_0=%.3f +y_0=%.3f %s" % (
                lat1, lat0, lon0, k0, fe, fn, ELLPS)
        else:
            dst = "+proj=lcc +lat_1=%.15f +lat_2=%.15f +lat_0=%.15f +lon_0=%.15f +x_0=%.3f +y_0=%.3f %s" % (
                lat1, lat2, lat0, lon0, fe, fn, ELLPS)
        pts = points(lat0, lon0)
        text = "".join("%.10f %.10f\n" % p for p in pts)
        out = subprocess.run(["cs2cs", "-f", "%.6f"] + ("+proj=longlat " + ELLPS).split() + ["+to"] + dst.split(),
                             input=text, capture_output=True, text=True, check=True).stdout.splitlines()
        if len(out) != len(pts):
            raise SystemExit("cs2cs answered %d rows for %d points" % (len(out), len(pts)))
        for (lon, lat), line in zip(pts, out):
            e, n = line.split()[:2]
            print("%s,%.15f,%.15f,%.15f,%.15f,%.3f,%.3f,%.4f,%.10f,%.10f,%s,%s" % (
                name, lat0, lat1, lat2, lon0, fe, fn, k0, lon, lat, e, n))


if __name__ == "__main__":
    main()
