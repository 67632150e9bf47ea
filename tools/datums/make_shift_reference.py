#!/usr/bin/env python3
"""Reference table of the datum shift, computed by PROJ's cct (Debian package
proj-bin) with +proj=molodensky (the standard, not abridged, form) on the
parameters of resources/datums.csv, at ellipsoidal height 0.

    python3 tools/datums/make_shift_reference.py > tests/data/datums/molodensky_cct.csv

Each row: source and target datum names and parameters (a [m], 1/f, dX, dY,
dZ [m]), the input longitude and latitude and cct's output [degrees].
"""
import csv
import subprocess
import sys

# (source, target, [(lon, lat), ...])
CASES = [
    ("European 1950", "WGS 84", [(-3.7, 40.4), (2.35, 48.85), (13.4, 52.5), (24.9, 60.2), (-9.1, 38.7), (37.6, 55.7)]),
    ("WGS 84", "European 1950", [(-3.7, 40.4), (10.0, 50.0), (23.7, 37.9)]),
    ("NAD27 CONUS", "WGS 84", [(-122.4, 37.8), (-74.0, 40.7), (-104.9, 39.7), (-80.2, 25.8)]),
    ("NAD27 Alaska", "WGS 84", [(-149.9, 61.2), (-147.7, 64.8)]),
    ("Tokyo", "WGS 84", [(139.7, 35.7), (135.5, 34.7), (141.35, 43.06)]),
    ("Ord Srvy Grt Britn", "WGS 84", [(-0.13, 51.5), (-3.2, 55.95), (-5.7, 50.1)]),
    ("Ireland 1965", "WGS 84", [(-6.26, 53.35), (-8.47, 51.9)]),
    ("Australian Geod 66", "WGS 84", [(151.2, -33.87), (115.86, -31.95)]),
    ("South American 1969", "WGS 84", [(-58.4, -34.6), (-46.6, -23.5), (-77.0, -12.0)]),
    ("Pulkovo 1942", "WGS 84", [(37.6, 55.75), (82.9, 55.0), (131.9, 43.1)]),
    ("Arc 1950", "WGS 84", [(28.3, -15.4), (31.05, -17.8)]),
    ("CH-1903", "WGS 84", [(7.44, 46.95), (8.54, 47.37)]),
    ("NTF France", "WGS 84", [(2.35, 48.85), (5.37, 43.3)]),
    ("RT 90", "WGS 84", [(18.07, 59.33), (11.97, 57.7)]),
    ("Rijksdriehoeksmeting", "WGS 84", [(4.9, 52.37)]),
    ("Potsdam Rauenberg DHDN", "WGS 84", [(13.4, 52.5), (11.58, 48.14)]),
    ("European 1950", "Ord Srvy Grt Britn", [(-1.5, 52.0), (-3.0, 56.5)]),
    ("Tokyo", "European 1950", [(139.7, 35.7)]),
    ("WGS 72", "WGS 84", [(0.0, 0.0), (-170.0, -60.0), (179.9, 45.0)]),
    ("WGS 84", "Hu-Tzu-Shan", [(121.5, 25.03)]),
    ("Reunion", "WGS 84", [(55.45, -20.9)]),
]


def load(path):
    with open(path, newline="") as f:
        return {r["name"]: r for r in csv.DictReader(f)}


def params(r):
    return [r[k] for k in ("a", "inv_f", "dx", "dy", "dz")]


def cct(s, t, points):
    a_s, f_s = float(s["a"]), 1.0 / float(s["inv_f"])
    da = float(t["a"]) - a_s
    df = 1.0 / float(t["inv_f"]) - f_s
    args = ["cct", "-d", "12", "+proj=molodensky", "+a=%r" % a_s, "+rf=%s" % s["inv_f"],
            "+da=%r" % da, "+df=%r" % df,
            "+dx=%r" % (float(s["dx"]) - float(t["dx"])),
            "+dy=%r" % (float(s["dy"]) - float(t["dy"])),
            "+dz=%r" % (float(s["dz"]) - float(t["dz"]))]
    text = "".join("%r %r 0 0\n" % p for p in points)
    out = subprocess.run(args, input=text, check=True, capture_output=True, text=True).stdout
    return [line.split()[:2] for line in out.splitlines() if line.strip()]


def main():
    table = load("resources/datums.csv")
    w = csv.writer(sys.stdout, lineterminator="\n")
    w.writerow(["from", "to", "a_s", "inv_f_s", "dx_s", "dy_s", "dz_s",
                "a_t", "inv_f_t", "dx_t", "dy_t", "dz_t", "lon", "lat", "lon_cct", "lat_cct"])
    for src, dst, points in CASES:
        s, t = table[src], table[dst]
        for p, q in zip(points, cct(s, t, points)):
            w.writerow([src, dst] + params(s) + params(t) + [repr(p[0]), repr(p[1])] + q)


if __name__ == "__main__":
    main()
