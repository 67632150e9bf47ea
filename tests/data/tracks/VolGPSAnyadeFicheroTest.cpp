// A recording track appends its new points to its file and keeps its tail
// in memory: real fixes recorded into a signed IGC file, text files, the
// failures that must leave the file as it was, and "save as" once points
// were dropped.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "FicherosTrackPrueba.hpp"
#include "data/tracks/FirmaTrack.hpp"
#include "platform/FileHandle.hpp"
#include "platform/Paths.hpp"

namespace {

// Lines of the text that start with `prefijo`.
int Lineas(const std::string& texto, const std::string& prefijo) {
  int n = 0;
  size_t k = 0;
  while (k < texto.size()) {
    if (texto.compare(k, prefijo.size(), prefijo) == 0) n++;
    const size_t fin = texto.find('\n', k);
    if (fin == std::string::npos) break;
    k = fin + 1;
  }
  return n;
}

// The file ends with the program's own G line, without line end, and our
// verifier accepts it over every byte before it.
::testing::AssertionResult Firmado(const std::string& bytes) {
  const size_t g = bytes.rfind("\r\n");
  if (g == std::string::npos) return ::testing::AssertionFailure() << "no line end";
  const std::string linea = bytes.substr(g + 2);
  if (linea.compare(0, 9, kEtiquetaFirmaTrack) != 0 || linea.size() != 41)
    return ::testing::AssertionFailure() << "last line: " << linea;
  if (!Verifica_Firma_Track(bytes.data(), static_cast<int>(g + 2), linea.c_str()))
    return ::testing::AssertionFailure() << "digest does not match";
  if (Lineas(bytes, "G") != 1) return ::testing::AssertionFailure() << "more than one G line";
  return ::testing::AssertionSuccess();
}

// The file size limit of the process for a scope: writes past it fail
// (SIGXFSZ ignored), as on a full disk.
class LimiteFichero {
public:
  explicit LimiteFichero(rlim_t bytes) {
    antes_senyal_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &antes_);
    rlimit nuevo = antes_;
    nuevo.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &nuevo);
  }
  ~LimiteFichero() {
    setrlimit(RLIMIT_FSIZE, &antes_);
    std::signal(SIGXFSZ, antes_senyal_);
  }
  LimiteFichero(const LimiteFichero&) = delete;
  LimiteFichero& operator=(const LimiteFichero&) = delete;

private:
  rlimit antes_{};
  void (*antes_senyal_)(int) = nullptr;
};

class VolGPSAnyadeFichero : public kt_test::ConFicherosTrack {
protected:
  // Point i of a small test track.
  static void Punto_I(TVolGPS& t, int i) {
    Punto(t, 2.17 + 0.0003 * i, 41.385 + 0.0002 * i, 100.0f + i, 1.0 * i);
  }
  // A track under `fichero` holding points 0..n-1, written whole.
  void Graba_Inicial(TVolGPS& t, const char* fichero, int n, int mantener = 3000) {
    t.piloto = "Ana";
    t.nombre = Nombre(fichero);
    for (int i = 0; i < n; i++) Punto_I(t, i);
    DString error;
    ASSERT_TRUE(t.GravateAppendReduciendo(error, mantener)) << error.c_str();
  }
  // The points of a file read back.
  int Puntos_Leidos(const char* fichero, TVolGPS& r) {
    DString error;
    EXPECT_TRUE(r.LeeEx(Nombre(fichero), error, nullptr, false)) << error.c_str();
    return r.Numero_Puntos();
  }
  // Points a..b-1 of the small test track are read back from the file in
  // order, and nothing else.
  void Comprueba_Puntos(const char* fichero, int n) {
    TVolGPS r(nullptr);
    ASSERT_EQ(n, Puntos_Leidos(fichero, r));
    TVolGPS esperado(nullptr);
    for (int i = 0; i < n; i++) Punto_I(esperado, i);
    for (int i = 0; i < n; i++) {
      SCOPED_TRACE(i);
      EXPECT_EQ(esperado.puntos[i].tiempo, r.puntos[i].tiempo);
      EXPECT_NEAR(esperado.puntos[i].coord.x, r.puntos[i].coord.x, 1e-5);
      EXPECT_NEAR(esperado.puntos[i].coord.y, r.puntos[i].coord.y, 1e-5);
    }
  }
};

