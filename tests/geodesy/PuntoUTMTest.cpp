// Exchange forms of positions: degrees, UTM points and grid zones.
#include <gtest/gtest.h>

#include "TestSupport.hpp"
#include "base/FicheroQOR.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/PuntoUTM.hpp"
#include "platform/Paths.hpp"

// Checks band letters taken from a latitude or a northing, the ordering and extremes of UTM
// points, the plausibility test for degrees, and the binary form of both point types. The letter
// tests run tables of limit values, where a difference of one unit changes the band. The last test
// writes a degree point and a UTM point to a temporary file and reads them back in the same order.
// No point or file is shared between tests.
TEST(TZona, BandLetterFromLatitude) {
  // A limit belongs to the band south of it: 72.0 gives W and 72.0001 gives X, while 0.0 already
  // counts as southern M.
  struct Case {
    double lat;
    char expected;
  } cases[] = {{84.5, 'Z'}, {84.0, 'X'}, {72.0001, 'X'}, {72.0, 'W'}, {64.0, 'V'},
               {56.0, 'U'}, {48.0, 'T'}, {40.0, 'S'},   {32.0, 'R'}, {24.0, 'Q'},
               {16.0, 'P'}, {8.0, 'N'},  {0.0001, 'N'}, {0.0, 'M'},  {-8.0, 'L'},
               {-8.5, 'L'}, {-16.0, 'K'}, {-24.0, 'J'}, {-32.0, 'H'}, {-40.0, 'G'},
               {-48.0, 'F'}, {-56.0, 'E'}, {-64.0, 'D'}, {-72.0, 'C'}, {-79.9, 'C'},
               {-80.5, 'A'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lat);
    TZona z;
    z.Calcula_Letra_Latitud(c.lat);
    EXPECT_EQ(z.letra, c.expected);
  }
  TZona z(31, 'Q');
  z.Calcula_Letra_Latitud(-80.0);
  EXPECT_EQ(z.letra, 'Q');  // exactly -80 leaves it
  EXPECT_TRUE(TZona(30, 'M').Es_Sur());
  EXPECT_FALSE(TZona(30, 'N').Es_Sur());
  // Equality ignores the letter even across the equator, so a caller that depends on the
  // hemisphere must also check Es_Sur.
  EXPECT_TRUE(TZona(30, 'N') == TZona(30, 'C'));
}

TEST(TPuntoUTM, BandLetterFromNorthing) {
  // Southern northings count down from 10 000 000 at the equator, so the limits mirror each other:
  // 884308 m north ends N, and 10 000 000 - 884308 = 9115692 is the first value of L.
  struct Case {
    double n;
    bool norte;
    char expected;
  } cases[] = {{9328382, true, 'Z'},  {9328381, true, 'X'},  {884309, true, 'P'},
               {884308, true, 'N'},   {1, true, 'N'},        {0, true, '?'},
               {-5, false, 'T'},      {10000000, false, 'M'}, {9115693, false, 'M'},
               {9115692, false, 'L'}, {1118152, false, 'C'}, {1118150, false, 'A'},
               {1118151, false, '?'}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    TPuntoUTM p;
    // The marker survives where no letter is assigned, as for northing 0 in the north and exactly
    // 1118151 in the south.
    p.zona.letra = '?';
    p.Calcula_Letra_Zona(c.n, c.norte);
    EXPECT_EQ(p.zona.letra, c.expected);
  }
}

TEST(TPuntoUTM, DefaultsComparisonsAndExtremes) {
  TPuntoUTM d;
  EXPECT_EQ(d.x, 0.0);
  EXPECT_EQ(d.zona.numero, 0);
  EXPECT_EQ(d.altura, -9999.0f);

  TPuntoUTM a, b;
  a.x = 400000; a.y = 4500000; a.zona = TZona(30, 'T'); a.altura = 10;
  b.x = 300000; b.y = 4600000; b.zona = TZona(31, 'T'); b.altura = 20;
  EXPECT_EQ(TPuntoUTM::Compara_X(a, b), -1);  // zone first
  EXPECT_EQ(TPuntoUTM::Compara_X(b, a), 1);
  EXPECT_EQ(TPuntoUTM::Compara_Y(a, b), -1);
  EXPECT_EQ(TPuntoUTM::Compara_X(a, a), 0);

  // Zone outranks easting, so 300000 in zone 31 beats 400000 in zone 30. Only easting and zone
  // come from the winner.
  TPuntoUTM mx = TPuntoUTM::maximo_X(a, b);
  EXPECT_EQ(mx.x, 300000);
  EXPECT_EQ(mx.zona.numero, 31);
  EXPECT_EQ(mx.y, 4500000);  // a's northing and altitude kept
  EXPECT_EQ(mx.altura, 10);
  TPuntoUTM mn = TPuntoUTM::minimo_X(b, a);
  EXPECT_EQ(mn.x, 400000);
  EXPECT_EQ(mn.zona.numero, 30);
  EXPECT_EQ(mn.y, 4600000);

  a.Efectua_Offset(vector3D(1, 2, 3));
  EXPECT_EQ(a.x, 400001);
  EXPECT_EQ(a.y, 4500002);
  EXPECT_EQ(a.altura, 13);
}

TEST(TPuntoGrados, PlausibilityAndTokens) {
  // Both values are within range, yet the pair 0, 0 is refused.
  EXPECT_FALSE(TPuntoGrados(0, 0).Verifica_NoAberrante());
  EXPECT_TRUE(TPuntoGrados(182, 10).Verifica_NoAberrante());
  EXPECT_FALSE(TPuntoGrados(182.1, 10).Verifica_NoAberrante());
  EXPECT_TRUE(TPuntoGrados(10, -90).Verifica_NoAberrante());
  EXPECT_EQ(TPuntoGrados().altura, 0.0);

  kt_test::TempDir dir;
  TStringNomFitx name(kt_platform::FromSystemPath(dir.file("p.bin")).c_str());
  TPuntoGrados g(-3.5, 40.25, 650.5);
  TPuntoUTM u;
  u.x = 440000.5; u.y = 4470000.25; u.zona = TZona(30, 'T'); u.altura = 651.0f;
  {
    // The inner scope ends the writer, closed by then, before the size is measured and the file
    // reopened.
    TFicheroQOR f;
    ASSERT_TRUE(f.Abre(name, FQ_WRITE | FQ_BINARY));
    g.Graba(f);
    u.Graba(f);
    f.Cierra();
  }
  // Fields are stored without padding: 24 bytes for the degree point and 22 for the UTM point, 46
  // in all.
  EXPECT_EQ(kt_test::ReadFile(dir.file("p.bin")).size(), 24u + 8 + 8 + 4 + 1 + 1);
  TFicheroQOR f;
  ASSERT_TRUE(f.Abre(name, FQ_READ | FQ_BINARY));
  TPuntoGrados g2;
  TPuntoUTM u2;
  g2.Lee(f);
  u2.Lee(f);
  // Exact comparison works because the chosen fractions (.5 and .25) have exact binary forms.
  EXPECT_EQ(g2.x, -3.5);
  EXPECT_EQ(g2.y, 40.25);
  EXPECT_EQ(g2.altura, 650.5);
  EXPECT_EQ(u2.x, 440000.5);
  EXPECT_EQ(u2.y, 4470000.25);
  EXPECT_EQ(u2.zona.numero, 30);
  EXPECT_EQ(u2.zona.letra, 'T');
  EXPECT_EQ(u2.altura, 651.0f);
}
