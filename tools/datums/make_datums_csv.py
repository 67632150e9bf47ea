#!/usr/bin/env python3
"""Builds resources/datums.csv, the source of the system datum file datumsb.dat.

Every row is looked up with PROJ's projinfo (Debian package proj-bin):
  EPSG:<code> / IGNF:<code>  a "Geocentric translations" operation (EPSG method
                             9603) from the datum to WGS 84: its ellipsoid and
                             its three translations are taken as they stand.
  FIT:EPSG:<code>            a datum whose published sets to WGS 84 are all
                             7-parameter: the translation-only set that best
                             fits that operation (least squares, geocentric)
                             over the operation's area of use, computed with
                             cct; the worst residual goes into the source text.
  ZERO:EPSG:<crs>            the reference datum itself (no shift).

dX, dY, dZ are local -> WGS 84 geocentric translations in metres, the
3-parameter Molodensky set of the datum shift. Run from the repository root:
    python3 tools/datums/make_datums_csv.py > resources/datums.csv
Each set's area of use is checked against its datum's region by
tools/datums/check_areas.py; NOTES below says why a row keeps a narrower set.
"""
import json
import subprocess
import sys

# name, aliases (";"-separated), ECW name, look-up
DATUMS = [
    ("WGS 84", "WGS 1984;WGS_84", "WGS84", "ZERO:EPSG:4326"),
    ("WGS 72", "WGS 1972", "", "IGNF:TSG348_WGS72G_TO_4326"),
    ("NAD83", "NAD 83;North American 1983;North American Datum 1983", "NAD83", "EPSG:1188"),
    ("NAD27 CONUS", "NAD27;NAD 27;North American 1927;North American Datum 1927", "NAD27", "EPSG:1173"),
    ("NAD27 Alaska", "", "", "EPSG:1176"),
    ("NAD27 Canada", "", "", "EPSG:1172"),
    ("NAD27 Central", "NAD27 Central America", "", "EPSG:1171"),
    ("NAD27 Caribbean", "", "", "EPSG:1170"),
    ("NAD27 Bahamas", "", "", "EPSG:1177"),
    ("NAD27 San Salvador", "", "", "EPSG:1178"),
    ("NAD27 Canal Zone", "", "", "EPSG:1184"),
    ("NAD27 Cuba", "", "", "EPSG:1185"),
    ("NAD27 Greenland", "", "", "EPSG:1186"),
    ("NAD27 Mexico", "", "", "EPSG:1187"),
    ("European 1950", "ED50;ED 50;European Datum 1950;European 1950 (Mean)", "ED50", "EPSG:1133"),
    ("European 1950 (W Europe)", "", "", "EPSG:1134"),
    ("European 1950 (Middle East)", "", "", "EPSG:1135"),
    ("European 1950 (Cyprus)", "", "", "EPSG:1136"),
    ("European 1950 (Egypt)", "", "", "EPSG:1137"),
    ("European 1950 (Britain)", "", "", "EPSG:1138"),
    ("European 1950 (Norway)", "European 1950 (Finland)", "", "EPSG:1139"),
    ("European 1950 (Greece)", "", "", "EPSG:1140"),
    ("European 1950 (Sardinia)", "", "", "EPSG:1142"),
    ("European 1950 (Sicily)", "", "", "EPSG:1143"),
    ("European 1950 (Malta)", "", "", "EPSG:1144"),
    ("European 1950 (Spain)", "European 1950 (Portugal)", "", "EPSG:1145"),
    ("European 1950 (Tunisia)", "", "", "EPSG:1245"),
    ("European 1950 (France)", "", "", "EPSG:1275"),
    ("European 1979", "ED79;ED 79;European Datum 1979", "", "EPSG:15752"),
    ("ETRS89", "ETRS 1989;ETRF89;European Terrestrial Reference System 1989", "", "EPSG:1149"),
    ("Ord Srvy Grt Britn", "OSGB36;OSGB 1936;Ordnance Survey Great Britain 1936", "", "EPSG:1195"),
    ("Ireland 1965", "TM65;TM75;Ireland 1975", "", "EPSG:1956"),
    ("RT 90", "RT90;RT 1990", "", "FIT:EPSG:1896"),
    ("Rijksdriehoeksmeting", "Amersfoort;RD", "", "FIT:EPSG:4833"),
    ("CH-1903", "CH1903;CH 1903;Swiss 1903", "", "EPSG:1766"),
    ("NTF France", "NTF;Nouvelle Triangulation Francaise", "", "EPSG:1193"),
    ("Potsdam Rauenberg DHDN", "DHDN;Potsdam;Deutsches Hauptdreiecksnetz", "", "FIT:EPSG:1777"),
    ("Austria MGI", "MGI;Austrian", "", "FIT:EPSG:1618"),
    ("Hermannskogel", "MGI 1901", "", "EPSG:3962"),
    ("S-JTSK", "S JTSK", "", "EPSG:15965"),
    ("Belgium 1972", "BD72", "", "EPSG:1610"),
    ("Rome 1940", "Monte Mario", "", "FIT:EPSG:1660"),
    ("Lisboa", "Lisbon;Datum Lisboa", "", "EPSG:6898"),
    ("Datum 73", "", "", "EPSG:1983"),
    ("GGRS87", "Greek Geodetic Reference System 1987", "", "EPSG:1272"),
    ("Hungarian Datum 1972", "HD72", "", "EPSG:1831"),
    ("Dealul Piscului 1930", "", "", "EPSG:1995"),
    ("Pulkovo 1942", "S42;Pulkovo 1942 (1);Pulkovo 1942 (Russia)", "", "EPSG:1254"),
    ("Pulkovo 1942 (Hungary)", "", "", "EPSG:15996"),
    ("Pulkovo 1942 (Poland)", "", "", "EPSG:15997"),
    ("Pulkovo 1942 (Czechoslovakia)", "", "", "EPSG:15998"),
    ("Pulkovo 1942 (Latvia)", "", "", "EPSG:1290"),
    ("Pulkovo 1942 (Estonia)", "", "", "EPSG:6899"),
    ("Pulkovo 1942 (Kazakhstan)", "", "", "EPSG:1291"),
    ("Pulkovo 1942 (Albania)", "", "", "EPSG:15999"),
    ("Pulkovo 1942 (Romania)", "", "", "EPSG:15497"),
    ("Hjorsey 1955", "", "", "EPSG:1951"),
    ("Qornoq", "Qornoq 1927", "", "EPSG:1797"),
    ("Tokyo", "Tokyo Mean", "", "EPSG:1230"),
    ("Tokyo (Japan)", "", "", "EPSG:1231"),
    ("Tokyo (Korea)", "", "", "EPSG:1232"),
    ("Tokyo (Okinawa)", "", "", "EPSG:1233"),
    ("JGD2000", "Japanese Geodetic Datum 2000", "", "EPSG:1826"),
    ("Korean 1995", "", "", "EPSG:1558"),
    ("Korea 2000", "", "", "EPSG:15831"),
    ("Beijing 1954", "", "", "EPSG:15918"),
    ("Hong Kong 1963", "Hong Kong 1963(67)", "", "EPSG:15842"),
    ("Hu-Tzu-Shan", "Hu Tzu Shan;Hu Tzu Shan 1950", "", "EPSG:1152"),
    ("TWD97", "", "", "EPSG:3830"),
    ("Hanoi 1972", "", "", "EPSG:1544"),
    ("Indian Thailand", "Indian 1975", "", "EPSG:1154"),
    ("Indian 1954", "", "", "EPSG:1153"),
    ("Indian 1960", "", "", "EPSG:1542"),
    ("Indian India Nepal", "Kalianpur 1975", "", "EPSG:1156"),
    ("Indian Pakistan", "Kalianpur 1962", "", "EPSG:1247"),
    ("Indian Bangladesh", "Gulshan 303", "", "EPSG:15779"),
    ("Kandawala", "", "", "EPSG:1157"),
    ("Kertau 1948", "Kertau 1968", "", "EPSG:1158"),
    ("Timbalai 1948", "", "", "EPSG:1228"),
    ("Luzon Philippines", "Luzon 1911", "", "EPSG:1161"),
    ("Luzon Mindanao", "", "", "EPSG:1162"),
    ("Djakarta (Batavia)", "Batavia;Djakarta", "", "EPSG:8452"),
    ("Bukit Rimpah", "", "", "EPSG:1126"),
    ("Segara", "", "", "EPSG:1897"),
    ("SVY21", "", "", "EPSG:8886"),
    ("Nahrwan", "Nahrwan 1967", "", "EPSG:1191"),
    ("Nahrwn Masirah Ilnd", "", "", "EPSG:1189"),
    ("Nahrwn United Arab", "", "", "EPSG:1191"),
    ("Oman", "Fahud", "", "EPSG:1256"),
    ("Qatar National", "Qatar 1974", "", "EPSG:1561"),
    ("Ain el Abd 1970", "Ain el Abd", "", "EPSG:1111"),
    ("Israel 1993", "", "", "EPSG:1073"),
    ("South Yemen", "", "", "EPSG:1682"),
    ("Old Egyptian", "Egypt 1907", "", "EPSG:1148"),
    ("Adindan", "", "", "EPSG:1100"),
    ("Afgooye", "", "", "EPSG:1107"),
    ("Arc 1950", "", "", "EPSG:1113"),
    ("Arc 1960", "", "", "EPSG:1122"),
    ("Cape", "", "", "EPSG:1128"),
    ("Hartebeeshoek94", "Hartebeesthoek94", "", "EPSG:1505"),
    ("Carthage", "", "", "EPSG:1130"),
    ("Merchich", "", "", "EPSG:1166"),
    ("Nord Sahara 1959", "", "", "EPSG:1253"),
    ("Voirol 1875", "", "", "EPSG:1294"),
    ("Massawa", "", "", "EPSG:1165"),
    ("Minna", "", "", "EPSG:1168"),
    ("Leigon", "", "", "EPSG:1159"),
    ("Accra", "", "", "EPSG:1569"),
    ("Liberia 1964", "", "", "EPSG:1160"),
    ("Sierra Leone 1968", "", "", "EPSG:1614"),
    ("Point 58", "", "", "EPSG:1880"),
    ("Pointe Noire", "", "", "EPSG:1200"),
    ("Camacupa", "Camacupa 1948", "", "EPSG:1318"),
    ("Schwarzeck", "", "", "EPSG:1226"),
    ("Tananarive Observatory 1925", "Tananarive", "", "EPSG:1227"),
    ("Observatorio 1966", "Observatario", "", "EPSG:6900"),
    ("Mahe 1971", "", "", "EPSG:1164"),
    ("Reunion", "Reunion 1947", "", "EPSG:15751"),
    ("Australian Geod 66", "AGD66;Australian Geodetic 1966", "AGD66", "EPSG:1108"),
    ("Australian Geod 84", "AGD84;Australian Geodetic 1984", "AGD84", "EPSG:1109"),
    ("GDA94", "Geocentric Datum of Australia 1994;Australian Geocentric 1994", "GDA94", "EPSG:1150"),
    ("GDA2020", "Geocentric Datum of Australia 2020", "", "EPSG:8450"),
    ("Geodetic Datum 1949", "NZGD49;New Zealand Geodetic Datum 1949", "NZGD49", "EPSG:1151"),
    ("NZGD2000", "New Zealand Geodetic Datum 2000", "NZGD2000", "EPSG:1565"),
    ("Guam 1963", "", "", "EPSG:1070"),
    ("Old Hawaiian", "", "", "EPSG:15824"),
    ("Johnston Island 1961", "", "", "EPSG:15809"),
    ("Midway Astro 1961", "Midway 1961", "", "EPSG:15818"),
    ("Wake Island Astro 1952", "Wake Island 1952", "", "EPSG:15823"),
    ("Viti Levu 1916", "Viti Levu 1912", "", "EPSG:15897"),
    ("Santo (DOS)", "Santo 1965", "", "EPSG:15820"),
    ("Pitcairn Astro 1967", "Pitcairn 1967", "", "EPSG:15819"),
    ("Easter Island 1967", "", "", "EPSG:15806"),
    ("Astro DOS 71/4", "Astro DOS 71", "", "EPSG:15798"),
    ("Ascension Island 1958", "", "", "EPSG:15797"),
    ("Tristan Astro 1968", "Tristan 1968", "", "EPSG:15816"),
    ("Camp Area Astro", "", "", "EPSG:15802"),
    ("Deception Island", "", "", "EPSG:15812"),
    ("Bermuda 1957", "", "", "EPSG:1124"),
    ("Cape Canaveral", "", "", "EPSG:15804"),
    ("Puerto Rico", "", "", "EPSG:1893"),
    ("Antigua Island Astro 1943", "Antigua 1943", "", "EPSG:1441"),
    ("Naparima BWI", "Naparima 1955", "", "EPSG:1556"),
    ("Ocotepeque 1935", "", "", "EPSG:6891"),
    ("Bogota Observatory", "Bogota 1975", "", "EPSG:1125"),
    ("Campo Inchauspe", "", "", "EPSG:1127"),
    ("Chua Astro", "Chua", "", "EPSG:1131"),
    ("Corrego Alegre", "Corrego Alegre 1970-72", "", "EPSG:1132"),
    ("Prov So Amrican 1956", "PSAD56;Provisional South American 1956", "", "EPSG:1201"),
    ("Prov So Chilean 1963", "Hito XVIII 1963", "", "EPSG:1892"),
    ("South American 1969", "SAD69;South American Datum 1969", "", "EPSG:1864"),
    ("South American 1969 (Argentina)", "", "", "EPSG:1865"),
    ("South American 1969 (Brazil)", "", "", "EPSG:1867"),
    ("South American 1969 (Chile)", "", "", "EPSG:1868"),
    ("South American 1969 (Colombia)", "", "", "EPSG:1869"),
    ("South American 1969 (Peru)", "", "", "EPSG:1874"),
    ("South American 1969 (Venezuela)", "", "", "EPSG:1876"),
    ("Aratu", "", "", "EPSG:15754"),
    ("Sapper Hill 1943", "", "", "EPSG:1225"),
    ("Yacare", "", "", "EPSG:1234"),
    ("Zanderij", "", "", "EPSG:1235"),
    ("SIRGAS 2000", "", "", "EPSG:15894"),
    ("POSGAR 98", "", "", "EPSG:1773"),
]