TEST_F(VolGPSAnyadeFichero, RecordingARealFlightKeepsEveryFixInTheSignedFile) {
  Escribe("fuente.igc", kt_test::ReadFile(kt_test::DataPath("igc/2016-11-08-xcs-aaa-02.igc")));
  TVolGPS fuente(nullptr);
  DString error;
  ASSERT_TRUE(fuente.Lee_IGC_Fichero(Nombre("fuente.igc"), error, nullptr, false)) << error.c_str();
  const int total = fuente.Numero_Puntos();
  ASSERT_EQ(6752, total);

  const int kMantener = 300;
  TVolGPS r(nullptr);
  r.piloto = "Ana";
  r.nombre = Nombre("grabado.IGC");
  int hecho = 0;
  while (hecho < total) {
    const int hasta = std::min(total, hecho + 700);
    for (; hecho < hasta; hecho++) {
      auto* p = new TPuntVol(fuente.puntos[hecho]);
      ASSERT_GE(r.Anyade_Punto_Tiempo_Real(p, 0), 0);
    }
    SCOPED_TRACE(hecho);
    ASSERT_TRUE(r.GravateAppendReduciendo(error, kMantener)) << error.c_str();
    const std::string bytes = Lee("grabado.IGC");
    EXPECT_EQ(hecho, Lineas(bytes, "B"));
    EXPECT_TRUE(Firmado(bytes));
    EXPECT_EQ(std::min(hecho, kMantener), r.Numero_Puntos());
    EXPECT_EQ(hecho - r.Numero_Puntos(), r.eliminados);
    EXPECT_EQ(fuente.puntos[hecho - 1].tiempo, r.ultimo_anyadido);
    EXPECT_EQ(1, r.Nivel_Proteccion());
  }
  // Memory holds the newest points.
  for (int i = 0; i < kMantener; i++) EXPECT_EQ(fuente.puntos[total - kMantener + i].tiempo, r.puntos[i].tiempo);
  EXPECT_EQ(fuente.puntos[0].tiempo, r.inicio_cabecera);

  // The file holds them all, across UTC midnight, and reads back signed.
  TVolGPS leido(nullptr);
  ASSERT_EQ(total, Puntos_Leidos("grabado.IGC", leido));
  EXPECT_EQ(1, leido.Nivel_Proteccion());
  EXPECT_EQ(0, leido.eliminados);
  for (int i = 0; i < total; i++) {
    if (fuente.puntos[i].tiempo != leido.puntos[i].tiempo ||
        std::fabs(fuente.puntos[i].coord.y - leido.puntos[i].coord.y) > 1e-5 ||
        std::fabs(fuente.puntos[i].coord.x - leido.puntos[i].coord.x) > 1e-5) {
      ADD_FAILURE() << "point " << i << " differs";
      break;
    }
  }
  EXPECT_EQ(2016, leido.puntos[total - 1].tiempo.anyo);
  EXPECT_EQ(9, leido.puntos[total - 1].tiempo.dia);
}

