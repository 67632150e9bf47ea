/*
 * Checks how a file's extension decides its kind, what the file dialog of each kind offers, and
 * how chosen folders and recent files are remembered. Abre runs Filtro_Dialogo_Archivo into a
 * Dialogo, and Codigos reduces the formats to their codes so that content and order are compared
 * together. The tests share global state: config_global, the folder memory and the registered
 * plug-ins. The folder memory is emptied after each test and the plug-ins unregister themselves,
 * but values written to config_global stay for later tests in the same process.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IdiomaMotor.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "data/elements/PlugInsMapas.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "data/elements/TiposArchivo.hpp"

namespace {

// Map plug-ins declaring one map, one track and one elevation extension,
// and one format in each list they hand to dialogs.
class PlugInsFalsos : public TConsultaPlugInsMapas {
public:
  // Registers itself for the whole program, and the destructor clears the registration without
  // bringing back an earlier object. While two are alive, the one built last answers.
  PlugInsFalsos(const char* mapa, const char* track) : mapa_(mapa), track_(track) {
    Set_Consulta_PlugIns_Mapas(this);
  }
  ~PlugInsFalsos() override { Set_Consulta_PlugIns_Mapas(nullptr); }
  bool EsFicheroTrack(const TStringNomFitx& n) override { return n.es_extension(track_); }
  bool EsFicheroMapa(const TStringNomFitx& n) override { return n.es_extension(mapa_); }
  void GetListaFormatosTrack(TVecDatosSubtipo& f, DString& filtro) override { Anyade(f, filtro, track_); }
  void GetListaFormatosMapas(TVecDatosSubtipo& f, DString& filtro) override { Anyade(f, filtro, mapa_); }

private:
  // Adds one "label|pattern" pair, for XTR "Plug (*.XTR)|*.XTR", with a "|" before it only if the
  // filter already has text. The record goes in at the end of the list, so filter entries and
  // records keep the same order. Both objects made with new are handed to the vectors and not
  // freed here.
  static void Anyade(TVecDatosSubtipo& f, DString& filtro, const char* ext) {
    if (!filtro.IsEmpty()) filtro << "|";
    filtro << "Plug (*." << ext << ")|*." << ext;
    TDatosSubtipo* d = new TDatosSubtipo;
    d->codigo = 20000;
    d->extensiones.Inserta_En_VectorP(new DString(ext), -1);
    f.Inserta_En_VectorP(d, -1);
  }
  // Only the pointers are kept, so the strings must outlive the object; the tests pass literals.
  const char* mapa_;
  const char* track_;
};

struct Dialogo {
  bool ok = false;
  DString filtro, ext, carpeta, nombre;
  TVecDatosSubtipo formatos;
  // A value no dialog is expected to give, so that an index left alone can be recognised.
  int indice = -7;
};

void Abre(Dialogo& d, int tipo, bool guardar = false, const char* nombre = nullptr) {
  d.ok = Filtro_Dialogo_Archivo(tipo, d.filtro, d.ext, d.carpeta, d.nombre, guardar, nombre,
                                d.formatos, d.indice);
}

std::vector<int> Codigos(TVecDatosSubtipo& f) {
  std::vector<int> v;
  for (int i = 0; i < f.Numero(); ++i) v.push_back(f[i].codigo);
  return v;
}

class TiposArchivo : public testing::Test {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void TearDown() override {
    // The folder memory is global: a folder kept by one test would otherwise win over the settings
    // in the next.
    for (DString& c : Carpetas_Tipo_Archivo) c.Vacia();
  }
};

TEST_F(TiposArchivo, KindByExtension) {
  struct {
    const char* nombre;
    int tipo;
  } casos[] = {
      {"track.GPX", 19}, {"x.igz", 0},     {"x.vdem", 6},    {"sin_extension", -1}, {"a.", -1},
      {"m.Imp", 8},      {"m.mpr", 8},     {"w.mrk", 3},     {"r.rte", 1},          {"t.nmea", 0},
      {"z.zna", 10},     {"d.hdr", 6},     {"f.jpg", 36},    {"v.Mpeg", 37},        {"g.fgrp", 35},
      {"p.pol", 13},     {"x.doc", -1},    {"c:\\a.b\\x", -1}, {"c:\\dir.trk\\f.kml", 19},
  };
  // Case does not matter, and only a dot in the last part of the path counts: "c:\\a.b\\x" has no
  // extension, and "c:\\dir.trk\\f.kml" goes by kml.
  for (auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(c.tipo, Tipo_Objeto_Archivo(c.nombre));
  }
}

TEST_F(TiposArchivo, PlugInFormatsJoinAfterTheBuiltInRules) {
  PlugInsFalsos plugins("MPR", "XTR");
  EXPECT_EQ(8, Tipo_Objeto_Archivo("a.mpr"));
  EXPECT_EQ(0, Tipo_Objeto_Archivo("a.xtr"));
  // A plug-in map format comes before every other rule; a plug-in track
  // format after the route rule.
  PlugInsFalsos otros("GPX", "RTE");
  // Without plug-ins gpx is kind 19, so the 8 shows the plug-in map rule winning; rte stays a
  // route although the plug-in claims it as a track.
  EXPECT_EQ(8, Tipo_Objeto_Archivo("a.gpx"));
  EXPECT_EQ(1, Tipo_Objeto_Archivo("a.rte"));
}

TEST_F(TiposArchivo, UnknownKindsFillNothing) {
  // Kind 6 is one that Tipo_Objeto_Archivo does return, yet it has no dialog here.
  for (int tipo : {6, 52, -1, 7, 1000}) {
    SCOPED_TRACE(tipo);
    Dialogo d;
    d.filtro = "keep";
    Abre(d, tipo);
    EXPECT_FALSE(d.ok);
    EXPECT_STREQ("keep", d.filtro.c_str());
    EXPECT_EQ(0, d.formatos.Numero());
    EXPECT_EQ(-7, d.indice);
  }
}

TEST_F(TiposArchivo, TrackDialogOpenAndSave) {
  config_global.Recent.Last_Track = "c:\\t\\last.trk";
  Dialogo abrir;
  // The two results come from different places: the extension from the name passed in, the
  // proposed name from the last track in the settings.
  Abre(abrir, 0, false, "c:\\x\\a.plt");
  ASSERT_TRUE(abrir.ok);
  EXPECT_STREQ("plt", abrir.ext.c_str());
  EXPECT_STREQ("c:\\t\\last.trk", abrir.nombre.c_str());
  EXPECT_EQ((std::vector<int>{-1, 0, 1, 11, 12, 6, 3, 5, 7, 8, 9, 13}), Codigos(abrir.formatos));
  const std::string f = abrir.filtro.c_str();
  // The first entry joins the extensions of all formats: the eleven records after code -1 give
  // twelve, because the Google Earth one has both kmz and kml.
  const std::string todos = std::string(Idioma_Vuelos[0]) +
                            " (*.trk,*.igc,*.gpx,*.log,*.fpt,*.plt,*.cmp,*.txt,*.aprs,*.nmea,*.kmz,*.kml)|"
                            "*.trk;*.igc;*.gpx;*.log;*.fpt;*.plt;*.cmp;*.txt;*.aprs;*.nmea;*.kmz;*.kml|";
  EXPECT_EQ(0u, f.find(todos)) << f;
  DString tracks(Idioma_Vuelos[0]);
  tracks.Primera_Letra_Mayusculas();
  EXPECT_NE(std::string::npos, f.find(std::string("|") + tracks.c_str() + " (*.TRK)|*.TRK|"));
  EXPECT_NE(std::string::npos, f.find("|Google Earth Track Files (*.kmz)|*.KMZ;*.KML"));
  EXPECT_EQ(1, abrir.formatos[0].extensiones.Numero());
  EXPECT_TRUE(abrir.formatos[0].extensiones[0].IsEmpty());

  Dialogo guardar;
  Abre(guardar, 0, true, nullptr);
  EXPECT_STREQ("TRK", guardar.ext.c_str());
  // Saving has no joined entry, since a file is written in one format, and lists fewer formats
  // than opening.
  EXPECT_EQ((std::vector<int>{0, 1, 11, 12, 6}), Codigos(guardar.formatos));
  EXPECT_EQ(0u, std::string(guardar.filtro.c_str()).find(std::string(tracks.c_str()) + " (*.TRK)|*.TRK|"));
}

TEST_F(TiposArchivo, PlugInFormatsInTheDialogs) {
  PlugInsFalsos plugins("QMP", "XTR");
  Dialogo d;
  Abre(d, 0);
  EXPECT_EQ((std::vector<int>{-1, 0, 1, 11, 12, 6, 3, 5, 7, 8, 9, 13, 20000}), Codigos(d.formatos));
  EXPECT_NE(std::string::npos, std::string(d.filtro.c_str()).find(",*.xtr)"));
  // The plug-in record is the last of thirteen, so its index is 12.
  EXPECT_EQ(12, d.formatos.Busca_Extension("a.XTR"));
  Dialogo mapas;
  Abre(mapas, 42);
  // In the map dialog the plug-in record comes second, not last as it does for tracks.
  EXPECT_EQ((std::vector<int>{602, 20000, 600, 700, 800, 502}), Codigos(mapas.formatos));
  EXPECT_EQ(static_cast<int>(config_global.Last_Open_Format), mapas.indice);
}

TEST_F(TiposArchivo, FolderMemoryWinsOverTheSetting) {
  config_global.Balizas = "c:\\wpts";
  Dialogo antes;
  Abre(antes, 4);
  EXPECT_STREQ("c:\\wpts", antes.carpeta.c_str());
  EXPECT_STREQ("WPT", antes.ext.c_str());
  // From here on the folder chosen for kind 4 must win, although config_global.Balizas still holds
  // the other one.
  Guarda_Carpeta_Tipo_Archivo(4, "d:\\elegida");
  Dialogo despues;
  Abre(despues, 4);
  EXPECT_STREQ("d:\\elegida", despues.carpeta.c_str());
  Dialogo rutas;  // another kind keeps its own folder
  config_global.Rutas = "c:\\rtes";
  Abre(rutas, 5);
  EXPECT_STREQ("c:\\rtes", rutas.carpeta.c_str());
  // Nothing is checked after these two calls; they only have to return without touching memory
  // outside the table.
  Guarda_Carpeta_Tipo_Archivo(57, "x");  // out of range: ignored
  Guarda_Carpeta_Tipo_Archivo(-1, "x");
}

TEST_F(TiposArchivo, WaypointDialogSavingFormats) {
  Dialogo abrir, guardar;
  Abre(abrir, 4, false);
  Abre(guardar, 4, true);
  EXPECT_EQ((std::vector<int>{-1, 700, 705}), Codigos(abrir.formatos));
  // Compared with opening, the joined entry -1 goes and four formats appear between 700 and 705.
  EXPECT_EQ((std::vector<int>{700, 305, 306, 307, 4, 705}), Codigos(guardar.formatos));
  EXPECT_EQ(0u, std::string(abrir.filtro.c_str()).find("Waypoints (*.wpt,*.gpx)|*.wpt;*.gpx|"));
}

TEST_F(TiposArchivo, FixedFilters) {
  struct {
    int tipo;
    std::string filtro;
    const char* ext;
  } casos[] = {
      {3, std::string(Idioma_Mapas[3]) + "(*.BMP)|*.bmp", "BMP"},
      {40, "Executable files (*.EXE)|*.EXE", "EXE"},
      {44, "All files (*.*)|*.*", ""},
      {47, std::string(Idioma_GPS[125]) + "|*.WAV", ""},
      {32, "", ""},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(c.tipo);
    Dialogo d;
    Abre(d, c.tipo);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(c.filtro, d.filtro.c_str());
    EXPECT_STREQ(c.ext, d.ext.c_str());
    // These filters are whole texts of their own, so no format records come with them.
    EXPECT_EQ(0, d.formatos.Numero());
  }
}

TEST_F(TiposArchivo, CatalogueRecordsAndLookUps) {
  TVecDatosSubtipo f;
  DString filtro;
  Texto_Filtro_Formato(f, 701, filtro);  // not in the catalogue
  EXPECT_EQ(0, f.Numero());
  EXPECT_TRUE(filtro.IsEmpty());
  // Both calls add to the same list and filter, joined by "|", so code 199 stands at index 0, 1000
  // at 1, and the 600 added below at 2.
  Texto_Filtro_Formato(f, 199, filtro);
  Texto_Filtro_Formato(f, 1000, filtro);
  EXPECT_EQ(std::string(Idioma_Mapas[27]) + "|*.TIF;*.tiff|All files (*.*)|*.*", filtro.c_str());
  EXPECT_EQ(1, f.Busca_Subtipo(1000));
  EXPECT_EQ(-1, f.Busca_Subtipo(5));
  EXPECT_EQ(0, f.Busca_Extension("a.TIFF"));
  EXPECT_EQ(-1, f.Busca_Extension("a.png"));
  // A name without a dot has no extension, even when it reads like one.
  EXPECT_EQ(-1, f.Busca_Extension("tif"));
  // Set before the 600 record is made, because the record takes its folder from this setting.
  config_global.Vuelos = "c:\\tracks";
  Texto_Filtro_Formato(f, 600, filtro);
  EXPECT_STREQ("c:\\tracks", f[2].carpeta.c_str());
  EXPECT_EQ(4, f[2].extensiones.Numero());
}

TEST_F(TiposArchivo, RecentFilesByKind) {
  Anyade_Archivo_Reciente("c:\\v\\a.trk");
  Anyade_Archivo_Reciente("c:\\v\\b.trk");
  // Adding a file again moves it to the front instead of repeating it, so the order becomes a, b.
  Anyade_Archivo_Reciente("c:\\v\\a.trk");
  // Only a minimum is asked for, since the list may hold entries from before this test.
  ASSERT_GE(config_global.Recent_Tracks.Numero(), 2);
  EXPECT_STREQ("c:\\v\\a.trk", config_global.Recent_Tracks[0].c_str());
  EXPECT_STREQ("c:\\v\\b.trk", config_global.Recent_Tracks[1].c_str());
  EXPECT_STREQ("c:\\v\\a.trk", config_global.Recent[0].c_str());
  int veces = 0;
  for (int i = 0; i < config_global.Recent.Numero(); ++i)
    if (config_global.Recent[i] == "c:\\v\\a.trk") ++veces;
  EXPECT_EQ(1, veces);
  // A map goes to the front of both its own list and the common one.
  Anyade_Archivo_Reciente("c:\\m\\x.map");
  EXPECT_STREQ("c:\\m\\x.map", config_global.Recent_Maps[0].c_str());
  EXPECT_STREQ("c:\\m\\x.map", config_global.Recent[0].c_str());
  const int mapas = config_global.Recent_Maps.Numero();
  // A picture is not remembered: the common list keeps the map in front, and the map and track
  // lists do not take it.
  Anyade_Archivo_Reciente("c:\\f\\p.jpg");
  EXPECT_STREQ("c:\\m\\x.map", config_global.Recent[0].c_str());
  EXPECT_EQ(mapas, config_global.Recent_Maps.Numero());
  EXPECT_STRNE("c:\\f\\p.jpg", config_global.Recent_Tracks[0].c_str());
}

}  // namespace