# Why a row keeps or took its set, after tools/datums/check_areas.py compared
# the set's area of use with its datum's region: appended to the source text.
NOTES = {
    "Ord Srvy Grt Britn": "Great Britain-wide set; EPSG:5622 was taken before, a set for the Wytch Farm"
                          " oil field 6.4 m from this one",
    "Rome 1940": "mainland Italy set; EPSG:1169 was taken before, a set for Sardinia only",
    "Nahrwan": "the widest Nahrwan 1967 set; EPSG:1189 (Masirah Island) was taken before",
    "Nahrwn Masirah Ilnd": "the Masirah Island set; EPSG:1190 (Saudi Arabian Gulf coast) was taken before",
    "Ain el Abd 1970": "Saudi Arabia-wide set; EPSG:1110 was taken before, a set for Bahrain only",
    "Minna": "Nigeria-wide set; EPSG:1167 was taken before, a set for Cameroon",
    "Old Hawaiian": "set for the main islands; EPSG:15828 was taken before, a set for Oahu only",
    "WGS 72": "world-wide values; PROJ records the set for France",
    "European 1950": "the EPSG mean set for western Europe; the datum's region also holds offshore areas",
    "Qatar National": "onshore set; the one wider set is for offshore only",
    "Beijing 1954": "no China-wide set is published; basin sets only",
    "Hanoi 1972": "the only published set",
    "Indian 1954": "the only published set",
    "Indian 1960": "no Vietnam-wide set is published",
    "Merchich": "the only published set",
    "Point 58": "the only published set",
    "Camacupa": "no onshore set is published; offshore block sets only",
    "Guam 1963": "the only published set",
    "Chua Astro": "no wider set is published",
    "Aratu": "no onshore-wide set is published; basin sets only",
}