TEST_F(VolGPSAnyadeFichero, ThreeNewPointsAppendThreeRecords) {
  struct Caso {
    const char* fichero;
    const char* registro;
    bool igc;
  } casos[] = {{"tres.IGC", "B", true}, {"tres.TRK", "T ", false}, {"tres.ple", "T ", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    TVolGPS t(nullptr);
    Graba_Inicial(t, c.fichero, 5);
    EXPECT_STREQ(Nombre(c.fichero).c_str(), t.nombre.c_str());
    const std::string antes = Lee(c.fichero);
    ASSERT_EQ(5, Lineas(antes, c.registro));
    EXPECT_EQ(c.igc, Firmado(antes));
    if (!c.igc) {
      EXPECT_EQ(0, antes.compare(0, 3, "G  ")) << "the whole file, with its header";
    }

    for (int i = 5; i < 8; i++) Punto_I(t, i);
    DString error;
    ASSERT_TRUE(t.GravateAppendReduciendo(error, 3000)) << error.c_str();
    const std::string despues = Lee(c.fichero);
    EXPECT_EQ(8, Lineas(despues, c.registro));
    // What was there stays, the G line excepted, which comes last again.
    const std::string cuerpo = c.igc ? antes.substr(0, antes.rfind("\r\n") + 2) : antes;
    EXPECT_EQ(0, despues.compare(0, cuerpo.size(), cuerpo));
    if (c.igc) {
      EXPECT_TRUE(Firmado(despues));
      EXPECT_EQ(std::string::npos, despues.find("\r\nB", despues.rfind("\r\nG")));
    }
    // Nothing new: nothing written.
    ASSERT_TRUE(t.GravateAppendReduciendo(error, 3000)) << error.c_str();
    EXPECT_EQ(despues, Lee(c.fichero));
    EXPECT_EQ(0, t.eliminados);
    Comprueba_Puntos(c.fichero, 8);
  }
}

// Fixes appended after the pressure altitude stopped (a vario unplugged)
// read back without one, their GNSS altitude shown, not the 0 their B
// records hold.
TEST_F(VolGPSAnyadeFichero, AppendedFixesWithoutAPressureAltitudeReadBackWithoutIt) {
  TVolGPS t(nullptr);
  Graba_Inicial(t, "vario.IGC", 3);
  for (int i = 3; i < 5; i++) {
    TPuntVol& p = Punto(t, 2.17 + 0.0003 * i, 41.385 + 0.0002 * i, 700.0f, 1.0 * i);
    p.altura_baro = kAlturaNula;
  }
  DString error;
  ASSERT_TRUE(t.GravateAppendReduciendo(error, 3000)) << error.c_str();
  TVolGPS r(nullptr);
  ASSERT_EQ(5, Puntos_Leidos("vario.IGC", r));
  EXPECT_FLOAT_EQ(102, r.puntos[2].altura_baro);
  for (int i = 3; i < 5; i++) {
    SCOPED_TRACE(i);
    EXPECT_LT(r.puntos[i].altura_baro, -999);
    EXPECT_FLOAT_EQ(700, r.puntos[i].Altitud_Preferida());
  }
}

// What an append marks as "no altitude" follows the fields the file has
// been given, not the points still in memory: a recording keeps only its
// last few points (2 here). Each fix gives a GNSS altitude of 700 m + i and
// a pressure altitude of 600 m + i where the table says so; the file read
// back gives every fix the same altitudes as the same points saved whole,
// none where there was none, never 0 m.
TEST_F(VolGPSAnyadeFichero, NoAltitudeMarksFollowTheFileNotThePointsInMemory) {
  struct Caso {
    const char* legend;
    const char* baro;  // per fix: 'x' a pressure altitude, '-' none
  } casos[] = {
      {"a pressure altitude that starts after the first fixes", "----xxxxx"},
      {"a vario unplugged for longer than the points kept", "xxx------"},
      {"a vario unplugged and plugged in again within an append", "xxx-----x"},
      {"a vario plugged in, unplugged, plugged in again", "--xx---xx"},
      {"a pressure altitude throughout", "xxxxxxxxx"},
      {"none at all", "---------"},
  };
  const int kMantener = 2;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    const int n = static_cast<int>(std::strlen(c.baro));
    auto fix = [&](TVolGPS& t, int i) {
      TPuntVol& p = Punto(t, 2.17 + 0.0003 * i, 41.385 + 0.0002 * i, 700.0f + i, 1.0 * i);
      p.altura_baro = c.baro[i] == 'x' ? 600.0f + i : kAlturaNula;
      p.coord.altura = p.Altitud_Preferida();
    };
    // Recorded: an append every three fixes (the first one whole).
    TVolGPS t(nullptr);
    t.nombre = Nombre("grabado.IGC");
    DString error;
    for (int i = 0; i < n; i++) {
      fix(t, i);
      if (i % 3 == 2) ASSERT_TRUE(t.GravateAppendReduciendo(error, kMantener)) << error.c_str();
    }
    ASSERT_EQ(kMantener, t.Numero_Puntos());
    // The same fixes saved whole.
    TVolGPS entero(nullptr);
    entero.nombre = Nombre("entero.IGC");
    for (int i = 0; i < n; i++) fix(entero, i);
    ASSERT_TRUE(entero.GravateAppendReduciendo(error, 3000)) << error.c_str();
    const std::string bytes = Lee("grabado.IGC");
    EXPECT_TRUE(Firmado(bytes));
    TVolGPS r(nullptr), w(nullptr);
    ASSERT_EQ(n, Puntos_Leidos("grabado.IGC", r));
    ASSERT_EQ(n, Puntos_Leidos("entero.IGC", w));
    for (int i = 0; i < n; i++) {
      SCOPED_TRACE(i);
      if (c.baro[i] == 'x') {
        EXPECT_FLOAT_EQ(600.0f + i, r.puntos[i].altura_baro);
      } else {
        EXPECT_LT(r.puntos[i].altura_baro, -999) << "a fix without a pressure altitude";
      }
      EXPECT_FLOAT_EQ(700.0f + i, r.puntos[i].altura_gps);
      EXPECT_FLOAT_EQ(w.puntos[i].altura_baro, r.puntos[i].altura_baro) << "as saved whole";
      EXPECT_FLOAT_EQ(w.puntos[i].Altitud_Preferida(), r.puntos[i].Altitud_Preferida());
    }
    // The file stays appendable after the records were marked: the next
    // append (a fix without a pressure altitude) goes on from it.
    fix(t, n);  // c.baro[n] is the text's end: none
    ASSERT_TRUE(t.GravateAppendReduciendo(error, kMantener)) << error.c_str();
    EXPECT_EQ(n + 1, Lineas(Lee("grabado.IGC"), "B"));
    EXPECT_TRUE(Firmado(Lee("grabado.IGC")));
  }
}

