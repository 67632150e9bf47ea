// Map calibration: the fitting rules for 2, 3 and more points, placeholder
// points, the offset, the UTM zone from the points, the scale, the
// point-in-map test and the corner conversions. The fits of real
// projections are checked against PROJ's cs2cs and GDAL's gdaltransform,
// run on the same points (Debian proj-bin and gdal-bin).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "DatumsTest.hpp"
#include "geodesy/Datum.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/RectCoord.hpp"
#include "maps/raster/Mapa.hpp"

namespace {

// The standard output of a command ("" when it cannot run).
std::string Ejecuta(const std::string& orden) {
  std::string out;
  // popen goes through the shell, which the pipes and quotes in the commands need. A missing
  // program therefore still yields a stream, only without output, and the callers notice it by the
  // number of pairs.
  FILE* p = popen(orden.c_str(), "r");
  if (!p) return out;
  char buf[512];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

// The first two numbers of each output line.
std::vector<vector2D> Pares(const std::string& texto) {
  std::vector<vector2D> v;
  std::istringstream in(texto);
  std::string linea;
  while (std::getline(in, linea)) {
    double a = 0, b = 0;
    // Further columns, such as the height cs2cs prints, are ignored. A line without two leading
    // numbers is dropped, so the size of the result tells how many points were converted.
    if (std::sscanf(linea.c_str(), "%lf %lf", &a, &b) == 2) v.emplace_back(a, b);
  }
  return v;
}

TPuntoCoordE En_UTM(double e, double n, int zona, char letra) {
  TPuntoUTM u;
  u.x = e;
  u.y = n;
  u.zona = TZona(zona, letra);
  TPuntoCoordE c;
  c = u;
  return c;
}

// Longitude comes first, as x, and latitude second, as y.
TPuntoCoordE Geo(double lon, double lat) {
  TPuntoCoordE c;
  c = TPuntoGrados(lon, lat);
  return c;
}

// One calibration pair: a place in the image and its position on the ground, geographic or UTM.
// Pixel (-1, -1) marks a placeholder that the fit must skip.
struct PuntoCal {
  vector2D pixel;
  TPuntoCoordE coord;
};

// Fills the map's points, fits the projection and builds the matrices.
bool Calibra(TMapa& m, EProyeccion tipo, const std::vector<PuntoCal>& pts, int zona = -1) {
  m.nombre = "C:\\maps\\test.imp";
  m.nombre_imagen = "C:\\maps\\test.bmp";
  if (!m.proyeccion.SetTipo(tipo)) return false;
  // The default -1 leaves the zone alone, 0 asks the fit to find it from the points, and a
  // positive number fixes it.
  if (zona >= 0) m.proyeccion.Set_Zona_UTM(TZona(zona, 'T'));
  // Emptying the list first leaves the map with exactly the points of pts, in their order, which
  // matters where the fit falls back to the first two.
  m.puntos.Vacia();
  for (const PuntoCal& p : pts) {
    TPuntoUnion& u = m.puntos.Anyade();
    u.pixel = p.pixel;
    u.coord = p.coord;
  }
  DString error;
  // The matrices are built only after the projection has been fitted; if the fit fails, && skips
  // them. The error text is dropped, as the tests look only at success.
  return m.Ajusta_Proyeccion(error) && m.Crea_Matriz_Transformacion();
}

class Calibracion : public kt_test::ConDatums {};

TEST_F(Calibracion, TwoPointsOnOnePixelFail) {
  // The ground positions are about 1414 m apart but the pixels coincide, so no scale can be
  // derived.
  TMapa m(nullptr);
  EXPECT_FALSE(Calibra(m, PROY_UTM,
                       {{{100, 100}, En_UTM(400000, 4500000, 31, 'T')}, {{100, 100}, En_UTM(401000, 4501000, 31, 'T')}}));
  // A default-constructed matrix serves as the reference for one the failed calibration has not
  // touched.
  const TMatriz3 identidad;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_EQ(m.matriz_pixel_proy.m[i][j], identidad.m[i][j]) << "the pixel-to-grid matrix stays as it was";
}

TEST_F(Calibracion, TwoPointLatLonMapHasSeparateScales) {
  // 0.01 degree per pixel across, 0.005 down: a similarity could not fit.
  TMapa m(nullptr);
  m.ancho = 1000;
  m.alto = 1000;
  ASSERT_TRUE(Calibra(m, PROY_LATLON,
                      {{{0, 0}, Geo(10, 50)}, {{1000, 1000}, Geo(20, 45)}}));
  EXPECT_EQ(m.escalas_separadas, 1);
  // Worked by hand: longitude 15 is 5 / 0.01 = 500 pixels from the left, and latitude 47.5 is 2.5
  // / 0.005 = 500 from the top. Likewise (12, 49) gives (200, 200).
  vector2D px;
  ASSERT_TRUE(m.Coords_a_Pixel(Geo(15, 47.5), px));
  EXPECT_NEAR(px.x, 500, 1e-6);
  EXPECT_NEAR(px.y, 500, 1e-6);
  ASSERT_TRUE(m.Coords_a_Pixel(Geo(12, 49), px));
  EXPECT_NEAR(px.x, 200, 1e-6);
  EXPECT_NEAR(px.y, 200, 1e-6);
  // The way back: 10 + 750 x 0.01 = 17.5 and 50 - 250 x 0.005 = 48.75.
  TPuntoCoord c;
  ASSERT_TRUE(m.Pixel_a_Coords(vector2D(750, 250), c));
  EXPECT_NEAR(c.x, 17.5, 1e-9);
  EXPECT_NEAR(c.y, 48.75, 1e-9);
}

TEST_F(Calibracion, CollinearAndPlaceholderPointsFallBackToTheFirstTwo) {
  const PuntoCal p0{{0, 0}, En_UTM(400000, 4500000, 31, 'T')};
  const PuntoCal p1{{1000, 0}, En_UTM(401000, 4500000, 31, 'T')};
  // Reference map with only the two good points, at 1 m per pixel. The maps in the cases below
  // must give the same pixels as this one.
  TMapa dos(nullptr);
  ASSERT_TRUE(Calibra(dos, PROY_UTM, {p0, p1}));
  // On the line of p0 and p1, pixel 2000 belongs to easting 402000, so the third point is 7 km off
  // both ways and would visibly bend a fit that used it. The placeholder stands between the good
  // points, so the fallback must take the first two usable ones, not entries 0 and 1.
  struct Caso {
    const char* legend;
    std::vector<PuntoCal> puntos;
  } casos[] = {
      {"third point on the line through the first two, far off its coordinate",
       {p0, p1, {{2000, 0}, En_UTM(409000, 4507000, 31, 'T')}}},
      {"placeholder point with pixel (-1, -1)", {p0, {{-1, -1}, En_UTM(100000, 100000, 31, 'T')}, p1}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TMapa m(nullptr);
    ASSERT_TRUE(Calibra(m, PROY_UTM, c.puntos));
    // Both positions lie off the line through the points, so the direction across it is checked
    // too.
    for (const vector2D& q : {vector2D(400500, 4500300), vector2D(402000, 4499000)}) {
      vector2D a, b;
      ASSERT_TRUE(m.Coords_a_Pixel(En_UTM(q.x, q.y, 31, 'T'), a));
      ASSERT_TRUE(dos.Coords_a_Pixel(En_UTM(q.x, q.y, 31, 'T'), b));
      EXPECT_NEAR(a.x, b.x, 1e-6);
      EXPECT_NEAR(a.y, b.y, 1e-6);
    }
  }
  TMapa solo(nullptr);
  EXPECT_FALSE(Calibra(solo, PROY_UTM, {p0, {{-1, -1}, En_UTM(401000, 4500000, 31, 'T')}}))
      << "one usable point of two";
}

TEST_F(Calibracion, OffsetMovesEveryPixelEast) {
  // 10 000 m over 1000 pixels is 10 m per pixel. An offset of 100 taken as pixels would move the
  // result by 1000 m instead of the 100 m expected below.
  const std::vector<PuntoCal> pts = {{{0, 0}, En_UTM(400000, 4500000, 31, 'T')},
                                     {{1000, 1000}, En_UTM(410000, 4490000, 31, 'T')}};
  TMapa a(nullptr), b(nullptr);
  ASSERT_TRUE(Calibra(a, PROY_UTM, pts));
  b.offset = vector2D(100, 0);
  ASSERT_TRUE(Calibra(b, PROY_UTM, pts));
  for (const vector2D& px : {vector2D(0, 0), vector2D(500, 700), vector2D(1000, 0)}) {
    TPuntoCoord ca, cb;
    ASSERT_TRUE(a.Pixel_a_Coords(px, ca));
    ASSERT_TRUE(b.Pixel_a_Coords(px, cb));
    // Pixel_a_Coords gives degrees, so both results go back to UTM, where the shift can be read in
    // metres.
    TPuntoUTM ua, ub;
    TPuntoCoordE(ca).A_UTM(ua, 0);
    TPuntoCoordE(cb).A_UTM(ub, 0);
    EXPECT_NEAR(ub.x - ua.x, 100, 1e-3);
    EXPECT_NEAR(ub.y - ua.y, 0, 1e-3);
  }
}

TEST_F(Calibracion, ZoneFromTheMeanOfThePoints) {
  // The mean longitude is (1.8 + 2.3) / 2 = 2.05, and zone 31 runs from 0 to 6 degrees east.
  TMapa m(nullptr);
  ASSERT_TRUE(Calibra(m, PROY_UTM,
                      {{{0, 0}, Geo(1.8, 41.2)}, {{800, 600}, Geo(2.3, 40.9)}}, 0));
  EXPECT_EQ(m.proyeccion.Get_Zona_UTM().numero, 31);
  // Zone 30 ends at longitude 0, so these points would never lead to it; finding 30 afterwards
  // shows that the fit did not recompute the zone.
  TMapa fija(nullptr);
  ASSERT_TRUE(Calibra(fija, PROY_UTM,
                      {{{0, 0}, Geo(1.8, 41.2)}, {{800, 600}, Geo(2.3, 40.9)}}, 30));
  EXPECT_EQ(fija.proyeccion.Get_Zona_UTM().numero, 30) << "a set zone is kept";
}

TEST_F(Calibracion, Scale) {
  TMapa mundo(nullptr);
  mundo.ancho = 3600;
  mundo.alto = 1800;
  ASSERT_TRUE(Calibra(mundo, PROY_LATLON,
                      {{{0, 0}, Geo(-180, 90)}, {{3600, 1800}, Geo(180, -90)}}));
  mundo.Detecta_Mundo();
  EXPECT_EQ(mundo.mundo, 1);
  const double a = Lista_Datums()[0].a;
  // The scale is in pixels per metre: 1800 pixels from pole to pole over half a circumference, pi
  // times the semi-major axis of datum 0.
  EXPECT_NEAR(mundo.Calcula_Escala(), 1800.0 / (M_PI * a), 1e-15);
  TRectCoord r;
  ASSERT_TRUE(mundo.Incre_Extremos(r)) << "corners on the poles still count";
  double x1, y1, x2, y2;
  r.Obten_Limites_Grados(x1, y1, x2, y2);
  EXPECT_NEAR(x1, -180, 1e-9);
  EXPECT_NEAR(x2, 180, 1e-9);
  EXPECT_NEAR(y1, -90, 1e-9);
  EXPECT_NEAR(y2, 90, 1e-9);

  // Points 0 and 1 on one projected position: d is taken as 1 m.
  TMapa uno(nullptr);
  uno.puntos[0].pixel = vector2D(0, 0);
  uno.puntos[0].coord = En_UTM(400000, 4500000, 31, 'T');
  // The pixels are 500 apart, a 3-4-5 triangle, so with d as 1 m the scale is 500 / 1.
  uno.puntos[1].pixel = vector2D(300, 400);
  uno.puntos[1].coord = En_UTM(400000, 4500000, 31, 'T');
  ASSERT_TRUE(uno.proyeccion.SetTipo(PROY_UTM));
  DString error;
  // Only the projection is fitted here; the scale is asked for without building the matrices.
  ASSERT_TRUE(uno.Ajusta_Proyeccion(error));
  EXPECT_NEAR(uno.Calcula_Escala(), 500.0, 1e-9);
}

TEST_F(Calibracion, PointInMapAndCorners) {
  TMapa m(nullptr);
  m.ancho = 1000;
  m.alto = 500;
  ASSERT_TRUE(Calibra(m, PROY_LATLON, {{{0, 0}, Geo(10, 50)}, {{1000, 500}, Geo(20, 45)}}));
  // The map spans longitudes 10 to 20 and latitudes 45 to 50. Its border counts as outside, while
  // a thousandth of a degree inside, a tenth of a pixel, is enough to count as in.
  struct Caso {
    const char* legend;
    TPuntoCoord p;
    bool dentro;
  } casos[] = {
      {"centre", TPuntoCoord(15, 47.5), true},
      {"on the top edge", TPuntoCoord(15, 50), false},
      {"on a corner", TPuntoCoord(10, 45), false},
      {"east of the map", TPuntoCoord(20.5, 47), false},
      {"just inside the west edge", TPuntoCoord(10.001, 46), true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    EXPECT_EQ(m.Contiene_Punto(c.p, 0), c.dentro);
  }

  // A corner that cannot be converted stops the conversion there.
  TMapa roto(nullptr);
  // 400 km over 10 pixels makes 40 km per pixel, so the right edge at pixel 1000 falls far beyond
  // what UTM can convert, while pixel (0, 0) stays good.
  roto.ancho = 1000;
  roto.alto = 10;
  ASSERT_TRUE(Calibra(roto, PROY_UTM,
                      {{{0, 0}, En_UTM(500000, 4000000, 31, 'T')}, {{10, 10}, En_UTM(900000, 3600000, 31, 'T')}}));
  TPuntoCoord c;
  ASSERT_FALSE(roto.Pixel_a_Coords(vector2D(1000, 0), c)) << "40 000 km east of the central meridian";
  // Distinct starting values reveal which entries were written. Easting 500000 is the central
  // meridian of zone 31, hence 3.0 in the first; the last two must keep their 3 and 4. The second
  // is left unchecked.
  TPuntoCoord e[4] = {TPuntoCoord(1, 1), TPuntoCoord(2, 2), TPuntoCoord(3, 3), TPuntoCoord(4, 4)};
  EXPECT_FALSE(roto.Esquinas_Coords(e));
  EXPECT_NEAR(e[0].x, 3.0, 1e-6) << "the first corner was converted";
  EXPECT_EQ(e[2].x, 3.0);
  EXPECT_EQ(e[3].x, 4.0);
}

// A UTM map calibrated with two geographic points: its pixels must follow
// the similarity through the points' grid positions as PROJ computes them.
TEST_F(Calibracion, TwoPointUtmFitMatchesCs2cs) {
  struct Caso {
    const char* legend;
    int zona;
    const char* proj;
    // p0 and p1 calibrate the map; q is the position whose pixel is compared.
    TPuntoGrados p0, p1, q;
  } casos[] = {
      {"zone 31 north", 31, "+proj=utm +zone=31 +datum=WGS84", TPuntoGrados(1.9, 41.5), TPuntoGrados(2.4, 41.2),
       TPuntoGrados(2.2, 41.3)},
      {"zone 56 south", 56, "+proj=utm +zone=56 +south +datum=WGS84", TPuntoGrados(151.0, -33.7),
       TPuntoGrados(151.4, -34.0), TPuntoGrados(151.2, -33.9)},
  };
  const vector2D px0(120, 80), px1(2300, 1900);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    char entrada[256];
    // The doubled backslash leaves \n in the text for the shell's printf to turn into line ends.
    std::snprintf(entrada, sizeof entrada, "%.10f %.10f\\n%.10f %.10f\\n%.10f %.10f\\n", c.p0.x, c.p0.y, c.p1.x,
                  c.p1.y, c.q.x, c.q.y);
    const std::vector<vector2D> en = Pares(Ejecuta(std::string("printf '") + entrada + "' | cs2cs -f %.6f " +
                                                 "+proj=longlat +datum=WGS84 +to " + c.proj));
    ASSERT_EQ(en.size(), 3u) << "cs2cs (proj-bin) must be installed";
    // The similarity through both pairs, as complex numbers on (x, -y).
    using C = std::complex<double>;
    // Pixel y grows downwards and northing upwards. Negating y gives both planes the same
    // orientation, so one complex factor k can hold rotation and scale with no reflection.
    const C z0(en[0].x, en[0].y), z1(en[1].x, en[1].y), w0(px0.x, -px0.y), w1(px1.x, -px1.y);
    const C k = (w1 - w0) / (z1 - z0);
    // Only differences of grid positions enter, so the false northing of the southern zone cancels
    // out.
    const C w = w0 + k * (C(en[2].x, en[2].y) - z0);

    TMapa m(nullptr);
    ASSERT_TRUE(Calibra(m, PROY_UTM, {{px0, Geo(c.p0.x, c.p0.y)}, {px1, Geo(c.p1.x, c.p1.y)}}, 0));
    EXPECT_EQ(m.proyeccion.Get_Zona_UTM().numero, c.zona);
    vector2D px;
    ASSERT_TRUE(m.Coords_a_Pixel(Geo(c.q.x, c.q.y), px));
    // 1 mm on the ground is about 1e-3 pixel at this scale.
    EXPECT_NEAR(px.x, w.real(), 1e-3);
    // The minus sign turns the result back into a downward pixel y.
    EXPECT_NEAR(px.y, -w.imag(), 1e-3);
  }
}

// Five points: the least-squares affine fit from grid to pixels, against
// GDAL's first-order polynomial, which fits the grid-to-pixel direction on
// its own.
TEST_F(Calibracion, FivePointLeastSquaresMatchesGdaltransform) {
  // About 10 m per pixel, but no affine map passes through the five points exactly. The result
  // therefore depends on which errors are minimised, and the fit direction has to match GDAL's.
  const struct {
    vector2D pixel;
    vector2D en;
  } gcps[] = {
      {{10, 12}, {430000, 4590000}},    {{1990, 25}, {449800, 4589950}}, {{2005, 1480}, {449900, 4575400}},
      {{15, 1502}, {430080, 4575010}},  {{1000, 760}, {439950, 4582400}},
  };
  std::string orden = "printf '";
  // The last position lies outside the area of the points, so extrapolation is compared as well.
  const vector2D consultas[] = {{431000, 4588000}, {445000, 4580000}, {440000, 4583000}, {452000, 4570000}};
  for (const vector2D& q : consultas) {
    char l[64];
    std::snprintf(l, sizeof l, "%.3f %.3f\\n", q.x, q.y);
    orden += l;
  }
  // Option -i asks for the inverse direction, from grid to pixel, and -order 1 for an affine
  // polynomial. The control points are appended as options in the order pixel, line, easting,
  // northing.
  orden += "' | gdaltransform -i -order 1";
  std::vector<PuntoCal> pts;
  for (const auto& g : gcps) {
    char l[128];
    std::snprintf(l, sizeof l, " -gcp %.3f %.3f %.3f %.3f", g.pixel.x, g.pixel.y, g.en.x, g.en.y);
    orden += l;
    pts.push_back({g.pixel, En_UTM(g.en.x, g.en.y, 31, 'T')});
  }
  const std::vector<vector2D> gdal = Pares(Ejecuta(orden + " 2>/dev/null"));
  // Must be fatal, since the loop below indexes four results.
  ASSERT_EQ(gdal.size(), 4u) << "gdaltransform (gdal-bin) must be installed";
  TMapa m(nullptr);
  ASSERT_TRUE(Calibra(m, PROY_UTM, pts, 31));
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    vector2D px;
    ASSERT_TRUE(m.Coords_a_Pixel(En_UTM(consultas[i].x, consultas[i].y, 31, 'T'), px));
    EXPECT_NEAR(px.x, gdal[i].x, 1e-6);
    EXPECT_NEAR(px.y, gdal[i].y, 1e-6);
  }
}

}  // namespace
