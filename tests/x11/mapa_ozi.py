"""Writes the OziExplorer calibration (.map) of a 256 x 256 picture NAME.bmp
lying north-up between the latitudes N and S and the longitudes W and E
(WGS 84, degrees).

Usage: mapa_ozi.py FILE.map NAME N S W E
"""
import sys


def gm(v):
    v = abs(v)
    return "%4d,%10.6f" % (int(v), (v - int(v)) * 60)


def punto(i, x, y, lat, lon):
    return ("Point%02d,xy,%5d,%5d,in, deg,%s,%s,%s,%s, grid,   ,           ,           ,N\n"
            % (i, x, y, gm(lat), "N" if lat >= 0 else "S", gm(lon), "E" if lon >= 0 else "W"))


def main():
    fichero, nombre = sys.argv[1], sys.argv[2]
    n, s, w, e = map(float, sys.argv[3:7])
    with open(fichero, "w") as f:
        f.write("OziExplorer Map Data File Version 2.2\n%s\n%s.bmp\n1 ,Map Code,\n" % (nombre, nombre) +
                "WGS 84,WGS 84,   0.0000,   0.0000,WGS 84\nReserved 1\nReserved 2\nMagnetic Variation,,,E\n"
                "Map Projection,Latitude/Longitude,PolyCal,No,AutoCalOnly,No,BSBUseWPX,No\n")
        f.write(punto(1, 0, 0, n, w) + punto(2, 256, 0, n, e) + punto(3, 0, 256, s, w))
        f.write("Projection Setup,,,,,,,,,,\nMM0,Yes\nMMPNUM,4\nMMPXY,1,0,0\nMMPXY,2,256,0\nMMPXY,3,256,256\n"
                "MMPXY,4,0,256\nIWH,Map Image Width/Height,256,256\n")


main()