// Real flight records as a recording finds them (their loggers' G lines
// taken off, which would refuse the append): two fixes with a pressure
// altitude appended, every earlier fix reads back with the altitudes it
// had, a file without a pressure altitude included (its fixes stay
// without one, marked so now that the file gives one).
TEST_F(VolGPSAnyadeFichero, AppendingToRealFlightsKeepsTheirAltitudes) {
  for (const char* nombre : {"1G_77fv6m71.igc", "2016-11-08-xcs-aaa-02.igc", "20180427.igc", "20211015.igc",
                             "20241007TZN.igc", "gpsbabel-track.igc", "kartovel-track.igc", "lad_lod_extensions.igc",
                             "skydrop-2019-04-15.igc", "bad-line.igc", "tarea-doble.igc"}) {
    SCOPED_TRACE(nombre);
    std::string bytes = kt_test::ReadFile(kt_test::DataPath(std::string("igc/") + nombre));
    std::string sin_g;
    for (size_t k = 0; k < bytes.size();) {
      const size_t fin = std::min(bytes.find('\n', k), bytes.size() - 1) + 1;
      if (bytes[k] != 'G') sin_g.append(bytes, k, fin - k);
      k = fin;
    }
    Escribe("real.IGC", sin_g);
    TVolGPS antes(nullptr);
    const int n = Puntos_Leidos("real.IGC", antes);
    ASSERT_GT(n, 0);
    TVolGPS t(nullptr);
    t.nombre = Nombre("real.IGC");
    t.ultimo_anyadido = antes.puntos[n - 1].tiempo;
    for (int i = 1; i <= 2; i++) {
      auto* p = new TPuntVol(antes.puntos[n - 1]);
      p->tiempo = antes.puntos[n - 1].tiempo + TDifTemps(1.0 * i);
      p->altura_baro = 800.0f + i;
      t.Anyade_Punto(p, -1, false);
    }
    DString error;
    ASSERT_TRUE(t.GravateAppendReduciendo(error, 2)) << error.c_str();
    TVolGPS despues(nullptr);
    ASSERT_EQ(n + 2, Puntos_Leidos("real.IGC", despues));
    int distintos = 0;
    for (int i = 0; i < n; i++) {
      const TPuntVol& a = antes.puntos[i];
      const TPuntVol& b = despues.puntos[i];
      const bool igual = a.tiempo == b.tiempo && a.altura_gps == b.altura_gps &&
                         (a.altura_baro == b.altura_baro || (a.altura_baro < -999 && b.altura_baro < -999));
      if (!igual && distintos++ < 3)
        ADD_FAILURE() << "fix " << i << ": " << a.altura_baro << "/" << a.altura_gps << " read back "
                      << b.altura_baro << "/" << b.altura_gps;
    }
    EXPECT_FLOAT_EQ(802.0f, despues.puntos[n + 1].altura_baro);
  }
}