def projinfo_json(code, kind="operation"):
    out = subprocess.run(["projinfo", "-k", kind, code, "-o", "PROJJSON", "-q"],
                         check=True, capture_output=True, text=True).stdout
    return json.loads(out)


def projinfo_proj(code):
    return subprocess.run(["projinfo", "-k", "operation", code, "-o", "PROJ", "-q",
                           "--single-line"], check=True, capture_output=True,
                          text=True).stdout.strip()


def ellipsoid_of(crs):
    datum = crs.get("datum") or crs.get("datum_ensemble")
    e = datum["ellipsoid"]
    a = metres(e["semi_major_axis"])
    if "inverse_flattening" in e:
        return a, float(e["inverse_flattening"])
    b = metres(e["semi_minor_axis"])
    return a, a / (a - b)


def metres(value):
    """A length of PROJJSON: a plain number in metres, or {value, unit}."""
    if isinstance(value, dict):
        unit = value["unit"]
        factor = 1.0 if unit == "metre" else float(unit["conversion_factor"])
        return float(value["value"]) * factor
    return float(value)


def translations(op):
    if op["method"]["id"]["code"] != 9603:
        sys.exit("%s is not a geocentric translation" % op["name"])
    values = {p["name"]: float(p["value"]) for p in op["parameters"]}
    return (values["X-axis translation"], values["Y-axis translation"],
            values["Z-axis translation"])


