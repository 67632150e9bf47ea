#!/usr/bin/env python3
"""Checks that every row of tools/datums/make_datums_csv.py took a set whose
area of use covers the region of its datum.

For each row, PROJ's projinfo (Debian proj-bin) gives the area of use of the
operation taken and that of the datum's geographic CRS (the operation's
source CRS). The share of the CRS's bounding box that the operation's box
covers is printed; rows below the threshold are listed as narrower than
their datum's region. A row named for a part of its datum's region (the
regional sets of ED50, NAD27, Pulkovo 1942, SAD69, Tokyo...) is meant to be
narrower: those are reported as "regional" and not counted as faults; rows
whose note in make_datums_csv.py says why no wider set was taken are
reported as "noted".

    python3 tools/datums/check_areas.py [threshold]      (default 0.5)

Exit status 1 when a row that is not regional is narrower than the threshold.
"""
import json
import math
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_datums_csv import DATUMS, NOTES  # noqa: E402


def projinfo(code, kind):
    out = subprocess.run(["projinfo", "-k", kind, code, "-o", "PROJJSON", "-q"],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def box_area(b):
    """Area of a longitude/latitude box on the unit sphere [sr]; boxes that
    cross the antimeridian (west > east) wrap."""
    w, e = b["west_longitude"], b["east_longitude"]
    width = (e - w) if e >= w else (e + 360 - w)
    return math.radians(width) * abs(math.sin(math.radians(b["north_latitude"])) -
                                     math.sin(math.radians(b["south_latitude"])))


def unwrap(b):
    """The box as one or two boxes that do not cross the antimeridian."""
    w, e = b["west_longitude"], b["east_longitude"]
    s, n = b["south_latitude"], b["north_latitude"]
    if e >= w:
        return [(w, e, s, n)]
    return [(w, 180.0, s, n), (-180.0, e, s, n)]


def covered_share(op_box, crs_box):
    inter = 0.0
    for w1, e1, s1, n1 in unwrap(op_box):
        for w2, e2, s2, n2 in unwrap(crs_box):
            w, e, s, n = max(w1, w2), min(e1, e2), max(s1, s2), min(n1, n2)
            if w < e and s < n:
                inter += math.radians(e - w) * (math.sin(math.radians(n)) - math.sin(math.radians(s)))
    total = box_area(crs_box)
    return inter / total if total > 0 else 1.0


def main():
    threshold = float(sys.argv[1]) if len(sys.argv) > 1 else 0.5
    faults = 0
    for name, _aliases, _ecw, lookup in DATUMS:
        if lookup.startswith("ZERO:"):
            continue
        code = lookup[4:] if lookup.startswith("FIT:") else lookup
        op = projinfo(code, "operation")
        src = op["source_crs"]["id"]
        crs = projinfo("%s:%s" % (src["authority"], src["code"]), "crs")
        op_box = op.get("bbox")
        crs_box = crs.get("bbox")
        if not op_box or not crs_box:
            print("%-32s %-12s no area of use" % (name, code))
            continue
        share = covered_share(op_box, crs_box)
        regional = ("(" in name or name.startswith("NAD27 ") or name.startswith("Tokyo ") or
                    name in ("Luzon Mindanao", "Nahrwn Masirah Ilnd", "Nahrwn United Arab"))
        flag = ""
        if share < threshold:
            flag = "regional" if regional else "noted" if name in NOTES else "NARROWER"
            faults += 1 if flag == "NARROWER" else 0
        print("%-32s %-12s %5.2f  %-8s %s | datum: %s" % (name, code, share, flag, op.get("area", ""),
                                                         crs.get("area", "")))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