TEST_F(VolGPSAnyadeFichero, WholeSaveWhileRecordingIsNotAppendedAgain) {
  for (const char* fichero : {"entero.IGC", "entero.TRK"}) {
    SCOPED_TRACE(fichero);
    TVolGPS t(nullptr);
    Graba_Inicial(t, fichero, 5);
    for (int i = 5; i < 8; i++) Punto_I(t, i);
    DString error;
    const TStringNomFitx propio(t.nombre);
    ASSERT_TRUE(t.GravateComo(propio, error, nullptr)) << error.c_str();
    Punto_I(t, 8);
    ASSERT_TRUE(t.GravateAppendReduciendo(error, 3000)) << error.c_str();
    Comprueba_Puntos(fichero, 9);
  }
}

TEST_F(VolGPSAnyadeFichero, TextLinesFollowTheCoordinateSystemTheyAreWrittenIn) {
  const int antes = config_global.Sistema_Guardar;
  TVolGPS t(nullptr);
  config_global.Sistema_Guardar = PROY_LATLON;
  Graba_Inicial(t, "sistema.TRK", 5);
  // The setting changes during the recording: the new lines are in UTM.
  config_global.Sistema_Guardar = PROY_UTM;
  for (int i = 5; i < 8; i++) Punto_I(t, i);
  DString error;
  const bool ok = t.GravateAppendReduciendo(error, 3000);
  Punto_I(t, 8);
  const bool ok2 = ok && t.GravateAppendReduciendo(error, 3000);
  config_global.Sistema_Guardar = antes;
  ASSERT_TRUE(ok2) << error.c_str();
  const std::string bytes = Lee("sistema.TRK");
  EXPECT_EQ(2, Lineas(bytes, "U  ")) << "one new header, only when the system changed";
  EXPECT_EQ(9, Lineas(bytes, "T "));
  Comprueba_Puntos("sistema.TRK", 9);
}

TEST_F(VolGPSAnyadeFichero, KeepCountDropsTheOldestPoints) {
  TVolGPS t(nullptr);
  Graba_Inicial(t, "mantiene.TRK", 3004, 3000);
  EXPECT_EQ(3000, t.Numero_Puntos());
  EXPECT_EQ(4, t.eliminados);
  TVolGPS esperado(nullptr);
  Punto_I(esperado, 4);
  EXPECT_EQ(esperado.puntos[0].tiempo, t.puntos[0].tiempo);
  Comprueba_Puntos("mantiene.TRK", 3004);
}

TEST_F(VolGPSAnyadeFichero, EmptyTrackAndUnappendableNames) {
  DString error;
  TVolGPS vacio(nullptr);
  vacio.nombre = Nombre("vacio.IGC");
  EXPECT_TRUE(vacio.GravateAppendReduciendo(error, 10));
  EXPECT_FALSE(std::filesystem::exists(Ruta("vacio.IGC")));

  // A name no points are appended to: the whole track is saved each time
  // while nothing was dropped.
  TVolGPS t(nullptr);
  Graba_Inicial(t, "entero.TRK", 6, 4);
  ASSERT_EQ(2, t.eliminados);
  // Once points were dropped such a name is refused, nothing written or
  // dropped.
  t.nombre = Nombre("otro.gpx");
  Punto_I(t, 6);
  EXPECT_FALSE(t.GravateAppendReduciendo(error, 1));
  EXPECT_STREQ("Error name in GravateAppendReduciendo", error.c_str());
  EXPECT_FALSE(std::filesystem::exists(Ruta("otro.gpx")));
  EXPECT_EQ(5, t.Numero_Puntos());
  EXPECT_EQ(2, t.eliminados);
  // The file that held the dropped points is gone: a save of the tail alone
  // is refused.
  t.nombre = Nombre("entero.TRK");
  std::filesystem::remove(Ruta("entero.TRK"));
  EXPECT_FALSE(t.GravateAppendReduciendo(error, 1));
  EXPECT_NE(nullptr, std::strstr(error.c_str(), "entero.TRK")) << error.c_str();
  EXPECT_FALSE(std::filesystem::exists(Ruta("entero.TRK")));
  EXPECT_EQ(5, t.Numero_Puntos());
}

