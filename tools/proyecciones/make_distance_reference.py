#!/usr/bin/env python3
"""Reference geodesic distances on the WGS 84 ellipsoid (datum 0 of
resources/datums.csv) from GeographicLib's GeodSolve (Debian package
geographiclib-tools): for each start point, azimuth and length, the direct
problem gives the end point; the line's length is then the exact geodesic
distance between the two points.

    python3 tools/proyecciones/make_distance_reference.py > tests/data/geodsolve/wgs84_lines.csv

Each row: lon1, lat1, lon2, lat2 [degrees], s12 [m], azi1 [degrees
clockwise from north].
"""
import csv
import subprocess
import sys

LATS = [-75.0, -45.0, -10.0, 0.0, 20.0, 40.0, 60.0, 80.0]
LON = -3.5
AZIMUTHS = [0.0, 30.0, 90.0, 135.0, 200.0, 290.0]
LENGTHS = [1000.0, 50000.0, 300000.0, 1000000.0]


def main():
    cases = [(lat, az, s) for lat in LATS for az in AZIMUTHS for s in LENGTHS]
    text = "".join("%r %r %r %r\n" % (lat, LON, az, s) for lat, az, s in cases)
    res = subprocess.run(["GeodSolve", "-p", "9", "-E"], input=text, capture_output=True, text=True, check=True)
    w = csv.writer(sys.stdout, lineterminator="\n")
    w.writerow(["lon1", "lat1", "lon2", "lat2", "s12", "azi1"])
    for (lat, az, s), line in zip(cases, res.stdout.strip().splitlines()):
        lat2, lon2, _ = line.split()
        w.writerow(["%r" % LON, "%r" % lat, lon2, lat2, "%r" % s, "%r" % az])


if __name__ == "__main__":
    main()