def cct(pipeline, points):
    text = "".join("%.9f %.9f 0 0\n" % p for p in points)
    out = subprocess.run(["cct", "-d", "4"] + pipeline.split(), input=text,
                         check=True, capture_output=True, text=True).stdout
    return [tuple(float(v) for v in line.split()[:3]) for line in out.splitlines() if line.strip()]


def fit_translations(code):
    """Least-squares translation equivalent of a Helmert operation over its
    area of use: the mean of (Helmert(X) - X) over a 9 x 9 grid."""
    op = projinfo_json(code)
    box = op["bbox"]
    steps = projinfo_proj(code).split("+step")
    cart = next(s for s in steps if "+proj=cart" in s and "+inv" not in s).strip()
    helmert = next(s for s in steps if "+proj=helmert" in s).strip()
    points = []
    for i in range(9):
        for j in range(9):
            lon = box["west_longitude"] + (box["east_longitude"] - box["west_longitude"]) * i / 8
            lat = box["south_latitude"] + (box["north_latitude"] - box["south_latitude"]) * j / 8
            points.append((lon, lat))
    head = "+proj=pipeline +step +proj=unitconvert +xy_in=deg +xy_out=rad +step " + cart
    plain = cct(head, points)
    moved = cct(head + " +step " + helmert, points)
    diffs = [tuple(m[k] - p[k] for k in range(3)) for m, p in zip(moved, plain)]
    mean = tuple(sum(d[k] for d in diffs) / len(diffs) for k in range(3))
    worst = max(sum((d[k] - mean[k]) ** 2 for k in range(3)) ** 0.5 for d in diffs)
    return op, tuple(round(v, 2) for v in mean), worst


