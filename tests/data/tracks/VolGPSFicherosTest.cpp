// Opening and saving tracks by the extension of the file name, and the
// names made for new track files.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "FicherosTrackPrueba.hpp"
#include "MemoriaLimitada.hpp"
#include "base/FicheroQORdatos.hpp"
#include "platform/Paths.hpp"

namespace {

// A text setting held at a value for a scope.
class AjusteTexto {
public:
  AjusteTexto(TstringConfig& ajuste, const char* v) : ajuste_(ajuste), antes_(ajuste.Copia()) { ajuste_ = v; }
  ~AjusteTexto() { ajuste_ = antes_; }
  AjusteTexto(const AjusteTexto&) = delete;
  AjusteTexto& operator=(const AjusteTexto&) = delete;

private:
  TstringConfig& ajuste_;
  DString antes_;
};

class AjusteEntero {
public:
  AjusteEntero(TintConfig& ajuste, int v) : ajuste_(ajuste), antes_(ajuste) { ajuste_ = v; }
  ~AjusteEntero() { ajuste_ = antes_; }
  AjusteEntero(const AjusteEntero&) = delete;
  AjusteEntero& operator=(const AjusteEntero&) = delete;

private:
  TintConfig& ajuste_;
  int antes_;
};

class VolGPSFicheros : public kt_test::ConFicherosTrack {
protected:
  // A track of five points with a pilot.
  void Rellena(TVolGPS& t) {
    t.piloto = "Ana";
    for (int i = 0; i < 5; i++) Punto(t, 2.17 + 0.001 * i, 41.385 + 0.0005 * i, 100.0f + 10 * i, 2.0 * i);
  }
};

TEST_F(VolGPSFicheros, TracksReadBackFromEveryWritableFormat) {
  // A name whose extension names its format, in any case, is written as
  // typed: on Linux "a.TRK" would be another file than the one chosen.
  struct Caso {
    const char* fichero;
    const char* leido;  // the name the file is written under
    const char* otro;   // a name that must not be written
  } casos[] = {
      {"a.trk", "a.trk", "a.TRK"}, {"b.PLE", "b.PLE", "b.TRK"}, {"c.igc", "c.igc", "c.IGC"},
      {"d.Igc", "d.Igc", "d.IGC"}, {"e.gpx", "e.gpx", "e.GPX"}, {"f.GPX", "f.GPX", "f.gpx"},
      {"g.TRK", "g.TRK", "g.trk"}, {"h.ple", "h.ple", "h.TRK"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    TVolGPS t(nullptr);
    Rellena(t);
    DString error;
    ASSERT_TRUE(t.GravateComo(Nombre(c.fichero), error, nullptr)) << error.c_str();
    EXPECT_TRUE(error.is_null()) << error.c_str();
    EXPECT_FALSE(t.Modificado());
    EXPECT_STREQ(Nombre(c.leido).c_str(), t.nombre.c_str());
    EXPECT_TRUE(std::filesystem::exists(Ruta(c.leido)));
    EXPECT_FALSE(std::filesystem::exists(Ruta(c.otro)));
    for (bool ex : {false, true}) {
      SCOPED_TRACE(ex ? "LeeEx" : "Lee");
      TVolGPS r(nullptr);
      const bool ok = ex ? r.LeeEx(Nombre(c.leido), error, nullptr, false) : r.Lee(Nombre(c.leido), error, nullptr);
      ASSERT_TRUE(ok) << error.c_str();
      EXPECT_EQ(0, r.necesita_recalculo) << "recalculated after reading";
      EXPECT_STREQ(Nombre(c.leido).c_str(), r.nombre.c_str());
      // GPX carries no pilot.
      if (!r.nombre.es_extension("GPX")) {
        EXPECT_STREQ("Ana", r.piloto.c_str());
      }
      ASSERT_EQ(5, r.Numero_Puntos());
      for (int i = 0; i < 5; i++) {
        EXPECT_NEAR(t.puntos[i].coord.x, r.puntos[i].coord.x, 1e-5);
        EXPECT_NEAR(t.puntos[i].coord.y, r.puntos[i].coord.y, 1e-5);
        EXPECT_EQ(t.puntos[i].tiempo, r.puntos[i].tiempo);
      }
      EXPECT_GT(r.Distancia_Total(), 100.0);
    }
  }
}

TEST_F(VolGPSFicheros, OtherExtensionsOpen) {
  // An IGZ name is read as IGC text.
  Escribe("vuelo.igz", kt_test::ReadFile(kt_test::DataPath("igc/20241007TZN.igc")));
  Escribe("ozi.plt", kt_test::ReadFile(kt_test::DataPath("ozi/gpsbabel-track.plt")));
  struct Caso {
    const char* fichero;
    int puntos;
  } casos[] = {{"vuelo.igz", 199}, {"ozi.plt", 5}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fichero);
    TVolGPS t(nullptr);
    DString error;
    ASSERT_TRUE(t.LeeEx(Nombre(c.fichero), error, nullptr, false)) << error.c_str();
    EXPECT_EQ(c.puntos, t.Numero_Puntos());
    EXPECT_EQ(0, t.necesita_recalculo);
  }
}

TEST_F(VolGPSFicheros, GpxNameWritesGpxWhateverTheTrackWasReadFrom) {
  TVolGPS t(nullptr);
  Rellena(t);
  DString error;
  ASSERT_TRUE(t.GravateComo(Nombre("ruta.PLE"), error, nullptr)) << error.c_str();
  TVolGPS r(nullptr);
  ASSERT_TRUE(r.LeeEx(Nombre("ruta.PLE"), error, nullptr, false)) << error.c_str();
  ASSERT_TRUE(r.GravateComo(Nombre("ruta.Gpx"), error, nullptr)) << error.c_str();
  EXPECT_STREQ(Nombre("ruta.Gpx").c_str(), r.nombre.c_str());
  const std::string gpx = Lee("ruta.Gpx");
  EXPECT_NE(std::string::npos, gpx.find("<gpx")) << gpx;
  TVolGPS g(nullptr);
  ASSERT_TRUE(g.LeeEx(Nombre("ruta.Gpx"), error, nullptr, false)) << error.c_str();
  EXPECT_EQ(5, g.Numero_Puntos());
}

TEST_F(VolGPSFicheros, HeaderOnlyFlagReachesTheReaders) {
  TVolGPS t(nullptr);
  Rellena(t);
  DString error;
  ASSERT_TRUE(t.GravateComo(Nombre("cab.trk"), error, nullptr)) << error.c_str();
  TVolGPS r(nullptr);
  ASSERT_TRUE(r.LeeEx(Nombre("cab.trk"), error, nullptr, true)) << error.c_str();
  EXPECT_EQ(0, r.Numero_Puntos());
  EXPECT_TRUE(r.extension_fichero.rellenado);
}

TEST_F(VolGPSFicheros, UnknownAndReadOnlyFormatsFailLoudly) {
  TVolGPS t(nullptr);
  Rellena(t);
  DString error;
  ASSERT_TRUE(t.GravateComo(Nombre("viejo.trk"), error, nullptr)) << error.c_str();

  // Unknown open: the text names the file; nothing read.
  TVolGPS r(nullptr);
  Escribe("x.xyz", "T 1 2 3\r\n");
  EXPECT_FALSE(r.LeeEx(Nombre("x.xyz"), error, nullptr, false));
  EXPECT_EQ(std::string("Unknown file format opening track: ") + Nombre("x.xyz").c_str(), error.c_str());
  EXPECT_EQ(0, r.Numero_Puntos());

  // IGZ is read only: the text names the track's file, whose name stays.
  error.Vacia();
  EXPECT_FALSE(t.GravateComo(Nombre("nuevo.igz"), error, nullptr));
  EXPECT_EQ(std::string("Unknown file format saving tracks: ") + Nombre("viejo.trk").c_str(), error.c_str());
  EXPECT_STREQ(Nombre("viejo.trk").c_str(), t.nombre.c_str());
  EXPECT_FALSE(std::filesystem::exists(Ruta("nuevo.igz")));

  // PLT is read only: refused with a message; the track takes the name and
  // offers "TRK" for its next save.
  error.Vacia();
  EXPECT_FALSE(t.GravateComo(Nombre("ozi.plt"), error, nullptr));
  EXPECT_EQ(std::string("Unknown file format saving tracks: ") + Nombre("ozi.plt").c_str(), error.c_str());
  EXPECT_STREQ(Nombre("ozi.plt").c_str(), t.nombre.c_str());
  EXPECT_STREQ(Nombre("ozi.TRK").c_str(), t.Nombre_Fichero().c_str());
  EXPECT_FALSE(std::filesystem::exists(Ruta("ozi.plt")));
}

TEST_F(VolGPSFicheros, ShortIgcNames) {
  struct Caso {
    const char* registrador;
    int anyo, mes, dia, vuelo;
    const char* esperado;
  } casos[] = {
      {"xYYY", 2024, 10, 7, 1, "4A7xYYY1"},
      {"ABCDE", 2024, 10, 7, 3, "4A7ABCD3"},
      {"AB", 2019, 12, 31, 10, "9CVxABA"},
      {"QRST", 2020, 1, 1, 35, "011QRSTZ"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado);
    AjusteTexto ajuste(config_global.Default_IGC_Name, c.registrador);
    TVolGPS t(nullptr);
    auto* p = new TPuntVol;
    p->coord.x = 2.17;
    p->coord.y = 41.385;
    p->tiempo = TTempsUTC(c.anyo, c.mes, c.dia, 12, 0, 0);
    t.Anyade_Punto(p, -1, false);
    DString nombre;
    t.Nombre_IGC_Corto(nombre, c.vuelo);
    EXPECT_STREQ(c.esperado, nombre.c_str());
  }
}

TEST_F(VolGPSFicheros, DateNamesUseTheLocalStartTime) {
  AjusteTexto ajuste(config_global.Default_IGC_Name, "KQ12");
  TVolGPS t(nullptr);
  auto* p = new TPuntVol;
  p->tiempo = TTempsUTC(2024, 10, 7, 23, 0, 0);
  t.Anyade_Punto(p, -1, false);
  t.Set_Dif_Horaria(TDifTemps(-7200.0));  // local = UTC + 2 h: the next day
  DString nombre;
  EXPECT_EQ(22, t.Nombre_Track_Fecha(nombre, 5));
  EXPECT_STREQ("2024-10-08-VNX-KQ12-05", nombre.c_str());
}

TEST_F(VolGPSFicheros, AprsNamesTakeTodaysFirstFreeNumber) {
  AjusteTexto ajuste(config_global.Default_IGC_Name, "xYYY");
  const std::string carpeta = kt_platform::FromSystemPath(dir_.path());
  TTempsLocal hoy;
  hoy.Set_Ahora();
  auto Fichero = [&](int i, const char* ext) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d-VNX-xYYY-%02d%s", hoy.anyo, hoy.mes, hoy.dia, i, ext);
    return std::string(buf);
  };
  auto Esperado = [&](int i, const char* ext) { return carpeta + "\\" + Fichero(i, ext); };
  DString nombre;
  {
    AjusteEntero formato(config_global.Default_Track_Format, 2);
    EXPECT_FALSE(TVolGPS::Nombre_Track_APRS(nombre, carpeta.c_str()));
    EXPECT_EQ(Esperado(1, ".IGC"), nombre.c_str());
  }
  AjusteEntero formato(config_global.Default_Track_Format, 1);
  EXPECT_FALSE(TVolGPS::Nombre_Track_APRS(nombre, carpeta.c_str()));
  EXPECT_EQ(Esperado(1, ".TRK"), nombre.c_str());
  Escribe(Fichero(1, ".TRK"), "x");
  Escribe(Fichero(2, ".TRK"), "x");
  EXPECT_FALSE(TVolGPS::Nombre_Track_APRS(nombre, carpeta.c_str()));
  EXPECT_EQ(Esperado(3, ".TRK"), nombre.c_str());
  for (int i = 3; i <= 98; i++) Escribe(Fichero(i, ".TRK"), "x");
  EXPECT_TRUE(TVolGPS::Nombre_Track_APRS(nombre, carpeta.c_str()));
  EXPECT_EQ(Esperado(98, ".TRK"), nombre.c_str());
}

}  // namespace

