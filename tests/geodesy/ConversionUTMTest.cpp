// UTM conversions: zone choice, the southern hemisphere near the equator,
// zone change and the datum read at each conversion.
#include <gtest/gtest.h>

#include <cmath>

#include "DatumsTest.hpp"
#include "base/DString.hpp"
#include "geodesy/ConversionUTM.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoUTM.hpp"

using ConversionUTM = kt_test::ConDatums;

// Zone boundaries go to the zone farther from Greenwich, except the
// antimeridian: -180 is in zone 1 and +180 in zone 60, whose texts read back.
TEST_F(ConversionUTM, ZoneChoice) {
  struct Caso {
    const char* legend;
    double lon, lat;
    int zona;
    char letra;
  } casos[] = {
      {"-180", -180.0, 10.0, 1, 'P'}, {"-6 boundary", -6.0, 40.0, 29, 'S'},
      {"0", 0.0, -30.0, 31, 'J'},     {"6 boundary", 6.0, 50.0, 32, 'U'},
      {"180", 180.0, 70.0, 60, 'W'},  {"equator: band below", 3.0, 0.0, 31, 'M'},
      {"beyond 180 round the globe", 181.42, 50.0, 1, 'U'},
      {"beyond -180 round the globe", -186.5, 50.0, 59, 'U'},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPuntoUTM u;
    DString error;
    ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(c.lon, c.lat), u, -1, -1, error, nullptr));
    EXPECT_EQ(u.zona.numero, c.zona);
    EXPECT_EQ(u.zona.letra, c.letra);
    DString texto;
    u.zona.A_Str(texto);
    TZona leida;
    leida.Lee_Str(texto.c_str());
    EXPECT_EQ(leida.numero, c.zona);
  }
  // A position that is not finite has no zone.
  const double kNoFinitos[] = {NAN, INFINITY, -INFINITY};
  for (double v : kNoFinitos) {
    TPuntoUTM u;
    DString error;
    EXPECT_FALSE(Grados_a_UTM(TPuntoGrados(v, 40.0), u, -1, -1, error, nullptr));
    EXPECT_FALSE(Grados_a_UTM(TPuntoGrados(3.0, v), u, -1, -1, error, nullptr));
    EXPECT_EQ(u.zona.numero, 0);
  }
}

// A zone whose central meridian lies across the antimeridian: zone 60 for a
// point at 178.58 W takes the longitude offset the short way, and the way
// back gives a longitude within [-180, 180]. Expected values: PROJ cct
// 9.1.1, +proj=utm +zone=60 (and +zone=1) +ellps=WGS84, 1 mm.
TEST_F(ConversionUTM, ZonesAcrossTheAntimeridian) {
  const TPuntoGrados g(-178.58, 50.0);
  const TZona z60(60, 'U');
  TPuntoUTM u;
  DString error;
  ASSERT_TRUE(Grados_a_UTM(g, u, -1, -1, error, &z60));
  EXPECT_NEAR(u.x, 816713.976837, 0.001);
  EXPECT_NEAR(u.y, 5547997.391512, 0.001);
  TPuntoGrados back;
  ASSERT_TRUE(TM_a_Grados(u, back, -1, -1, error));
  EXPECT_NEAR(back.x, -178.58, 1e-8);
  EXPECT_NEAR(back.y, 50.0, 1e-8);

  TPuntoUTM cambiado;
  ASSERT_TRUE(Grados_a_UTM(g, cambiado, -1, -1, error, nullptr));
  EXPECT_EQ(cambiado.zona.numero, 1);
  EXPECT_NEAR(cambiado.x, 386768.498332, 0.001);
  ASSERT_TRUE(Cambia_Zona_UTM(cambiado, z60, error));
  EXPECT_EQ(cambiado.zona.numero, 60);
  EXPECT_NEAR(cambiado.x, 816713.976837, 0.002);
  EXPECT_NEAR(cambiado.y, 5547997.391512, 0.002);

  // The other way: 178.58 E in zone 1, southern hemisphere.
  TPuntoUTM sur;
  const TZona z1(1, 'F');
  ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(178.58, -50.0), sur, -1, -1, error, &z1));
  EXPECT_NEAR(sur.x, 183286.023163, 0.001);
  EXPECT_NEAR(sur.y, 4452002.608488, 0.001);
  ASSERT_TRUE(TM_a_Grados(sur, back, -1, -1, error));
  EXPECT_NEAR(back.x, 178.58, 1e-8);
}

