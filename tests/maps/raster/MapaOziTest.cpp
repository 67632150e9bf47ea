// OziExplorer .map reading: hand-written files over small BMPs
// (tests/data/ozimap), the fitted matrices checked against the geoTransform
// GDAL's MAP driver derives from the same file (Debian gdal-bin), and the
// line rules: scale factor, hemispheres, skipped points, polygons, sizes,
// the UTM refit and the image search.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "NombreFichero.hpp"
#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Paths.hpp"

namespace {

// Runs a shell command and returns its standard output. A command that can't start gives an empty
// string, and the exit status is not looked at, so callers judge by the text.
std::string Ejecuta(const std::string& orden) {
  std::string out;
  FILE* p = popen(orden.c_str(), "r");
  if (!p) return out;
  // fgets stops at a line end or after 511 characters; the pieces are appended, so a longer line
  // comes out whole.
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

// The six numbers of "geoTransform" in gdalinfo -json output (empty when none).
std::vector<double> GeoTransform(const std::string& fichero) {
  // The quotes keep a path with blanks in one argument, and dropping the error stream leaves just
  // the JSON to search.
  const std::string json = Ejecuta("gdalinfo -json '" + fichero + "' 2>/dev/null");
  std::vector<double> v;
  const size_t k = json.find("\"geoTransform\"");
  if (k == std::string::npos) return v;
  size_t i = json.find('[', k);
  const size_t fin = json.find(']', i);
  // i stands on the '[' and then on each comma, so the number starts one character later; strtod
  // skips the blanks before it. The loop ends at the closing bracket, at six numbers or when no
  // comma is left.
  while (i != std::string::npos && i < fin && v.size() < 6) {
    v.push_back(std::strtod(json.c_str() + i + 1, nullptr));
    i = json.find(',', i + 1);
  }
  return v;
}

using kt_test::Nombre;

// Tests build a map file as a list of lines: Cabecera gives the first ten, Geo and Utm add
// calibration points, and Escribe joins them into a file for Lee_OZI.
class MapaOzi : public kt_test::ConDatums {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }

  // Writes the lines (CR LF) as a .map file in the temporary folder.
  std::string Escribe(const std::string& nombre, const std::vector<std::string>& lineas) {
    std::string texto;
    for (const std::string& l : lineas) texto += l + "\r\n";
    const std::string f = dir.file(nombre);
    kt_test::WriteFile(f, texto);
    return f;
  }

  // The position of these lines matters: the image is at index 2, the datum at 4, the scale line
  // at 5 and the projection at 8. The Errors test replaces entries by index, so a line inserted
  // here would break it.
  static std::vector<std::string> Cabecera(const std::string& imagen, const std::string& linea6,
                                           const std::string& proyeccion) {
    return {"OziExplorer Map Data File Version 2.2", "Test", imagen, "1 ,Map Code,",
            "WGS 84,WGS 84,   0.0000,   0.0000,WGS 84", linea6, "Reserved 2", "Magnetic Variation,,,E",
            "Map Projection," + proyeccion + ",PolyCal,No,AutoCalOnly,No,BSBUseWPX,No", "Projection Setup,,,,,,,,,,"};
  }

  // A point given in degrees, with the grid fields left blank. Degrees and minutes are passed as
  // text so that a test can leave the minutes empty; latitude goes before longitude.
  static std::string Geo(int n, double x, double y, const std::string& lat_g, const std::string& lat_m, char ns,
                         const std::string& lon_g, const std::string& lon_m, char ew) {
    char b[256];
    std::snprintf(b, sizeof b, "Point%02d,xy,%g,%g,in, deg,%s,%s,%c,%s,%s,%c, grid,   ,           ,           ,N", n, x,
                  y, lat_g.c_str(), lat_m.c_str(), ns, lon_g.c_str(), lon_m.c_str(), ew);
    return b;
  }

  // The counterpart of Geo: the degree fields are blank and the position is in the grid fields.
  // Pixels and zone are text, so a test can give a fraction such as 120.7 or the zone 0 that makes
  // the reader skip the point.
  static std::string Utm(int n, const std::string& x, const std::string& y, const std::string& zona, double e,
                         double nn, char h) {
    char b[256];
    std::snprintf(b, sizeof b, "Point%02d,xy,%s,%s,in, deg,    ,        ,N,    ,        ,E, grid,%s,%.3f,%.3f,%c", n,
                  x.c_str(), y.c_str(), zona.c_str(), e, nn, h);
    return b;
  }

  kt_test::TempDir dir;
};

TEST_F(MapaOzi, ThreePointFilesMatchGdalGeoTransform) {
  struct Caso {
    const char* fichero;
    EProyeccion tipo;
    // In the units of each projection: a centimetre for UTM metres, 1e-9 degrees for
    // latitude/longitude.
    double tolerancia;
  } casos[] = {{"ozimap/utm.map", PROY_UTM, 0.01}, {"ozimap/latlon.map", PROY_LATLON, 1e-9}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    const std::string f = kt_test::DataPath(c.fichero);
    const std::vector<double> gt = GeoTransform(f);
    // Fatal, because the six numbers are indexed below; an empty list means that gdalinfo is
    // absent or gave no transform.
    ASSERT_EQ(gt.size(), 6u) << "gdalinfo (gdal-bin) must read the file";
    TMapa m(nullptr);
    DString error;
    ASSERT_TRUE(m.Lee_OZI(Nombre(f), error)) << error.c_str();
    EXPECT_EQ(m.proyeccion.GetTipo(), c.tipo);
    EXPECT_EQ(m.ancho, 100);
    EXPECT_EQ(m.alto, 80);
    EXPECT_EQ(m.poligono_pixels.size(), 4u);
    // GDAL: X = g0 + x g1 + y g2, Y = g3 + x g4 + y g5; ours works on (x, -y).
    for (const vector2D& px : {vector2D(0, 0), vector2D(100, 0), vector2D(0, 80), vector2D(37, 61)}) {
      // The pixel (37, 61) is off the corners, so an error in either axis term shows there.
      const double gx = gt[0] + px.x * gt[1] + px.y * gt[2], gy = gt[3] + px.x * gt[4] + px.y * gt[5];
      if (c.tipo == PROY_UTM) {
        // Pixel rows grow downwards while the matrix expects y growing upwards, hence the sign
        // change that GDAL's formula doesn't need.
        const vector2D v = m.matriz_pixel_proy * vector2D(px.x, -px.y);
        EXPECT_NEAR(v.x, gx, c.tolerancia);
        EXPECT_NEAR(v.y, gy, c.tolerancia);
      } else {
        TPuntoCoord g;
        // Here the comparison goes through the public conversion, which takes the pixel as it is
        // and gives longitude in x and latitude in y.
        ASSERT_TRUE(m.Pixel_a_Coords(px, g));
        EXPECT_NEAR(g.x, gx, c.tolerancia);
        EXPECT_NEAR(g.y, gy, c.tolerancia);
      }
    }
    // Three points that are not in line fix the six coefficients of the fit exactly, so no
    // residual can remain.
    EXPECT_NEAR(m.error_calibracion, 0.0, 1e-6);
  }
}

TEST_F(MapaOzi, ScaleFactorHemispheresAndSkippedPoints) {
  struct Caso {
    const char* linea6;
    // The factor is the inverse of the MSF value: 0.5 gives 2. The inverse of 0.001 is not applied
    // and the factor stays 1, whereas 0.01 still gives 100 in the test of huge sizes.
    double factor;
  } casos[] = {{"MSF,0.5", 2.0}, {"MSF,0.001", 1.0}, {"Reserved 1", 1.0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linea6);
    std::vector<std::string> l = Cabecera("utm.bmp", c.linea6, "Latitude/Longitude");
    // Empty minutes count as zero, and S and W turn the sign, so this point is at longitude -3 and
    // latitude -45.
    l.push_back(Geo(1, 0, 0, "45", "", 'S', "3", "", 'W'));
    // 2 degrees 30 minutes east is the 2.5 expected below.
    l.push_back(Geo(2, 100, 0, "45", "", 'S', "2", "30", 'E'));
    l.push_back(Geo(3, 0, 80, "44", "30", 'N', "3", "", 'W'));
    l.push_back("Point04,xy,  ,20,in, deg,45,0,N,2,0,E, grid,   ,           ,           ,N");
    l.push_back(Utm(5, "10", "10", "0", 400000, 4600000, 'N'));
    l.push_back("IWH,Map Image Width/Height,100,80");
    // This vertex is wider than the IWH width but lower than its height. The larger value wins on
    // each axis: 110 from here and 80 from IWH, which a factor of 2 turns into 220 and 160.
    l.push_back("MMPXY,1,110,20");
    TMapa m(nullptr);
    DString error;
    ASSERT_TRUE(m.Lee_OZI(Nombre(Escribe("a.map", l)), error)) << error.c_str();
    ASSERT_EQ(m.puntos.Numero(), 3) << "the empty pixel and the zone-0 grid point are skipped";
    EXPECT_DOUBLE_EQ(m.puntos[1].pixel.x, 100 * c.factor);
    EXPECT_DOUBLE_EQ(m.puntos[2].pixel.y, 80 * c.factor);
    EXPECT_EQ(m.ancho, static_cast<int>(110 * c.factor));
    EXPECT_EQ(m.alto, static_cast<int>(80 * c.factor));
    EXPECT_DOUBLE_EQ(m.puntos[0].coord.Get_x(), -3.0);
    EXPECT_DOUBLE_EQ(m.puntos[0].coord.Get_y(), -45.0);
    EXPECT_DOUBLE_EQ(m.puntos[1].coord.Get_x(), 2.5);
    EXPECT_DOUBLE_EQ(m.puntos[2].coord.Get_y(), 44.5);
    EXPECT_EQ(m.puntos[0].coord.GetTipo(), PROY_LATLON);
    // Set for latitude/longitude maps; the UTM maps of the next test expect 0.
    EXPECT_EQ(m.escalas_separadas, 1);
  }
}

TEST_F(MapaOzi, PolygonNeedsFourPointsAndSizeComesFromPointsWithoutIwh) {
  // The same file with three and then four MMPLL lines: three make no polygon and are dropped, yet
  // the map is still read.
  for (int n : {3, 4}) {
    SCOPED_TRACE(n);
    std::vector<std::string> l = Cabecera("utm.bmp", "Reserved 1", "(UTM) Universal Transverse Mercator");
    l.push_back(Utm(1, "0", "0", "31", 400000, 4600000, 'N'));
    l.push_back(Utm(2, "250", "0", "31", 402500, 4600000, 'N'));
    l.push_back(Utm(3, "0", "120.7", "31", 400000, 4598793, 'N'));
    const char* ll[] = {"MMPLL,1, 1.80, 41.54", "MMPLL,2, 1.83, 41.54", "MMPLL,3, 1.83, 41.52",
                        "MMPLL,4, 1.80, 41.52"};
    for (int i = 0; i < n; ++i) l.push_back(ll[i]);
    TMapa m(nullptr);
    DString error;
    ASSERT_TRUE(m.Lee_OZI(Nombre(Escribe("p.map", l)), error)) << error.c_str();
    EXPECT_EQ(m.poligono_coords.Numero_Puntos(), n == 4 ? 4 : 0);
    EXPECT_EQ(m.ancho, 250);
    // With no IWH line the size is the largest pixel of the points, cut to an integer: 120.7 gives
    // 120.
    EXPECT_EQ(m.alto, 120);
    EXPECT_EQ(m.puntos[0].coord.GetTipo(), PROY_UTM);
    EXPECT_EQ(m.escalas_separadas, 0);
    if (n == 4) {
      EXPECT_NEAR(m.poligono_coords.puntos[1].x, 1.83, 1e-4) << "MMPLL holds longitude first";
    }
  }
}

// A pixel is any decimal text and a size is scaled by the file's factor:
// a size beyond the 32-bit range is held at its bound, not converted into
// an undefined integer.
TEST_F(MapaOzi, HugePixelsAndSizesAreHeldInsideIntegers) {
  // A 1 with 130 zeros is 1e130, which a double can hold and an int cannot.
  const std::string enorme = "1" + std::string(130, '0');
  struct Caso {
    const char* legend;
    const char* linea6;
    std::string x3;       // pixel x of the third point
    std::string iwh;      // the IWH line, or none
    int ancho, alto;
  } casos[] = {
      {"a pixel of 130 digits, no IWH", "Reserved 1", enorme, "", 2000000000, 80},
      {"IWH of 2,000,000,000 under a factor of 0.01", "MSF,0.01", "0", "IWH,Map Image Width/Height,2000000000,1",
       2000000000, 100},
      {"plain", "Reserved 1", "0", "IWH,Map Image Width/Height,100,80", 100, 80},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    std::vector<std::string> l = Cabecera("utm.bmp", c.linea6, "Latitude/Longitude");
    l.push_back(Geo(1, 0, 0, "45", "", 'N', "3", "", 'E'));
    l.push_back(Geo(2, 100, 0, "45", "", 'N', "4", "", 'E'));
    // Written by hand because Geo takes the pixel as a double and would print 1e+130 in place of
    // the digits.
    l.push_back("Point03,xy," + c.x3 + ",80,in, deg,44,0,N,3,0,E, grid,   ,           ,           ,N");
    if (!c.iwh.empty()) l.push_back(c.iwh);
    TMapa m(nullptr);
    DString error;
    // The result is left unchecked, as the case is about the sizes. Under MSF 0.01 the width of
    // 2e9 times 100 is held at 2000000000. The height is 1 x 100 = 100 although the third point's
    // y scales to 8000: points don't set the size when there is an IWH line.
    m.Lee_OZI(Nombre(Escribe("h.map", l)), error);
    EXPECT_EQ(m.ancho, c.ancho);
    EXPECT_EQ(m.alto, c.alto);
  }
}

// A lat/long map of four corner points, 10 km a side, the last moved north by
// `desvio` of the side: the least-squares fit leaves a quarter of the shift
// at each point, so 0.185 gives about 4 % and 0.24 about 6 %.
TEST_F(MapaOzi, LargeLatLonErrorRefitsInUtm) {
  struct Caso {
    double desvio;
    EProyeccion esperado;
  } casos[] = {{0.0, PROY_LATLON}, {0.185, PROY_LATLON}, {0.24, PROY_UTM}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.desvio);
    const double lat0 = 40.0, lon0 = 2.0;
    // A degree of longitude shrinks with the cosine of the latitude, about 0.766 at 40 degrees;
    // without it the ground square would come out as a rectangle.
    const double k = std::cos(lat0 * M_PI / 180.0);
    std::vector<std::string> l = Cabecera("utm.bmp", "Reserved 1", "Latitude/Longitude");
    const vector2D px[4] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    for (int i = 0; i < 4; ++i) {
      // metres east and north of the top-left corner, 10 m per pixel
      const double e = 10 * px[i].x;
      // Only the bottom-left corner is moved: with 0.24 it lies 7600 m south of the top instead of
      // 10000 m.
      const double nn = -10 * px[i].y + (i == 3 ? c.desvio * 10000.0 : 0.0);
      const double lat = lat0 + nn / 111320.0, lon = lon0 + e / (111320.0 * k);
      char g[32], m[32], h[32], o[32];
      std::snprintf(g, sizeof g, "%d", static_cast<int>(lat));
      // The format wants whole degrees and decimal minutes. Truncation suits these positive
      // values: 39.910169 gives 39 and about 54.61. Six decimals of a minute are about 2 mm, far
      // below the shifts tested.
      std::snprintf(m, sizeof m, "%.6f", (lat - static_cast<int>(lat)) * 60);
      std::snprintf(h, sizeof h, "%d", static_cast<int>(lon));
      std::snprintf(o, sizeof o, "%.6f", (lon - static_cast<int>(lon)) * 60);
      l.push_back(Geo(i + 1, px[i].x, px[i].y, g, m, 'N', h, o, 'E'));
    }
    l.push_back("IWH,Map Image Width/Height,1000,1000");
    TMapa m(nullptr);
    DString error;
    ASSERT_TRUE(m.Lee_OZI(Nombre(Escribe("r.map", l)), error)) << error.c_str();
    // The change to UTM has to fall between the last two cases; the exact map and the one with the
    // smaller error stay in latitude/longitude.
    EXPECT_EQ(m.proyeccion.GetTipo(), c.esperado);
  }
}

