#!/usr/bin/env python3
"""Writes tests/data/proj/tm_reference.csv: transverse-Mercator and UTM grid
values of a fixed set of points computed by PROJ's cct (Debian proj-bin).

Each row: ellipsoid a [m], 1/f, the five transverse-Mercator parameters
(lon0, lat0 [deg], false northing, false easting [m], k0), the point
(lon, lat [deg]) and PROJ's easting and northing [m]. UTM rows use the
parameters of their zone (+proj=utm, +south where the false northing is
10 000 000 m); the others +proj=tmerc (PROJ's exact Poder/Engsager form).

Usage: tools/projections/make_tm_reference.py > tests/data/proj/tm_reference.csv
"""
import subprocess

ELLIPSOIDS = {
    "WGS84": (6378137.0, 298.257223563),
    "airy": (6377563.396, 299.3249646),
    "intl": (6378388.0, 297.0),
    "bessel": (6377397.155, 299.1528128),
}

# Offsets from the central meridian [deg], both sides, up to 9 degrees.
OFFSETS = [0.0, 0.4, -1.1, 2.2, -2.9, 3.4, -4.7, 5.9, -6.8, 8.1, -8.9]
UTM_LATITUDES = [-79.5, -61.3, -44.0, -23.7, -8.2, -0.6, 0.0, 0.9, 12.5, 33.3, 47.9, 60.1, 71.8, 83.5]
UTM_ZONES = [1, 13, 31, 44, 60]


def cct(pipeline, points):
    text = "".join("%.10f %.10f 0 0\n" % p for p in points)
    out = subprocess.run(["cct", "-d", "6"] + pipeline.split(), input=text,
                         capture_output=True, text=True, check=True).stdout
    rows = []
    for line in out.splitlines():
        e, n = line.split()[:2]
        rows.append((float(e), float(n)))
    if len(rows) != len(points):
        raise SystemExit("cct answered %d rows for %d points" % (len(rows), len(points)))
    return rows


def emit(ellps, params, pipeline, points):
    a, inv_f = ELLIPSOIDS[ellps]
    for (lon, lat), (e, n) in zip(points, cct(pipeline, points)):
        print("%.4f,%.10f,%s,%.10f,%.10f,%.6f,%.6f" % (a, inv_f, params, lon, lat, e, n))


def utm_rows():
    for zone in UTM_ZONES:
        lon0 = 6 * zone - 183
        for south in (False, True):
            pts = [(lon0 + d, lat) for lat in UTM_LATITUDES for d in OFFSETS[::2 if south else 1]
                   if (lat < 0) == south and abs(d) <= (9 if abs(lat) < 70 else 3)]
            if zone not in (31, 44) and pts:
                pts = pts[::2]
            fn = 10000000.0 if south else 0.0
            params = "%.1f,0,%.1f,500000,0.9996" % (lon0, fn)
            pipe = "+proj=utm +zone=%d %s+ellps=WGS84" % (zone, "+south " if south else "")
            emit("WGS84", params, pipe, pts)


def tmerc_rows():
    grids = [
        # ellipsoid, lon0, lat0, fn, fe, k0
        ("airy", -2.0, 49.0, -100000.0, 400000.0, 0.9996013),
        ("intl", 3.0, 0.0, 0.0, 500000.0, 0.9996),
        ("bessel", 15.808277777778, 0.0, 0.0, 1500000.0, 1.0),
        ("bessel", 5.38763, 0.0, -5316592.0, 155000.0, 0.9999079),
    ]
    lats = [-35.0, 0.3, 42.5, 49.0, 52.2, 58.7, 66.0]
    for ellps, lon0, lat0, fn, fe, k0 in grids:
        pts = [(lon0 + d, lat) for lat in lats for d in OFFSETS[:9]]
        params = "%.12f,%.1f,%.1f,%.1f,%.7f" % (lon0, lat0, fn, fe, k0)
        pipe = "+proj=tmerc +lon_0=%.12f +lat_0=%.1f +k_0=%.7f +x_0=%.1f +y_0=%.1f +ellps=%s" % (
            lon0, lat0, k0, fe, fn, ellps)
        emit(ellps, params, pipe, pts)


def main():
    version = subprocess.run(["cct", "--version"], capture_output=True, text=True).stdout.strip()
    print("# Transverse Mercator reference from PROJ (%s), written by"
          " tools/projections/make_tm_reference.py" % version.splitlines()[0])
    print("# a,inv_f,lon0,lat0,fn,fe,k0,lon,lat,easting,northing")
    utm_rows()
    tmerc_rows()


if __name__ == "__main__":
    main()