def row(name, aliases, ecw, lookup):
    if lookup.startswith("ZERO:"):
        crs = projinfo_json(lookup[5:], "crs")
        a, invf = ellipsoid_of(crs)
        return (a, invf, (0.0, 0.0, 0.0),
                "%s %s (reference datum: zero shift)" % (lookup[5:], crs["name"]))
    if lookup.startswith("FIT:"):
        code = lookup[4:]
        op, t, worst = fit_translations(code)
        a, invf = ellipsoid_of(op["source_crs"])
        return (a, invf, t,
                "3-parameter least-squares fit of %s %s (method %s) over its area of use"
                " with cct; residual up to %.1f m" % (code, op["name"], op["method"]["id"]["code"], worst))
    op = projinfo_json(lookup)
    a, invf = ellipsoid_of(op["source_crs"])
    return (a, invf, translations(op),
            "%s %s (geocentric translations)" % (lookup, op["name"]))


def fmt(v):
    text = repr(float(v))
    return text[:-2] if text.endswith(".0") else text


def main():
    print("name,top,inv_f,a,dx,dy,dz,aliases,ecw,source")
    for name, aliases, ecw, lookup in DATUMS:
        a, invf, t, source = row(name, aliases, ecw, lookup)
        if name in NOTES:
            source += "; " + NOTES[name]
        fields = [name, "-1", fmt(invf), fmt(a), fmt(t[0]), fmt(t[1]), fmt(t[2]),
                  aliases, ecw, source.replace(",", ";")]
        for f in fields:
            if "," in f or '"' in f:
                sys.exit("field with a comma: %r" % f)
        print(",".join(fields))


if __name__ == "__main__":
    main()