// Every real track file of the tests' data, read and saved whole as IGC
// (signed) and in the own text format: the file holds the bytes the writer
// makes of the track itself, so the copy that a whole save writes from
// carries all the writer reads (header, stored records, task, linked files,
// points). The track is marked saved.
TEST_F(VolGPSFicheros, AWholeSaveWritesWhatTheWriterMakesOfTheTrackItself) {
  int leidos = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(kt_test::DataPath(""))) {
    std::string ext = e.path().extension().string();
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext != ".igc" && ext != ".trk" && ext != ".plt" && ext != ".gpx") continue;
    SCOPED_TRACE(e.path().string());
    TVolGPS t(nullptr);
    DString error;
    if (!t.Lee(TStringNomFitx(kt_platform::FromSystemPath(e.path().string()).c_str()), error, nullptr) || t.Numero_Puntos() == 0)
      continue;
    ++leidos;
    for (bool igc : {true, false}) {
      SCOPED_TRACE(igc ? "IGC" : "text");
      TFicheroQORdatos propio(FQ_WRITE | FQ_TEXT, 1000);
      DString error_propio;
      const bool hecho = igc ? t.Guarda_IGC(propio, error_propio, true) : t.Guarda_TRK(propio, nullptr);
      propio.Rebobina();
      const std::string esperado(static_cast<const char*>(propio.cPtr()), static_cast<size_t>(propio.Len()));
      t.nombre = Nombre(igc ? "copia.IGC" : "copia.TRK");
      t.TeModifique();
      const bool guardado = igc ? t.Guarda_IGC_Fichero(error, true, nullptr) : t.Guarda_TRK_Archivo(error, nullptr);
      ASSERT_EQ(hecho, guardado) << error.c_str() << " / " << error_propio.c_str();
      if (!guardado) continue;
      EXPECT_EQ(esperado, kt_test::ReadFile(Ruta(igc ? "copia.IGC" : "copia.TRK")));
      EXPECT_FALSE(t.Modificado());
    }
  }
  EXPECT_GE(leidos, 20);
}