// The equator lies in band M, whose northings carry 10 000 000 m: it must
// convert back, as must southern points within a degree of the equator.
// Expected values: PROJ cct +proj=utm +zone=31 +south +ellps=WGS84.
TEST_F(ConversionUTM, SouthernPointsNearTheEquatorConvertBack) {
  TPuntoUTM u;
  DString error;
  ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(3.0, 0.0, 12.0), u, -1, -1, error, nullptr));
  EXPECT_EQ(u.zona.numero, 31);
  EXPECT_DOUBLE_EQ(u.x, 500000.0);
  EXPECT_DOUBLE_EQ(u.y, 10000000.0);
  EXPECT_EQ(u.altura, 12.0f);
  TPuntoGrados g;
  ASSERT_TRUE(TM_a_Grados(u, g, -1, -1, error)) << error.c_str();
  EXPECT_NEAR(g.x, 3.0, 1e-12);
  EXPECT_NEAR(g.y, 0.0, 1e-12);
  EXPECT_EQ(g.altura, 12.0);

  // -0.6 degrees, 2.2 degrees east of the meridian: (744852.1517, 9933632.7035).
  ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(5.2, -0.6), u, -1, -1, error, nullptr));
  EXPECT_NEAR(u.x, 744852.1517, 0.002);
  EXPECT_NEAR(u.y, 9933632.7035, 0.002);
  ASSERT_TRUE(TM_a_Grados(u, g, -1, -1, error)) << error.c_str();
  EXPECT_NEAR(g.x, 5.2, 1e-8);
  EXPECT_NEAR(g.y, -0.6, 1e-8);
}

// Beyond 9 886 785 m from the equator in the point's own hemisphere (about
// 89 degrees) the inverse is refused, north and south alike.
TEST_F(ConversionUTM, NorthingLimitInTheOwnHemisphere) {
  struct Caso {
    const char* legend;
    TZona zona;
    double northing;
    bool ok;
  } casos[] = {
      {"north inside", TZona(31, 'X'), 9886785.0, true},
      {"north beyond", TZona(31, 'Z'), 9886786.0, false},
      {"south near the equator", TZona(31, 'M'), 9999999.0, true},
      {"south near the pole", TZona(31, 'A'), 113214.0, false},
      {"south inside", TZona(31, 'C'), 113216.0, true},
      {"forced north letter, south of the equator", TZona(30, 'T'), -500000.0, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TPuntoUTM u;
    u.x = 500000.0;
    u.y = c.northing;
    u.zona = c.zona;
    TPuntoGrados g;
    DString error;
    EXPECT_EQ(TM_a_Grados(u, g, -1, -1, error), c.ok);
    if (!c.ok) {
      EXPECT_STREQ(error.c_str(), "utm.y superior a 9886785");
    }
  }
}

TEST_F(ConversionUTM, ForcedZoneKeepsItsLetter) {
  TPuntoUTM u;
  DString error;
  const TZona z(30, 'T');
  ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(-3.5, -2.0), u, -1, -1, error, &z));
  EXPECT_EQ(u.zona.numero, 30);
  EXPECT_EQ(u.zona.letra, 'T');
  EXPECT_LT(u.y, 0.0);
}

// A zone change equals the direct conversion into the target zone, within
// the inverse series' 2 mm at 2.6 degrees from the source meridian; the same
// number with another letter changes nothing.
TEST_F(ConversionUTM, ZoneChange) {
  TPuntoUTM u, directo;
  DString error;
  const TPuntoGrados g(-0.4, 41.6);
  ASSERT_TRUE(Grados_a_UTM(g, u, -1, -1, error, nullptr));
  ASSERT_EQ(u.zona.numero, 30);
  const TZona z31(31, 'T');
  ASSERT_TRUE(Grados_a_UTM(g, directo, -1, -1, error, &z31));
  TPuntoUTM cambiado = u;
  ASSERT_TRUE(Cambia_Zona_UTM(cambiado, z31, error));
  EXPECT_EQ(cambiado.zona.numero, 31);
  EXPECT_NEAR(cambiado.x, directo.x, 0.002);
  EXPECT_NEAR(cambiado.y, directo.y, 0.002);

  TPuntoUTM igual = u;
  ASSERT_TRUE(Cambia_Zona_UTM(igual, TZona(30, 'C'), error));
  EXPECT_EQ(igual.zona.letra, u.zona.letra);
  EXPECT_EQ(igual.x, u.x);
  EXPECT_EQ(igual.y, u.y);
}

// The ellipsoid is the configured datum's at each call: switching the
// configured datum changes the next result (International 1924 against
// WGS 84 differ by 77 m in northing at 40.4 N, PROJ cct).
TEST_F(ConversionUTM, ConfiguredDatumTakesEffectAtOnce) {
  TPuntoUTM wgs, ed50;
  DString error;
  ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(-3.7, 40.4), wgs, -1, -1, error, nullptr));
  TListaDatums::Pon_Indice_Configurado(Lista_Datums().Obten_Datum_Str("European 1950"));
  ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(-3.7, 40.4), ed50, -1, -1, error, nullptr));
  EXPECT_NEAR(ed50.y - wgs.y, 4472467.210 - 4472390.031, 0.002);
  // With a datum shift WGS 84 -> ED50 the point moves by the Molodensky shift.
  TPuntoUTM movido;
  ASSERT_TRUE(Grados_a_UTM(TPuntoGrados(-3.7, 40.4), movido, 0, -1, error, nullptr));
  EXPECT_GT(std::fabs(movido.y - ed50.y), 50.0);
}