TEST_F(VolGPSAnyadeFichero, FailedAppendLeavesTheFileAsItWasAndWritesThePointsOnceLater) {
  struct Caso {
    const char* leyenda;
    const char* fichero;
    std::function<void()> provoca;
    bool limite;  // the size limit: the write fails part way
    const char* error;  // nullptr: the file cannot be written
  } casos[] = {
      {"rename fails", "r.IGC", [] { kt_platform::FailNextReplaces(1); }, false, "Error renaming the tmp file to igc"},
      {"read open fails", "o.IGC", [] { kt_platform::FailNextOpens(1); }, false, nullptr},
      {"disk full", "d.IGC", [] {}, true, nullptr},
      {"read open fails", "o.TRK", [] { kt_platform::FailNextOpens(1); }, false, nullptr},
      {"append open fails", "a.TRK", [] { kt_platform::FailNextOpens(2); }, false, nullptr},
      {"disk full", "d.TRK", [] {}, true, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.leyenda) + " " + c.fichero);
    TVolGPS t(nullptr);
    Graba_Inicial(t, c.fichero, 5, 3000);
    const std::string antes = Lee(c.fichero);
    const TTempsUTC ultimo = t.ultimo_anyadido;
    for (int i = 5; i < 8; i++) Punto_I(t, i);
    DString error;
    bool ok;
    c.provoca();
    if (c.limite) {
      LimiteFichero limite(antes.size() + 40);
      ok = t.GravateAppendReduciendo(error, 2);
    } else {
      ok = t.GravateAppendReduciendo(error, 2);
    }
    kt_platform::FailNextOpens(0);
    EXPECT_FALSE(ok);
    if (c.error) {
      EXPECT_STREQ(c.error, error.c_str());
    } else {
      // Language line 51 of the engine, naming the file.
      char esperado[1024];
      std::snprintf(esperado, sizeof esperado, Idioma_GPS[51], Nombre_Mostrado(Nombre(c.fichero).c_str()).c_str());
      EXPECT_STREQ(esperado, error.c_str());
    }
    EXPECT_EQ(antes, Lee(c.fichero));
    EXPECT_EQ(8, t.Numero_Puntos());
    EXPECT_EQ(0, t.eliminados);
    EXPECT_EQ(ultimo, t.ultimo_anyadido);

    ASSERT_TRUE(t.GravateAppendReduciendo(error, 2)) << error.c_str();
    EXPECT_EQ(2, t.Numero_Puntos());
    EXPECT_EQ(6, t.eliminados);
    const std::string despues = Lee(c.fichero);
    if (t.nombre.es_extension("IGC")) {
      EXPECT_TRUE(Firmado(despues));
    }
    Comprueba_Puntos(c.fichero, 8);
  }
}