// A track whose copy finds no memory (a child whose large blocks are
// refused, MemoriaLimitada.hpp): the save fails with its error, the old
// file stays as it was, and the track keeps its points, still to be saved.
TEST_F(VolGPSFicheros, AWholeSaveWithoutMemoryForItsCopyFailsAndKeepsTheFile) {
  const std::string viejo = "G  WGS 84\r\nU  0\r\n";
  {
    std::FILE* f = std::fopen(Ruta("grande.TRK").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(viejo.data(), 1, viejo.size(), f);
    std::fclose(f);
  }
  kt_test::HijoMemoriaLimitada hijo;
  EXPECT_EXIT(
      {
        // 40,000 points: a block of them is several MiB, each point alone far less.
        TVolGPS t(nullptr);
        for (int i = 0; i < 40000; i++) Punto(t, 2.17 + 1e-6 * i, 41.385, 100.0f, i);
        t.nombre = Nombre("grande.TRK");
        kt_test::Limita_Memoria();
        DString error;
        const bool ok = t.GravateComo(t.nombre, error, nullptr);
        kt_test::Libera_Memoria();
        if (ok || std::strstr(error.c_str(), "grande.TRK") == nullptr) {
          std::fprintf(stderr, "saved %d, '%s'\n", ok, error.c_str());
          std::_Exit(2);
        }
        if (kt_test::ReadFile(Ruta("grande.TRK")) != viejo) std::_Exit(3);
        if (t.Numero_Puntos() != 40000 || !t.Modificado()) std::_Exit(4);
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// A track opened after a save gets the default colour it would have got
// without the save: the save's copy takes the track's own colour, none of
// the list's.
TEST_F(VolGPSFicheros, ASaveLeavesTheNextOpenedTrackItsDefaultColour) {
  enum class EGuardado { Ninguno, TRK, IGC, GPX, PrimeraEscritura };
  const struct {
    const char* leyenda;
    EGuardado guardado;
  } casos[] = {
      {"no save", EGuardado::Ninguno},
      {"a save as TRK", EGuardado::TRK},
      {"a save as IGC", EGuardado::IGC},
      {"a save as GPX", EGuardado::GPX},
      {"a recording's first write", EGuardado::PrimeraEscritura},
  };
  const TStringNomFitx abierto(
      kt_platform::FromSystemPath(kt_test::DataPath("igc/2016-11-08-xcs-aaa-02.igc")).c_str());
  for (const auto& c : casos) {
    SCOPED_TRACE(c.leyenda);
    TColoresIG::Lee_Predeterminados("FF0000,00FF00,0000FF,FFFF00");
    TColoresIG::num_predeterminado_select = 0;
    TVolGPS t(nullptr);
    EXPECT_EQ(TColoresIG::predeterminados[0].Word(), t.color);
    Rellena(t);
    DString error;
    switch (c.guardado) {
      case EGuardado::Ninguno: break;
      case EGuardado::TRK: ASSERT_TRUE(t.GravateComo(Nombre("c.TRK"), error, nullptr)) << error.c_str(); break;
      case EGuardado::IGC: ASSERT_TRUE(t.GravateComo(Nombre("c.IGC"), error, nullptr)) << error.c_str(); break;
      case EGuardado::GPX: ASSERT_TRUE(t.GravateComo(Nombre("c.GPX"), error, nullptr)) << error.c_str(); break;
      case EGuardado::PrimeraEscritura:
        t.nombre = Nombre("grabado.IGC");
        ASSERT_TRUE(t.GravateAppendReduciendo(error, 100000)) << error.c_str();
        ASSERT_TRUE(std::filesystem::exists(Ruta("grabado.IGC")));
        break;
    }
    TVolGPS siguiente(nullptr);
    ASSERT_TRUE(siguiente.Lee(abierto, error, nullptr)) << error.c_str();
    EXPECT_EQ(TColoresIG::predeterminados[1].Word(), siguiente.color);
  }
  TColoresIG::Lee_Predeterminados(config_global.Basic_Colors.c_str());
}
