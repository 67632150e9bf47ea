// A recording track appending to a text track file made or edited outside
// the program: the reader gives back every point it gave before, unchanged,
// and every new one at its place, or the append is refused and the file
// stays byte for byte as it was. Small files, each holding one thing an
// editor or another program leaves (the inputs of fuzz/corpus/anyade_trk).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "FicherosTrackPrueba.hpp"

namespace {

// The header the writer puts, and two points of 7 October 2024 (WGS 84).
const char kCabeceraWGS[] = "G  WGS 84\r\nU  1\r\n";
const char kPunto0[] = "T  A 41.3800000000\xBA" "N 2.1600000000\xBA" "E 07-OCT-24 10:00:00 s 100.00";
const char kPunto1[] = "T  A 41.3810000000\xBA" "N 2.1610000000\xBA" "E 07-OCT-24 10:00:01 s 101.00";

class VolGPSAnyadeTRK : public kt_test::ConFicherosTrack {
protected:
  // New point i of the recording: i seconds after 10:00:01 [degrees, WGS 84].
  static double Lon(int i) { return 2.17 + 0.001 * i; }
  static double Lat(int i) { return 41.385 + 0.001 * i; }
  static void Nuevo(TVolGPS& t, int i) { Punto(t, Lon(i), Lat(i), 200.0f + i, 1.0 + i); }
};

TEST_F(VolGPSAnyadeTRK, FilesMadeElsewhereGiveEveryPointBackOrAreLeftAsTheyWere) {
  const std::string h = kCabeceraWGS;
  const std::string p0 = std::string(kPunto0) + "\r\n";
  const std::string p1 = std::string(kPunto1) + "\r\n";
  struct Caso {
    const char* legend;
    std::string bytes;
    bool anyade;  // the append is taken; else refused, the file left as it was
    int puntos;   // the points the reader gives before the append
  } casos[] = {
      {"an F record ends the track", h + p0 + "F\r\n", false, 1},
      {"an F record before more points", h + p0 + "F\r\n" + p1, false, 1},
      {"a datum the list lacks", "G  Datum of Atlantis\r\nU  1\r\n" + p0, false, 0},
      {"a VOID line is an empty line, read past", h + p0 + "VOID\r\n" + p1, true, 2},
      {"a VOID line last", h + p0 + "VOID\r\n", true, 1},
      {"an indented last datum record", h + p0 + "  G  European 1950\r\n", true, 1},
      {"an indented last system record", h + p0 + "\tU  0\r\n", true, 1},
      {"CR alone ends the line before the datum record", h + kPunto0 + "\rG  European 1950\r\n", true, 1},
      {"NUL ends the line before the system record", h + kPunto0 + std::string(1, '\0') + "U  0\r\n", true, 1},
      {"the datum record's comment", h + p0 + "G  European 1950 ; from the receiver\r\n", true, 1},
      {"a datum record of another name for the same datum", "G  WGS84\r\nU  1\r\n" + p0, true, 1},
      {"no line end at the file's end", h + kPunto0, true, 1},
      {"no header", p0, true, 1},
  };
  // Each case on its own: a failed assertion ends its case alone.
  auto comprueba = [&](const Caso& c) {
    Escribe("ajeno.TRK", c.bytes);
    DString error;
    TVolGPS antes(nullptr);
    antes.LeeEx(Nombre("ajeno.TRK"), error, nullptr, false);
    ASSERT_EQ(c.puntos, antes.Numero_Puntos()) << error.c_str();

    TVolGPS t(nullptr);
    t.nombre = Nombre("ajeno.TRK");
    t.ultimo_anyadido = TTempsUTC(2024, 10, 7, 10, 0, 1);
    for (int i = 1; i <= 2; i++) Nuevo(t, i);
    const bool ok = t.GravateAppendReduciendo(error, 1);
    if (!c.anyade) {
      EXPECT_FALSE(ok);
      char esperado[1024];
      std::snprintf(esperado, sizeof esperado, Idioma_GPS[51], Nombre_Mostrado(Nombre("ajeno.TRK").c_str()).c_str());
      EXPECT_STREQ(esperado, error.c_str());
      EXPECT_EQ(c.bytes, Lee("ajeno.TRK"));
      EXPECT_EQ(2, t.Numero_Puntos()) << "nothing dropped";
      EXPECT_EQ(TTempsUTC(2024, 10, 7, 10, 0, 1), t.ultimo_anyadido);
      return;
    }
    ASSERT_TRUE(ok) << error.c_str();
    // A second append, through what the first one left.
    Nuevo(t, 3);
    ASSERT_TRUE(t.GravateAppendReduciendo(error, 1)) << error.c_str();
    TVolGPS despues(nullptr);
    ASSERT_TRUE(despues.LeeEx(Nombre("ajeno.TRK"), error, nullptr, false)) << error.c_str();
    const int n = antes.Numero_Puntos();
    ASSERT_EQ(n + 3, despues.Numero_Puntos());
    for (int i = 0; i < n; i++) {
      SCOPED_TRACE(i);
      EXPECT_EQ(antes.puntos[i].tiempo, despues.puntos[i].tiempo);
      EXPECT_EQ(antes.puntos[i].coord.x, despues.puntos[i].coord.x);
      EXPECT_EQ(antes.puntos[i].coord.y, despues.puntos[i].coord.y);
      EXPECT_EQ(antes.puntos[i].coord.altura, despues.puntos[i].coord.altura);
    }
    for (int i = 1; i <= 3; i++) {
      SCOPED_TRACE(i);
      const TPuntVol& p = despues.puntos[n + i - 1];
      EXPECT_EQ(TTempsUTC(2024, 10, 7, 10, 0, 1 + i), p.tiempo);
      // Ten decimals of a degree are written; ED50 read for WGS 84 is
      // about 0.0014 degrees off here.
      EXPECT_NEAR(Lon(i), p.coord.x, 1e-8);
      EXPECT_NEAR(Lat(i), p.coord.y, 1e-8);
      EXPECT_FLOAT_EQ(200.0f + i, p.coord.altura);
    }
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    comprueba(c);
  }
}

}  // namespace