// Appends after the first one write from what the track remembers of its
// file: a failed one still leaves the file as it was and the points are
// written once later; a file changed outside meanwhile (same size) is read
// again, so its own G line is not made over a body it did not see.
TEST_F(VolGPSAnyadeFichero, LaterAppendsFailCleanlyAndNoticeAChangedFile) {
  struct Caso {
    const char* leyenda;
    const char* fichero;
    bool cambia;  // a same-size change outside before the append; else the disk fills
  } casos[] = {
      {"disk full", "l.IGC", false}, {"disk full", "l.TRK", false}, {"changed outside", "c.IGC", true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.leyenda) + " " + c.fichero);
    const bool igc = std::strstr(c.fichero, "IGC") != nullptr;
    TVolGPS t(nullptr);
    Graba_Inicial(t, c.fichero, 5, 3000);
    DString error;
    Punto_I(t, 5);
    ASSERT_TRUE(t.GravateAppendReduciendo(error, 3000)) << error.c_str();
    Punto_I(t, 6);
    ASSERT_TRUE(t.GravateAppendReduciendo(error, 3000)) << error.c_str();
    std::string antes = Lee(c.fichero);
    for (int i = 7; i < 9; i++) Punto_I(t, i);
    if (c.cambia) {
      antes.replace(antes.find("HFPLTPilot:Ana"), 14, "HFPLTPilot:Eva");
      Escribe(c.fichero, antes);
      // An edit after the append: file times are only as fine as the
      // kernel's clock tick, so the test dates it a second on.
      const std::filesystem::path ruta = kt_platform::ToSystemPath(Nombre(c.fichero).c_str());
      std::filesystem::last_write_time(ruta, std::filesystem::last_write_time(ruta) + std::chrono::seconds(1));
      ASSERT_TRUE(t.GravateAppendReduciendo(error, 3000)) << error.c_str();
      const std::string despues = Lee(c.fichero);
      EXPECT_EQ(0, Lineas(despues, "G"));
      EXPECT_EQ(9, Lineas(despues, "B"));
      continue;
    }
    {
      LimiteFichero limite(antes.size() + 40);
      EXPECT_FALSE(t.GravateAppendReduciendo(error, 2));
    }
    EXPECT_EQ(antes, Lee(c.fichero));
    EXPECT_EQ(9, t.Numero_Puntos());
    EXPECT_EQ(0, t.eliminados);
    ASSERT_TRUE(t.GravateAppendReduciendo(error, 2)) << error.c_str();
    EXPECT_EQ(7, t.eliminados);
    if (igc) {
      EXPECT_TRUE(Firmado(Lee(c.fichero)));
    }
    Comprueba_Puntos(c.fichero, 9);
  }
}

TEST_F(VolGPSAnyadeFichero, SignatureOfAnotherProgramOrOfAChangedFileIsNeverExtended) {
  DString error;
  {
    SCOPED_TRACE("G line of another program");
    TVolGPS t(nullptr);
    Graba_Inicial(t, "ajena.IGC", 5);
    std::string bytes = Lee("ajena.IGC");
    bytes = bytes.substr(0, bytes.rfind("\r\n") + 2) + "GREC0123456789ABCDEF\r\n";
    Escribe("ajena.IGC", bytes);
    Punto_I(t, 5);
    EXPECT_FALSE(t.GravateAppendReduciendo(error, 1));
    EXPECT_NE(nullptr, std::strstr(error.c_str(), "G record of another program")) << error.c_str();
    EXPECT_EQ(bytes, Lee("ajena.IGC"));
    EXPECT_EQ(6, t.Numero_Puntos());
  }
  {
    SCOPED_TRACE("own G line over a changed body");
    TVolGPS t(nullptr);
    Graba_Inicial(t, "cambiada.IGC", 5);
    std::string bytes = Lee("cambiada.IGC");
    bytes.replace(bytes.find("HFPLTPilot:Ana"), 14, "HFPLTPilot:Eva");
    Escribe("cambiada.IGC", bytes);
    Punto_I(t, 5);
    ASSERT_TRUE(t.GravateAppendReduciendo(error, 3000)) << error.c_str();
    const std::string despues = Lee("cambiada.IGC");
    EXPECT_EQ(0, Lineas(despues, "G"));
    EXPECT_EQ(6, Lineas(despues, "B"));
    EXPECT_EQ(0, t.Nivel_Proteccion());
    TVolGPS r(nullptr);
    EXPECT_EQ(6, Puntos_Leidos("cambiada.IGC", r));
    EXPECT_EQ(0, r.Nivel_Proteccion());
  }
}

TEST_F(VolGPSAnyadeFichero, SaveAsAfterDropsWritesTheWholeTrack) {
  struct Caso {
    const char* viejo;
    const char* nuevo;
    const char* tomado;  // the name the track records into afterwards
    bool copia;          // the same format: a byte copy of the old file
  } casos[] = {
      {"v1.IGC", "copia.igc", "copia.igc", true},
      {"v2.TRK", "copia.ple", "copia.ple", true},
      {"v3.IGC", "otro.trk", "otro.trk", false},
      {"v4.TRK", "otro.igc", "otro.igc", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.viejo) + " -> " + c.nuevo);
    TVolGPS t(nullptr);
    Graba_Inicial(t, c.viejo, 10, 4);
    ASSERT_EQ(6, t.eliminados);
    Punto_I(t, 10);
    Punto_I(t, 11);  // pending
    DString error;
    ASSERT_TRUE(t.GravateComo(Nombre(c.nuevo), error, nullptr)) << error.c_str();
    EXPECT_FALSE(t.Modificado());
    Comprueba_Puntos(c.viejo, 12);
    Comprueba_Puntos(c.tomado, 12);
    if (c.copia) {
      EXPECT_EQ(Lee(c.viejo), Lee(c.tomado));
    }
    EXPECT_STREQ(Nombre(c.tomado).c_str(), t.nombre.c_str());
    if (t.nombre.es_extension("IGC")) {
      EXPECT_TRUE(Firmado(Lee(c.tomado)));
    }
    // Recording goes on into the new file.
    Punto_I(t, 12);
    ASSERT_TRUE(t.GravateAppendReduciendo(error, 4)) << error.c_str();
    Comprueba_Puntos(c.tomado, 13);
    Comprueba_Puntos(c.viejo, 12);
    if (t.nombre.es_extension("IGC")) {
      EXPECT_TRUE(Firmado(Lee(c.tomado)));
    }
  }
}