TEST_F(MapaOzi, ImageOnAnotherDriveIsFoundBesideTheMap) {
  struct Caso {
    const char* linea3;
    bool presente;
    const char* esperado;  // file name under the temporary folder, or the line as written
  } casos[] = {
      {"D:\\charts\\img.bmp", true, "img.bmp"},
      {"D:\\charts\\img.bmp", false, "D:\\charts\\img.bmp"},
      {"img.bmp", false, "img.bmp"},
      {"img 10:30.bmp", false, "img 10:30.bmp"},  // a ':' is no drive
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.linea3);
    // A new folder for each case: in the shared one, the img.bmp of the first case would still be
    // there when the second needs it absent. Escribe writes to the shared folder, so the lines are
    // joined here instead.
    kt_test::TempDir d;
    if (c.presente) kt_test::WriteFile(d.file("img.bmp"), "BM");
    std::vector<std::string> l = Cabecera(c.linea3, "Reserved 1", "(UTM) Universal Transverse Mercator");
    l.push_back(Utm(1, "0", "0", "31", 400000, 4600000, 'N'));
    l.push_back(Utm(2, "250", "0", "31", 402500, 4600000, 'N'));
    std::string texto;
    for (const std::string& s : l) texto += s + "\r\n";
    kt_test::WriteFile(d.file("m.map"), texto);
    TMapa m(nullptr);
    DString error;
    ASSERT_TRUE(m.Lee_OZI(Nombre(d.file("m.map")), error)) << error.c_str();
    // A path with a drive is replaced by the file beside the map when that exists and otherwise
    // stays as written; a name without a drive is joined to the map's folder whether or not the
    // file exists. The converted path is copied into the string before its temporary goes away.
    const std::string esperado =
        c.presente || c.linea3[0] != 'D' ? kt_platform::FromSystemPath(d.file(c.esperado)).c_str() : c.esperado;
    EXPECT_STREQ(m.nombre_imagen.c_str(), esperado.c_str());
  }
}

