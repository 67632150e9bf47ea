// A recording track appending to an IGC file made or edited outside the
// program: the reader gives back every fix it gave before, unchanged, and
// every new one, or the append is refused and the file stays byte for byte
// as it was. Small files, each holding one thing other programs write (the
// inputs of fuzz/corpus/anyade_igc). And the append reads the file only
// when it has records to write, never under the track's points lock.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "FicherosTrackPrueba.hpp"
#include "data/tracks/FirmaTrack.hpp"
#include "platform/FileHandle.hpp"

namespace {

const char kCabecera[] = "AXXXKARTOVEL\r\nHFDTE071024\r\nHFPLTPILOT:Ana\r\n";
// Fixes of 7 October 2024 at 10:00:00 and 10:00:01.
const char kFijo0[] = "B1000004123100N00210200EA";
const char kFijo1[] = "B1000014123100N00210200EA";
const float kNinguna = kAlturaNula;
// The point altitude of a fix given none [m].
const float kSinAltura = -1.0f;
// The altitude after the append is the one before.
const float kComoAntes = 1e9f;

class VolGPSAnyadeIGC : public kt_test::ConFicherosTrack {
protected:
  // A track recording into `fichero` after `ultimo`, holding two new fixes
  // (pressure altitude 801 and 802 m, GNSS altitude 901 and 902 m).
  void Nuevos(TVolGPS& t, const char* fichero, const TTempsUTC& ultimo) {
    t.nombre = Nombre(fichero);
    t.ultimo_anyadido = ultimo;
    for (int i = 1; i <= 2; i++) {
      auto* p = new TPuntVol;
      p->coord.x = 2.17;
      p->coord.y = 41.385;
      p->tiempo = ultimo + TDifTemps(1.0 * i);
      p->altura_baro = 800.0f + i;
      p->altura_gps = 900.0f + i;
      p->coord.altura = p->Altitud_Preferida();
      t.Anyade_Punto(p, -1, false);
    }
  }
};

// The altitude read (none: below -999) is the one expected.
::testing::AssertionResult Altura(float esperada, float leida) {
  if (esperada < -999.0f ? leida < -999.0f : leida == esperada) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "expected " << esperada << ", read " << leida;
}

TEST_F(VolGPSAnyadeIGC, FilesMadeElsewhereGiveEveryFixBackOrAreLeftAsTheyWere) {
  const std::string h = kCabecera;
  std::string solo_cr = h + kFijo0 + "0050000000\r";
  for (size_t k; (k = solo_cr.find("\r\n")) != std::string::npos;) solo_cr.erase(k + 1, 1);
  struct Caso {
    const char* legend;
    std::string bytes;
    bool anyade;  // the append is taken; else refused, the file left as it was
    // The file's one old fix as read before and after the append: pressure
    // altitude, GNSS altitude, altitude [m] (kNinguna: none).
    float baro, gps, altura;
    // Its altitude after the append, where the append marks it as given
    // neither field the new fixes give.
    float altura_tras = kComoAntes;
  } casos[] = {
      {"ends in empty lines, which stop the reader", h + kFijo0 + "0050000600\r\n\r\n\r\n", true, 500, 600, 500},
      {"two empty lines before a fix: the reader stops there",
       h + kFijo0 + "0050000600\r\n\r\n\r\n" + kFijo1 + "0050000600\r\n", false, 500, 600, 500},
      {"a pressure altitude of -0000 is 0", h + kFijo0 + "-000000600\r\n", true, kNinguna, 600, 600},
      {"CR alone ends a line", solo_cr, true, 500, kNinguna, 500},
      {"a 34-character B record is refused", h + kFijo0 + "0000000000\r\n" + kFijo1 + "00500006\r\n", true, kNinguna,
       kNinguna, 0, kSinAltura},
      {"the mark of a fix at latitude 99 goes with it",
       h + kFijo0 + "0050000600\r\nB1000019900000N00210200EA0000000600\r\nLXQK     NOALT:P\r\n", true, 500, 600, 500},
      {"no date record", "AXXXKARTOVEL\r\nHFPLTPILOT:Ana\r\n", true, 0, 0, 0},
      {"a date record of no day", "AXXXKARTOVEL\r\nHFDTE320124\r\n", true, 0, 0, 0},
      {"fixes before any date record", std::string("AXXXKARTOVEL\r\n") + kFijo0 + "0050000600\r\n", false, 0, 0, 0},
      {"a zero pressure column marked as none", h + kFijo0 + "0000000000\r\nLXQK     NOALT:P\r\n", true, kNinguna,
       kNinguna, kSinAltura},
  };
  // Each case on its own: a failed assertion ends its case alone.
  auto comprueba = [&](const Caso& c) {
    Escribe("ajeno.IGC", c.bytes);
    DString error;
    TVolGPS antes(nullptr);
    const bool legible = antes.LeeEx(Nombre("ajeno.IGC"), error, nullptr, false);
    // The files that hold a fix hold one the reader takes.
    const bool con_fijo = c.bytes.find("\nB") != std::string::npos || c.bytes.find("\rB") != std::string::npos;
    ASSERT_EQ(legible && con_fijo ? 1 : 0, antes.Numero_Puntos()) << error.c_str();

    TVolGPS t(nullptr);
    Nuevos(t, "ajeno.IGC", TTempsUTC(2024, 10, 7, 10, 0, 1));
    const bool ok = t.GravateAppendReduciendo(error, 2);
    if (!c.anyade) {
      EXPECT_FALSE(ok);
      char esperado[1024];
      std::snprintf(esperado, sizeof esperado, Idioma_GPS[51], Nombre_Mostrado(Nombre("ajeno.IGC").c_str()).c_str());
      EXPECT_STREQ(esperado, error.c_str());
      EXPECT_EQ(c.bytes, Lee("ajeno.IGC"));
      EXPECT_EQ(2, t.Numero_Puntos());
      return;
    }
    ASSERT_TRUE(ok) << error.c_str();
    TVolGPS despues(nullptr);
    ASSERT_TRUE(despues.LeeEx(Nombre("ajeno.IGC"), error, nullptr, false)) << error.c_str();
    const int n = antes.Numero_Puntos();
    ASSERT_EQ(n + 2, despues.Numero_Puntos());
    for (int i = 0; i < n; i++) {
      for (TVolGPS* r : {&antes, &despues}) {
        SCOPED_TRACE(r == &antes ? "before" : "after");
        EXPECT_EQ(TTempsUTC(2024, 10, 7, 10, 0, 0), r->puntos[i].tiempo);
        EXPECT_TRUE(Altura(c.baro, r->puntos[i].altura_baro));
        EXPECT_TRUE(Altura(c.gps, r->puntos[i].altura_gps));
        const float altura = r == &despues && c.altura_tras != kComoAntes ? c.altura_tras : c.altura;
        EXPECT_TRUE(Altura(altura, r->puntos[i].Altitud_Preferida()));
      }
    }
    for (int i = 1; i <= 2; i++) {
      const TPuntVol& p = despues.puntos[n + i - 1];
      EXPECT_EQ(TTempsUTC(2024, 10, 7, 10, 0, 1 + i), p.tiempo);
      EXPECT_FLOAT_EQ(800.0f + i, p.altura_baro);
      EXPECT_FLOAT_EQ(900.0f + i, p.altura_gps);
    }
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    comprueba(c);
  }
}

// The G record an append looks for is the one the reader reads: its lines
// with their NUL bytes dropped (a card's unwritten block), joined; a G line
// first in the file is none. Another program's record is never appended
// after; the program's own, once verified, is made again over the new body.
TEST_F(VolGPSAnyadeIGC, TheGRecordIsTheOneTheReaderReads) {
  const std::string cuerpo = std::string(kCabecera) + kFijo0 + "0050000600\r\n";
  TContextoMD5* md5 = Crea_Contexto_Firma();
  Anyade_Datos_Firma(md5, cuerpo.data(), static_cast<int>(cuerpo.size()));
  DString linea;
  Firma_Track(md5, linea);
  delete md5;
  const std::string propia = linea.c_str();
  const std::string nul(1, '\0');
  const char kAjena[] = "GREC0123456789ABCDEF\r\n";
  struct Caso {
    const char* legend;
    std::string bytes;
    bool anyade;     // else refused as another program's record, the file left as it was
    int proteccion;  // the file's signature read back after the append (1: own and valid, 0: none)
  } casos[] = {
      {"another program's G record, then a NUL", cuerpo + kAjena + nul, false, 0},
      {"another program's G record over two lines, NUL bytes after it", cuerpo + "GREC01\r\nG23\r\n" + nul + nul, false,
       0},
      {"a NUL inside the tag of the own G line", cuerpo + propia.substr(0, 4) + nul + propia.substr(4), true, 1},
      {"a NUL among the digits of the own G line", cuerpo + propia.substr(0, 20) + nul + propia.substr(20), true, 1},
      {"the own G line, then NUL bytes", cuerpo + propia + nul + nul, true, 1},
      {"a G line first in the file", kAjena + cuerpo, true, 0},
  };
  auto comprueba = [&](const Caso& c) {
    Escribe("g.IGC", c.bytes);
    TVolGPS t(nullptr);
    Nuevos(t, "g.IGC", TTempsUTC(2024, 10, 7, 10, 0, 0));
    DString error;
    const bool ok = t.GravateAppendReduciendo(error, 2);
    if (!c.anyade) {
      EXPECT_FALSE(ok);
      EXPECT_NE(nullptr, std::strstr(error.c_str(), "G record of another program")) << error.c_str();
      EXPECT_EQ(c.bytes, Lee("g.IGC"));
      EXPECT_EQ(2, t.Numero_Puntos());
      return;
    }
    ASSERT_TRUE(ok) << error.c_str();
    EXPECT_EQ(c.proteccion, t.Nivel_Proteccion());
    TVolGPS r(nullptr);
    ASSERT_TRUE(r.LeeEx(Nombre("g.IGC"), error, nullptr, false)) << error.c_str();
    ASSERT_EQ(3, r.Numero_Puntos());
    EXPECT_EQ(TTempsUTC(2024, 10, 7, 10, 0, 2), r.puntos[2].tiempo);
    EXPECT_EQ(c.proteccion, r.Nivel_Proteccion());
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    comprueba(c);
  }
}

// A track known to be in its file (the program restarted, or the file was
// saved whole): save calls with nothing new open no file; the one with a
// new fix reads the file with the track's points lock free.
TEST_F(VolGPSAnyadeIGC, TheFileIsReadOnlyForRecordsToWriteAndOutsideThePointsLock) {
  static std::atomic<int> aperturas{0};
  static std::atomic<int> bajo_bloqueo{0};
  static TVolGPS* vigilado = nullptr;
  Escribe("sabido.IGC", std::string(kCabecera) + kFijo0 + "0050000600\r\n");
  TVolGPS t(nullptr);
  t.nombre = Nombre("sabido.IGC");
  t.ultimo_anyadido = TTempsUTC(2024, 10, 7, 10, 0, 0);
  vigilado = &t;
  kt_platform::SetOpenHook([](const std::string&) {
    aperturas++;
    // Another thread tries the points lock while the file opens.
    std::thread([] {
      if (!vigilado->Bloqueo_Puntos().Intenta()) {
        bajo_bloqueo++;
        return;
      }
      vigilado->Bloqueo_Puntos().Sale();
    }).join();
  });
  DString error;
  bool ok = true;
  for (int i = 0; i < 3; i++) ok = ok && t.GravateAppendReduciendo(error, 10);
  const int sin_nada = aperturas;
  // A fix held back as provisional is not written either.
  Nuevos(t, "sabido.IGC", t.ultimo_anyadido);
  ok = ok && t.GravateAppendReduciendo(error, 10, 2);
  const int provisional = aperturas - sin_nada;
  ok = ok && t.GravateAppendReduciendo(error, 10);
  kt_platform::SetOpenHook(nullptr);
  vigilado = nullptr;
  ASSERT_TRUE(ok) << error.c_str();
  EXPECT_EQ(0, sin_nada);
  EXPECT_EQ(0, provisional);
  EXPECT_GT(aperturas, 0);
  EXPECT_EQ(0, bajo_bloqueo);
  TVolGPS r(nullptr);
  ASSERT_TRUE(r.LeeEx(Nombre("sabido.IGC"), error, nullptr, false)) << error.c_str();
  EXPECT_EQ(3, r.Numero_Puntos());
}

}  // namespace