TEST_F(VolGPSAnyadeFichero, GpxExportAfterDropsHoldsTheWholeTrackAndRecordingGoesOn) {
  TVolGPS t(nullptr);
  Graba_Inicial(t, "vuelo.IGC", 10, 4);
  Punto_I(t, 10);
  Punto_I(t, 11);  // pending
  DString error;
  ASSERT_TRUE(t.GravateComo(Nombre("todo.gpx"), error, nullptr)) << error.c_str();
  Comprueba_Puntos("todo.gpx", 12);
  Comprueba_Puntos("vuelo.IGC", 12);
  // Nothing is appended to a GPX file: the track goes on recording into its
  // own file.
  EXPECT_STREQ(Nombre("vuelo.IGC").c_str(), t.nombre.c_str());
  Punto_I(t, 12);
  ASSERT_TRUE(t.GravateAppendReduciendo(error, 4)) << error.c_str();
  Comprueba_Puntos("vuelo.IGC", 13);
  EXPECT_TRUE(Firmado(Lee("vuelo.IGC")));
}

TEST_F(VolGPSAnyadeFichero, SaveAsAfterDropsRefusesWhatItCannotWriteWhole) {
  TVolGPS t(nullptr);
  Graba_Inicial(t, "grabando.IGC", 10, 4);
  Punto_I(t, 10);
  const std::string antes = Lee("grabando.IGC");
  for (const char* nuevo : {"x.plt", "x.igz", "x.xyz"}) {
    SCOPED_TRACE(nuevo);
    DString error;
    EXPECT_FALSE(t.GravateComo(Nombre(nuevo), error, nullptr));
    EXPECT_EQ(std::string("Unknown file format saving tracks: ") + Nombre(nuevo).c_str(), error.c_str());
    EXPECT_STREQ(Nombre("grabando.IGC").c_str(), t.nombre.c_str());
    EXPECT_EQ(antes, Lee("grabando.IGC"));
    EXPECT_FALSE(std::filesystem::exists(Ruta(nuevo)));
  }
  // Saved under its own name: the pending point is appended.
  DString error;
  ASSERT_TRUE(t.GravateComo(Nombre("grabando.IGC"), error, nullptr)) << error.c_str();
  Comprueba_Puntos("grabando.IGC", 11);
  EXPECT_TRUE(Firmado(Lee("grabando.IGC")));
}

TEST_F(VolGPSAnyadeFichero, FailedCopyLeavesTheTrackOnItsOldFile) {
  TVolGPS t(nullptr);
  Graba_Inicial(t, "origen.TRK", 10, 4);
  Escribe("destino.TRK", "old\r\n");
  kt_platform::FailNextReplaces(1);
  DString error;
  EXPECT_FALSE(t.GravateComo(Nombre("destino.TRK"), error, nullptr));
  EXPECT_EQ(std::string("The track file cannot be copied to ") + Nombre_Mostrado(Nombre("destino.TRK").c_str()).c_str(),
            error.c_str());
  EXPECT_EQ("old\r\n", Lee("destino.TRK"));
  EXPECT_FALSE(std::filesystem::exists(Ruta("destino.TRK.tmp")));
  EXPECT_STREQ(Nombre("origen.TRK").c_str(), t.nombre.c_str());
}

}  // namespace