TEST_F(MapaOzi, Errors) {
  // A file that reads well, with the minimum of two points. Each failing text below is a copy with
  // one thing changed, so the error can come from that alone.
  std::vector<std::string> bien = Cabecera("utm.bmp", "Reserved 1", "(UTM) Universal Transverse Mercator");
  bien.push_back(Utm(1, "0", "0", "31", 400000, 4600000, 'N'));
  bien.push_back(Utm(2, "250", "0", "31", 402500, 4600000, 'N'));
  std::vector<std::string> no_ozi = bien;
  no_ozi[0] = "Some other map file";
  std::vector<std::string> datum = bien;
  datum[4] = "Nowhere Datum,x";
  std::vector<std::string> un_punto = bien;
  un_punto.pop_back();
  std::vector<std::string> sin_proy = bien;
  sin_proy[8] = "Reserved";
  struct Caso {
    const char* nombre;
    const std::vector<std::string>* lineas;
    std::string error;
  } casos[] = {
      {"missing", nullptr, "Map file not found."},
      {"not ozi", &no_ozi, "This .MAP seems not to be an OziExplorer map file"},
      {"datum", &datum, std::string(Idioma_GPS[56]) + "Nowhere Datum"},
      {"one point", &un_punto, "Error: Could not read 2 calibration points."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    TMapa m(nullptr);
    // A name left from before, to see that a missing file clears it.
    m.nombre_imagen = "C:\\old.bmp";
    DString error;
    // A case without lines stands for a file that doesn't exist: the path is built but nothing is
    // written there.
    const std::string f = c.lineas ? Escribe("e.map", *c.lineas) : dir.file("none.map");
    EXPECT_FALSE(m.Lee_OZI(Nombre(f), error));
    EXPECT_STREQ(error.c_str(), c.error.c_str());
    if (!c.lineas) {
      EXPECT_TRUE(m.nombre_imagen.IsEmpty());
    }
  }
  // Kept out of the table because the exact text belongs to the projection reader; here it is
  // enough that the reading fails with some message.
  TMapa m(nullptr);
  DString error;
  EXPECT_FALSE(m.Lee_OZI(Nombre(Escribe("e.map", sin_proy)), error));
  EXPECT_FALSE(error.IsEmpty()) << "the projection reader names the fault";
}

}  // namespace
