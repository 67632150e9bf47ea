// Opening and closing in the common view: programs started without a
// shell, library functions by name, the quoted-name rule, tracks not
// opened twice, the exit's clear-all and its profile, closing the maps
// down to the blank primary map, the open command and the recent files,
// and the close and save commands.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../maps/raster/MapaPrueba.hpp"
#include "DatumsTest.hpp"
#include "DialogosGuion.hpp"
#include "IdiomaMotor.hpp"
#include "MemoriaLimitada.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/Mensaje.hpp"
#include "base/MonitorProc.hpp"
#include "base/SelectorArchivos.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "data/containers/VecBalizas.hpp"
#include "document/Perfil.hpp"
#include "services/Config.hpp"
#include "services/ConfigListas.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/DialogosMotor.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/ProcesosLentos.hpp"
#include "document/VisorKartovelComun.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Paths.hpp"

namespace {

// A document that records its messages and answers them with `respuesta`.
class DocumentoEspia : public TDatos_Kartovel_Quivet {
 public:
  DocumentoEspia() : TDatos_Kartovel_Quivet(nullptr) {}
  // The three vectors grow together, one entry per call, so index i in each describes the same
  // message. A null text or title is stored as an empty string, since building a std::string from
  // null is undefined.
  int MessageBoxGPS(const char* texto, const char* titulo, unsigned flags) override {
    mensajes.push_back(texto ? texto : "");
    titulos.push_back(titulo ? titulo : "");
    iconos.push_back(flags);
    return respuesta;
  }
  std::vector<std::string> mensajes, titulos;
  std::vector<unsigned> iconos;
  // The answer given to each message box whatever its flags, so no test stops to wait for a user.
  // No test here changes it.
  int respuesta = 7;
};

// A drawing context without a window. The fixed rectangle of 800 by 480 puts the centre of the
// view at (400, 240), the pen point that ClosingAMapClosesTheElementsOrTheOneUnderThePen relies
// on.
class Contexto : public IDC_Kartovel {
 public:
  Contexto() {
    usa_rect_fijo = true;
    rect_fijo = TRectIG(0, 0, 800, 480);
  }
};

// The captions of the slow tasks shown while it lives.
class LeyendasProcesos {
 public:
  // The captions outlive the object because they sit in a static vector, so those of an earlier
  // instance are dropped first. The callback is a plain function pointer with no object behind it,
  // which is why both the vector and Muestra are static.
  LeyendasProcesos() {
    vistas().clear();
    SetCallbackProcesosLentos(&Muestra);
  }
  // Sets the callback to null rather than to whatever was there before, so two of these must not
  // be nested.
  ~LeyendasProcesos() { SetCallbackProcesosLentos(nullptr); }
  static std::vector<std::string>& vistas() {
    static std::vector<std::string> v;
    return v;
  }

 private:
  // Runs in place of the progress page. It yields until the worker marks its monitor finished, so
  // the load is over when this returns, and it leaves the bool argument untouched.
  // ProgresoAbandonado below does the opposite: it sets its flag and returns without waiting.
  static bool Muestra(TMonitorProc& m, const char*, const char* texto, bool&) {
    vistas().push_back(texto ? texto : "");
    while (!m.finalizado) std::this_thread::yield();
    return true;
  }
};

// Waits for a file written by another process: 200 tries 25 ms apart, about 5 seconds. An empty
// file counts as not ready, because a shell creates the target of ">" before the commands write
// into it. On a timeout the result is empty, so the caller's comparison fails instead of the test
// hanging.
std::string Espera_Fichero(const std::string& path) {
  for (int i = 0; i < 200; ++i) {
    std::ifstream f(path, std::ios::binary);
    if (f) {
      std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      if (!s.empty()) return s;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  return "";
}

// Joins a document and a common view without any window. The order of the members matters: visor
// takes a reference to dc, and destruction runs backwards, so visor goes first, then doc and dc,
// and the temporary folder goes last, after the objects whose files lie in it.
class VisorAbrir : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    // The language tables are loaded once for the suite. Tests compare titles with Idioma_GPS and
    // Idioma_Menu entries, so nothing can be checked without them.
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    ConDatums::SetUp();
    visor.datos = &doc;
    doc.visor = &visor;
    // config_global is shared by the whole process, so the two settings that tests change are kept
    // here and put back in TearDown, which runs even after a failed assertion.
    cargar_ultimos_ = config_global.Cargar_Ultimos_Objetos;
    multiples_ = config_global.Multiples_WaypointFiles;
  }
  void TearDown() override {
    config_global.Cargar_Ultimos_Objetos = cargar_ultimos_;
    config_global.Multiples_WaypointFiles = multiples_;
    doc.visor = nullptr;
    ConDatums::TearDown();
  }
  // Gives the engine's own form of a path in the temporary folder, with backslashes. The file need
  // not exist: several tests use it to name a missing one.
  TStringNomFitx Interno(const std::string& f) const {
    return TStringNomFitx(kt_platform::FromSystemPath(dir.file(f)).c_str());
  }
  // A map of 2 m per pixel over Barcelona, primary, the view centred on it.
  TMapa* Abre_Mapa(const char* nombre) {
    // The map is handed to doc.charts and is not deleted by the fixture. Only its calibration and
    // name are set, so no map or image file is read and the name need not exist on disk.
    auto* m = new TMapa(&doc.charts);
    kt_test::ColocacionMapa c;
    c.s = 2.0;
    c.en_plano = vector2D(430000, 4582000);
    kt_test::Calibra_Mapa(*m, 2000, 1000, c);
    m->nombre = nombre;
    DString error;
    unsigned char falta = 0;
    EXPECT_TRUE(doc.charts.Anyade_Mapa(m, 0, error, falta, nullptr));
    visor.Calcula_Matrices();
    TPuntoCoord centro;
    // Pixel (1000, 500) is the middle of the 2000 by 1000 image. Centring on it puts that point at
    // (400, 240) of the fixed rectangle, so a click there falls on the map. At 2 m per pixel the
    // map spans 4000 by 2000 m, and maps opened by repeated calls cover the same ground.
    EXPECT_TRUE(m->Pixel_a_Coords(vector2D(1000, 500), centro));
    dc.Centra_En(centro, doc.charts.Escala_Primario());
    return m;
  }

  kt_test::TempDir dir;
  Contexto dc;
  DocumentoEspia doc;
  TVisor_Kartovel_Comun visor{dc};
  bool cargar_ultimos_ = false;
  bool multiples_ = false;
};

// The program is a small script that prints each argument it receives in brackets, which makes the
// splitting visible. The text -x 'a;b' "c d" must arrive as three arguments: double quotes group
// words and are dropped, while single quotes are ordinary characters.
TEST_F(VisorAbrir, AQuotedProgramStartsWithoutAShellAndGetsTheArgumentText) {
  const std::string salida = dir.file("args.txt");
  const std::string programa = dir.file("prog.exe");
  {
    // The inner block closes the stream before the program starts. Linux refuses to execute a file
    // that is still open for writing, and the text might not have been flushed yet.
    std::ofstream f(programa);
    f << "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > '" << salida << "'\n";
  }
  ::chmod(programa.c_str(), 0755);
  TStringNomFitx orden((std::string("\"") + Interno("prog.exe").c_str() + "\" -x 'a;b' \"c d\"").c_str());
  EXPECT_EQ(visor.Abre_Archivo(orden, true, nullptr, nullptr), nullptr);
  // No shell: the quote characters and ";" reach the program as they are.
  EXPECT_EQ(Espera_Fichero(salida), "[-x]['a;b'][c d]");
  // Abre_Archivo takes the order by reference and cuts it down to the bare program name, without
  // the quotes or the arguments. Callers must not expect their string back unchanged.
  EXPECT_STREQ(orden.c_str(), Interno("prog.exe").c_str());
}

// The function name starts right after the closing quote and runs to the first space, and the rest
// is its parameter. "Apunta hola mundo" calls Apunta with "hola mundo". With a space before the
// name there is no name to split off, so the whole " Apunta x" is looked up, hence the two spaces
// in that message. The order says t.dll while the file on disk is t.so.
TEST_F(VisorAbrir, ALibraryFunctionIsCalledByNameWithItsParameter) {
  std::filesystem::copy_file(std::string(KT_MODULOS_PRUEBA) + "/t.so", dir.file("t.so"));
  const std::string salida = dir.file("dll.txt");
  // Tells the test module where to write what it was called with. The variable lasts only as long
  // as this object.
  kt_test::ScopedEnv env("KT_PRUEBA_DLL_SALIDA", salida.c_str());
  const std::string dll = Interno("t.dll").c_str();
  const struct {
    std::string orden;
    const char* llamada;  // what the function wrote; null: not called
    std::string mensaje;
  } casos[] = {
      {"\"" + dll + "\"Apunta hola mundo", "hola mundo", ""},
      {"\"" + dll + "\"Apunta", "", ""},
      {"\"" + dll + "\" Apunta x", nullptr, "Cannot Load DLL function:  Apunta x"},
      {"\"" + dll + "\"Falta x", nullptr, "Cannot Load DLL function: Falta"},
      {std::string("\"") + Interno("none.dll").c_str() + "\"Apunta", nullptr,
       std::string("Cannot Load DLL: ") + Interno("none.dll").c_str()},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.orden);
    // Without this, the output of an earlier case would pass for a call in a case where nothing
    // must be called.
    std::filesystem::remove(salida);
    doc.mensajes.clear();
    doc.iconos.clear();
    TStringNomFitx orden(c.orden.c_str());
    EXPECT_EQ(visor.Abre_Archivo(orden, true, nullptr, nullptr), nullptr);
    if (c.llamada) {
      // Read at once, not through Espera_Fichero: the function runs inside this process and has
      // ended when Abre_Archivo returns. Waiting for content would also be wrong for the case
      // without a parameter, whose file exists but is empty.
      std::ifstream f(salida, std::ios::binary);
      ASSERT_TRUE(f.good());
      std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      EXPECT_EQ(s, c.llamada);
      EXPECT_TRUE(doc.mensajes.empty());
    } else {
      EXPECT_FALSE(std::filesystem::exists(salida));
      ASSERT_EQ(doc.mensajes.size(), 1u);
      EXPECT_EQ(doc.mensajes[0], c.mensaje);
      EXPECT_EQ(doc.iconos[0], 16u);
      EXPECT_EQ(doc.titulos[0], std::string(Idioma_GPS[1]));
    }
  }
}

// The counterpart of the quoted program above. There the order was cut down to the quoted name;
// here the quotes hold a single character, so the text is taken as one whole name, comes back
// unchanged and opens nothing.
TEST_F(VisorAbrir, AOneCharacterQuotedNameIsNotSplit) {
  TStringNomFitx orden("\"a\"b.zzz");
  EXPECT_EQ(visor.Abre_Archivo(orden, true, nullptr, nullptr), nullptr);
  EXPECT_STREQ(orden.c_str(), "\"a\"b.zzz");
}

// Null is the answer both for a track that is already open and for a file that cannot be read, so
// a caller cannot tell the two apart from the result. The count of tracks shows that neither adds
// an entry.
TEST_F(VisorAbrir, ATrackAlreadyOpenIsNotOpenedTwice) {
  const std::string plt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel-1.plt"));
  TMonitorProc monitor;
  TVolGPS* t = visor.Anyadir_Vuelo_GPS(plt.c_str(), &monitor);
  ASSERT_NE(t, nullptr);
  EXPECT_GT(t->Numero_Puntos(), 0);
  EXPECT_EQ(visor.Anyadir_Vuelo_GPS(plt.c_str(), &monitor), nullptr);
  EXPECT_EQ(doc.vuelos.vuelos.Numero(), 1);
  EXPECT_EQ(visor.Anyadir_Vuelo_GPS(Interno("none.plt").c_str(), &monitor), nullptr);
  EXPECT_EQ(doc.vuelos.vuelos.Numero(), 1);
}

TEST_F(VisorAbrir, TheClearAllWritesTheProfileOnlyWhenAskedAndItListsNoTracks) {
  const std::string plt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel-1.plt"));
  config_global.Cargar_Ultimos_Objetos = true;
  visor.fichero_perfil = Interno("default.cjt");
  // The pass without saving has to come first: the profile's absence proves something only while
  // no pass has written it. Each pass opens its own map and track, since the clear-all leaves zero
  // of both.
  for (bool guardar : {false, true}) {
    SCOPED_TRACE(guardar);
    Abre_Mapa(Interno("m.map").c_str());
    TMonitorProc monitor;
    ASSERT_NE(visor.Anyadir_Vuelo_GPS(plt.c_str(), &monitor), nullptr);
    EXPECT_TRUE(visor.Clear_All_b(guardar));
    EXPECT_EQ(doc.vuelos.vuelos.Numero(), 0);
    EXPECT_EQ(doc.charts.Numero_Abiertos(), 0);
    EXPECT_EQ(std::filesystem::exists(dir.file("default.cjt")), guardar);
  }
  TPerfil perfil;
  DString error;
  ASSERT_TRUE(Lee_Fichero_Perfil(perfil, Interno("default.cjt"), error)) << error.c_str();
  // A track was open when the clear-all was called, yet the profile it wrote lists none. The view,
  // on the other hand, is recorded.
  EXPECT_EQ(perfil.vuelos.Numero(), 0);
  EXPECT_TRUE(perfil.hay_vista);
}

// A map named by a path that no longer holds it loads from where the map
// index found a file of that name; the opened map tells this view when its
// image arrives. A name the index does not know fails with its error.
TEST_F(VisorAbrir, AMapMissingFromItsPathLoadsFromTheIndexedFolder) {
  namespace fs = std::filesystem;
  // Stands in for the program's folder while the index is built, so that the real one is not
  // touched. The maps go into a different folder, and "movido", used further down, is never
  // created.
  fs::create_directories(dir.file("prog"));
  fs::create_directories(dir.file("indexados"));
  for (const char* f : {"latlon.map", "latlon.bmp"})
    fs::copy_file(kt_test::DataPath(std::string("ozimap/") + f), dir.file(std::string("indexados/") + f));
  // Kept as a copy because the next line replaces the path. Set_Path_Exe takes the path of a
  // program and Ret_Path_Exe gives back its folder, so a file name, "\\x", is added both when
  // setting and when restoring.
  const DString exe = TStringNomFitx::Ret_Path_Exe();
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir.file("prog")) + "\\x").c_str());
  VectorP<DString> carpetas(2, 2, true);
  carpetas.Inserta_En_VectorP(new DString(Interno("indexados").c_str()), -1);
  doc.indice_mapas->carpetas_prueba = &carpetas;
  doc.indice_mapas->Crea_Indice(nullptr, true);
  // Restored before the first assertion that can leave the test, so a failure does not pass the
  // changed path on to later tests.
  TStringNomFitx::Set_Path_Exe((exe + "\\x").c_str());
  // Two files were copied but only the .map is a map to the index; the .bmp is its image.
  ASSERT_EQ(doc.indice_mapas->mapas.Numero(), 1);

  TMapa* m = visor.Abrir_Chart(Interno("movido/latlon.map").c_str(), 1, true, nullptr);
  ASSERT_NE(m, nullptr) << (doc.mensajes.empty() ? "" : doc.mensajes[0]);
  // The opened map carries the path where it was found, not the one that was asked for.
  EXPECT_STREQ(m->nombre.c_str(), Interno("indexados/latlon.map").c_str());
  EXPECT_EQ(m->contexto_aviso, &dc);
  EXPECT_TRUE(doc.mensajes.empty());
  EXPECT_EQ(visor.Abrir_Chart(Interno("movido/otro.map").c_str(), 1, true, nullptr), nullptr);
  EXPECT_EQ(doc.mensajes.size(), 1u);
  // The vector is a local of this test while the index belongs to doc, which lives longer, so the
  // pointer is taken back before the vector goes.
  doc.indice_mapas->carpetas_prueba = nullptr;
}

// Unlike Clear_All_b, which leaves no map open, closing all the maps puts a blank one in their
// place. One open map therefore does not mean that a real map is loaded; Esta_Vacio tells the
// difference.
TEST_F(VisorAbrir, ClosingAllMapsLeavesTheBlankPrimaryMap) {
  Abre_Mapa(Interno("m.map").c_str());
  visor.Cerrar_Todos_Mapas();
  EXPECT_EQ(doc.charts.Numero_Abiertos(), 1);
  ASSERT_NE(doc.charts.Mapa_Primario(), nullptr);
  EXPECT_TRUE(doc.charts.Mapa_Primario()->Esta_Vacio());
}

TEST_F(VisorAbrir, ImportingAOneTrackFileNamesTheTrackAfterItAndSeveralElementsGetTheNoFileFlag) {
  const std::string kml = kt_platform::FromSystemPath(kt_test::DataPath("kml/run_gpsbabel.kml"));
  {
    LeyendasProcesos leyendas;
    ASSERT_TRUE(visor.Abrir_Perfil(TStringNomFitx(kml.c_str()), true));
    // The loading page names the file as the screen shows paths, with '/'.
    EXPECT_EQ(leyendas.vistas(), std::vector<std::string>{"Loading " + kt_test::DataPath("kml/run_gpsbabel.kml")});
  }
  ASSERT_EQ(doc.vuelos.vuelos.Numero(), 1);
  EXPECT_STREQ(doc.vuelos.vuelos[0].nombre.c_str(), kml.c_str());
  EXPECT_FALSE(doc.vuelos.vuelos[0].Tiene_Flag(ELEM_SIN_FICHERO));

  const std::string gpx = kt_platform::FromSystemPath(kt_test::DataPath("gpx/blue_hills.gpx"));
  // Waypoint files may be open already, so they are counted before the import. With the KML track
  // as the 1, a total above 1 + ficheros + 1 means that at least two elements came from the GPX
  // file, which is the case where they get the flag.
  const int ficheros = doc.balizas.ficheros.Numero();
  ASSERT_TRUE(visor.Abrir_Perfil(TStringNomFitx(gpx.c_str()), true));
  // Importing keeps what was open and adds the file's elements.
  ASSERT_GT(doc.vuelos.vuelos.Numero() + doc.balizas.ficheros.Numero(), 1 + ficheros + 1);
  EXPECT_STREQ(doc.vuelos.vuelos[0].nombre.c_str(), kml.c_str());
  // Starts at 1 because index 0 is the KML track, which keeps its file name and stays without the
  // flag. The next loop starts at ficheros for the same reason.
  for (int i = 1; i < doc.vuelos.vuelos.Numero(); ++i) EXPECT_TRUE(doc.vuelos.vuelos[i].Tiene_Flag(ELEM_SIN_FICHERO));
  for (int i = ficheros; i < doc.balizas.ficheros.Numero(); ++i)
    EXPECT_TRUE(doc.balizas.ficheros[i].Tiene_Flag(ELEM_SIN_FICHERO));

  // An unreadable file answers false and shows its error.
  doc.mensajes.clear();
  EXPECT_FALSE(visor.Abrir_Perfil(Interno("none.kml"), true));
}

// The open entry sends GPX, KML and profiles to the profile reader; a file
// that does not read opens nothing and shows its error with the error icon.
TEST_F(VisorAbrir, TheOpenEntryImportsMixedFilesAndShowsTheErrorOfOneThatFails) {
  struct Caso {
    const char* legend;
    std::string fichero;
    int vuelos, ficheros_balizas, mensajes;
  };
  // Each row gives the file and the tracks, waypoint files and messages expected after opening it.
  // The two missing files differ in extension, so that both ways into the profile reader are seen
  // to report a failure.
  const Caso casos[] = {
      {"GPX: three tracks and a waypoint file", kt_test::DataPath("gpx/blue_hills.gpx"), 3, 1, 0},
      {"KML of one track", kt_test::DataPath("kml/run_gpsbabel.kml"), 1, 0, 0},
      {"a missing GPX", dir.file("missing.gpx"), 0, 0, 1},
      {"a missing profile", dir.file("missing.prf"), 0, 0, 1},
  };
  // With several waypoint files allowed, the one in the GPX file is added as a file of its own,
  // which the difference in the count below depends on.
  config_global.Multiples_WaypointFiles = true;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    ASSERT_TRUE(visor.Clear_All_b(false));
    const int balizas = doc.balizas.ficheros.Numero();
    doc.mensajes.clear();
    doc.iconos.clear();
    TStringNomFitx nombre(kt_platform::FromSystemPath(c.fichero).c_str());
    // Null also when the import succeeds, because a file of many elements has no single one to
    // return. Success therefore has to be judged by the counts and the messages.
    EXPECT_EQ(visor.Abre_Archivo(nombre, true, nullptr, nullptr), nullptr);
    EXPECT_EQ(doc.vuelos.vuelos.Numero(), c.vuelos);
    EXPECT_EQ(doc.balizas.ficheros.Numero() - balizas, c.ficheros_balizas);
    ASSERT_EQ(static_cast<int>(doc.mensajes.size()), c.mensajes);
    if (c.mensajes) {
      EXPECT_NE(doc.mensajes[0].find("missing"), std::string::npos) << doc.mensajes[0];
      EXPECT_EQ(doc.iconos[0], 16u);
    }
  }
}

// The engine's progress dialog of a user who gives up waiting at once.
class ProgresoAbandonado : public TDialogosMotor {
 public:
  // Registers itself as the engine's dialogs for as long as it lives, and the destructor leaves
  // none registered. Only one such object should exist at a time.
  ProgresoAbandonado() { Set_Dialogos_Motor(this); }
  ~ProgresoAbandonado() override { Set_Dialogos_Motor(nullptr); }
  void Ejecuta_Dlg_Satelites(void*, void**) override {}
  int Ejecuta_Dlg_Modo_Log(TVolGPS*, DString&) override { return 0; }
  // Returns straight away with the cancel flag set, while the loader is still working. From then
  // on the loader runs on its own, with nobody waiting for its result.
  bool Ejecuta_Dlg_Proceso_Lento(TMonitorProc&, const char*, const char*, bool& cancelado, void*) override {
    cancelado = true;
    return true;
  }
};

// Loads the user gives up waiting for open nothing, and the abandoned
// loaders free the map and track they were reading once they end (the
// sanitizer sees any use of a freed element or of the caller's stack).
TEST_F(VisorAbrir, LoadsTheUserGivesUpWaitingForOpenNothingAndEndCleanly) {
  ProgresoAbandonado progreso;
  const std::string mapa = kt_platform::FromSystemPath(kt_test::DataPath("ozimap/latlon.map"));
  const std::string plt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel-1.plt"));
  const int mapas = doc.charts.Numero_Abiertos();
  // Whether a loader is still reading when it is abandoned depends on thread timing. Ten rounds of
  // two loads give the different orders a chance to happen.
  for (int i = 0; i < 10; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(visor.Abrir_Chart(mapa.c_str(), 1, true, nullptr), nullptr);
    // The monitor is null here, unlike in the other tests, and the load then goes through the
    // progress dialog, which is what allows it to be abandoned.
    EXPECT_EQ(visor.Anyadir_Vuelo_GPS(plt.c_str(), nullptr), nullptr);
    EXPECT_EQ(doc.charts.Numero_Abiertos(), mapas);
    EXPECT_EQ(doc.vuelos.vuelos.Numero(), 0);
  }
  // Gives the abandoned loaders up to about 5 seconds to end. They must be gone before the fixture
  // is destroyed, and the count has to reach zero for the test to pass.
  for (int i = 0; i < 5000 && Procesos_Lentos_Abandonados() > 0; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(Procesos_Lentos_Abandonados(), 0);
}

TEST_F(VisorAbrir, AProfilePlacesRelativeTracksInTheTracksFolderAndSkipsRoutesWithoutExtension) {
  const std::string carpeta = kt_platform::FromSystemPath(kt_test::DataPath("ozi"));
  const DString antes(config_global.Vuelos.c_str());
  // A bare track name in a profile is looked up in this folder, so "blue_hills_gpsbabel-1.plt"
  // opens as the folder, a backslash and the name. The old folder is put back before the
  // assertions.
  config_global.Vuelos = carpeta.c_str();
  TPerfil perfil;
  perfil.vuelos.Inserta_En_VectorP(new TStringNomFitx("blue_hills_gpsbabel-1.plt"), -1);
  // No such file exists, so trying to open it would be an error. The empty message list at the end
  // shows that the entry was passed over and not tried.
  perfil.rutas.Inserta_En_VectorP(new TStringNomFitx(Interno("sin_extension").c_str()), -1);
  perfil.balizas.Inserta_En_VectorP(new TStringNomFitx(""), -1);
  EXPECT_TRUE(visor.Abrir_Perfil(perfil));
  config_global.Vuelos = antes.c_str();
  ASSERT_EQ(doc.vuelos.vuelos.Numero(), 1);
  EXPECT_STREQ(doc.vuelos.vuelos[0].nombre.c_str(), (carpeta + "\\blue_hills_gpsbabel-1.plt").c_str());
  EXPECT_EQ(doc.rutas.rutas.Numero(), 0);
  EXPECT_TRUE(doc.mensajes.empty()) << doc.mensajes[0];
}

// An elevation model opens as a relief, goes into a profile, is closed by
// the clear-all and comes back from the profile through the reliefs folder.
TEST_F(VisorAbrir, AReliefOpensGoesIntoAProfileAndComesBack) {
  kt_test::WriteFile(dir.file("m.hdr"), "BYTEORDER I\nNROWS 2\nNCOLS 2\nNBITS 16\nULXMAP 2.17\nULYMAP 41.38\n"
                                        "XDIM 0.001\nYDIM 0.001\n");
  // The length is given because the data holds zero bytes, at which a plain string literal would
  // be cut short. It agrees with the header: 2 rows by 2 columns of 16 bits make 8 bytes.
  kt_test::WriteFile(dir.file("m.bil"), std::string("\x10\x00\x20\x00\x30\x00\x40\x00", 8));
  kt_test::WriteFile(dir.file("m.prj"), "Projection GEOGRAPHIC\nDatum WGS84\n");
  TStringNomFitx nombre = Interno("m.hdr");
  TElementoGPS* e = visor.Abre_Archivo(nombre, false, nullptr, nullptr);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->tipo, TIPO_RELIEVE);
  ASSERT_EQ(doc.relieves.Numero_Relieves(), 1);
  EXPECT_EQ(doc.relieves.Obten_Relieve(0)->contexto_aviso, &dc);
  DString error;
  ASSERT_TRUE(visor.Guarda_Perfil(Interno("r.prf"), error)) << error.c_str();
  TPerfil perfil;
  ASSERT_TRUE(Lee_Fichero_Perfil(perfil, Interno("r.prf"), error)) << error.c_str();
  ASSERT_EQ(perfil.relieves.Numero(), 1);
  EXPECT_STREQ(perfil.relieves[0].c_str(), nombre.c_str());
  ASSERT_TRUE(visor.Clear_All_b(false));
  EXPECT_EQ(doc.relieves.Numero_Relieves(), 0);
  const DString antes(config_global.Relieves.c_str());
  config_global.Relieves = kt_platform::FromSystemPath(dir.path()).c_str();
  // Replaces the full path by a bare name, so that the relief can be found only through the
  // reliefs folder set above. Opened again, it carries its full path once more.
  perfil.relieves[0] = TStringNomFitx("m.hdr");
  EXPECT_TRUE(visor.Abrir_Perfil(perfil));
  config_global.Relieves = antes.c_str();
  ASSERT_EQ(doc.relieves.Numero_Relieves(), 1);
  EXPECT_STREQ(doc.relieves.Obten_Relieve(0)->nombre.c_str(), nombre.c_str());
}

TEST_F(VisorAbrir, SavingAProfileSkipsNeverSavedFilesAndTheBlankMap) {
  const std::string plt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel-1.plt"));
  // Abre_Mapa only gives the map a name; this puts a file on disk under it. The content is never
  // read as a map. The temporary stream closes at the end of the statement.
  std::ofstream(dir.file("m.map")) << "x";
  Abre_Mapa(Interno("m.map").c_str());
  TMonitorProc monitor;
  TVolGPS* track = visor.Anyadir_Vuelo_GPS(plt.c_str(), &monitor);
  ASSERT_NE(track, nullptr);
  track->Quita_Flag(ELEM_SIN_FICHERO);  // as after a save in its own format
  // A waypoint file that exists only in memory. Its flag is what keeps it out of the profile, just
  // as the track above is listed once its own flag has been removed.
  auto* nuevo = new TBalizas(&doc.balizas, BALIZAS_NORMAL);
  nuevo->Pon_Flag(ELEM_SIN_FICHERO);
  ASSERT_TRUE(doc.Anyade_Archivo_Balizas(nuevo));
  DString error;
  ASSERT_TRUE(visor.Guarda_Perfil(Interno("a.prf"), error)) << error.c_str();
  TPerfil perfil;
  ASSERT_TRUE(Lee_Fichero_Perfil(perfil, Interno("a.prf"), error)) << error.c_str();
  ASSERT_EQ(perfil.mapas.Numero(), 1);
  EXPECT_STREQ(perfil.mapas[0].nombre.c_str(), Interno("m.map").c_str());
  ASSERT_EQ(perfil.vuelos.Numero(), 1);
  EXPECT_EQ(perfil.balizas.Numero(), 0);

  visor.Cerrar_Todos_Mapas();
  ASSERT_EQ(doc.charts.Numero_Abiertos(), 1);
  TPerfil sin_mapas;
  // With only the blank map left, the save may succeed or be refused, and the test accepts both.
  // What it demands is that a profile that does get written lists no map.
  if (visor.Guarda_Perfil(Interno("b.prf"), error)) {
    ASSERT_TRUE(Lee_Fichero_Perfil(sin_mapas, Interno("b.prf"), error));
    EXPECT_EQ(sin_mapas.mapas.Numero(), 0);
  }
}

TEST_F(VisorAbrir, InSingleWaypointFileModeASecondFileReplacesTheFirstAfterTheSaveQuestion) {
  const bool antes = config_global.Multiples_WaypointFiles;
  config_global.Multiples_WaypointFiles = false;
  const std::string a = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel.wpt"));
  const std::string b = kt_platform::FromSystemPath(kt_test::DataPath("ozi/wpts_gpsbabel.wpt"));
  TElementoGPS* primero = visor.Abre_Balizas(a.c_str());
  ASSERT_NE(primero, nullptr);
  const int n = doc.BalizasUserN()->Numero();
  ASSERT_GT(n, 0);
  // Only a modified file raises the save question, so without this the second file would replace
  // the first with no question at all.
  primero->TeModifique();
  {
    kt_test::CajaMensajesGuion caja({RESP_CANCELAR});
    EXPECT_EQ(visor.Abre_Balizas(b.c_str()), nullptr);
    EXPECT_EQ(caja.preguntas.size(), 1u);
    EXPECT_EQ(doc.BalizasUserN()->Numero(), n) << "a cancel keeps the first file";
  }
  {
    kt_test::CajaMensajesGuion caja({RESP_NO});
    // The second file comes back at the same address as the first: the single list is reused and
    // filled again. A pointer held from before stays valid but now shows other waypoints, and the
    // different count below confirms the change.
    EXPECT_EQ(visor.Abre_Balizas(b.c_str()), primero);
    EXPECT_EQ(caja.preguntas.size(), 1u);
  }
  config_global.Multiples_WaypointFiles = antes;
  EXPECT_EQ(doc.balizas.ficheros.Numero(), 1);
  EXPECT_NE(doc.BalizasUserN()->Numero(), n);
}

// A profile's GPX waypoint file too big for the memory left, read in a
// child whose large blocks are refused (MemoriaLimitada.hpp; 200,000
// waypoints, whose list outgrows them), in single waypoint file mode: the
// read fails with its message and the list holds none of the file's
// waypoints (those read before the list failed to grow stayed).
TEST_F(VisorAbrir, AProfileWaypointFileTooBigForMemoryAddsNoWaypoint) {
  {
    // Line by line: the test runs again in the child, where no large block
    // is to be had.
    std::ofstream f(dir.file("grande.gpx"), std::ios::binary);
    f << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"prueba\">\n";
    // The latitude's last digit cycles with i, from 41.380 to 41.389, and the name keeps the full
    // number: waypoint 37 is at 41.387 and is called W37.
    for (int i = 0; i < 200000; i++) f << "<wpt lat=\"41.38" << i % 10 << "\" lon=\"2.17\"><name>W" << i << "</name></wpt>\n";
    f << "</gpx>\n";
  }
  const TStringNomFitx grande = Interno("grande.gpx");
  const std::string esperado = std::string("Undefined Exception reading ") + grande.c_str();
  config_global.Multiples_WaypointFiles = false;
  TPerfil perfil;
  perfil.balizas.Inserta_En_VectorP(new TStringNomFitx(grande), -1);
  kt_test::HijoMemoriaLimitada hijo;
  // The checks run in the child, where the memory was refused. The limit is lifted before anything
  // is counted or printed, so that the checks themselves do not run short.
  EXPECT_EXIT(
      {
        kt_test::CajaMensajesGuion caja({RESP_OK});
        kt_test::Limita_Memoria(size_t{4} << 20);  // room for the reader, not for the list
        visor.Abrir_Perfil(perfil);
        kt_test::Libera_Memoria();
        const int quedan = doc.BalizasUserN()->Numero();
        if (caja.preguntas.size() != 1 || caja.preguntas[0].texto != esperado) {
          // A failed expectation inside the child would not reach the parent, so the outcome
          // travels as the exit code: 2 for a wrong message, 3 for waypoints left behind, 0 for
          // success. The text on stderr gives the details.
          std::fprintf(stderr, "%zu messages, '%s'\n", caja.preguntas.size(),
                       caja.preguntas.empty() ? "" : caja.preguntas[0].texto.c_str());
          std::_Exit(2);
        }
        if (quedan != 0) {
          std::fprintf(stderr, "%d waypoints left in the list\n", quedan);
          std::_Exit(3);
        }
        std::_Exit(0);
      },
      testing::ExitedWithCode(0), "");
}

// A view that records what it is asked to remove and removes routes.
class VisorEspia : public TVisor_Kartovel_Comun {
 public:
  using TVisor_Kartovel_Comun::TVisor_Kartovel_Comun;
  // Casts without checking, so it must be asked to remove routes only. The pointer is noted before
  // the removal and may be dangling afterwards; the test compares the addresses and does not
  // follow them.
  bool Elimina_Objeto(TElementoGPS* e) override {
    eliminados.push_back(e);
    return datos->rutas.rutas.Elimina(static_cast<TRuta*>(e));
  }
  std::vector<TElementoGPS*> eliminados;
};

TEST_F(VisorAbrir, ClosingAllRoutesAsksToSaveThenRemovesThemLastFirst) {
  const std::string plt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel-1.plt"));
  VisorEspia espia(dc);
  espia.datos = &doc;
  // The document must point to the spy for the length of this test. It is pointed back to visor at
  // the end, because the spy is a local that goes before TearDown runs.
  doc.visor = &espia;
  TMonitorProc monitor;
  TVolGPS* t = espia.Anyadir_Vuelo_GPS(plt.c_str(), &monitor);
  ASSERT_NE(t, nullptr);
  TRuta* a = doc.Convierte_Track_a_Ruta(*t, 5, 0.0);
  TRuta* b = doc.Convierte_Track_a_Ruta(*t, 6, 0.0);
  {
    // Cancel on the first route: nothing is removed.
    kt_test::CajaMensajesGuion caja({RESP_CANCELAR});
    espia.Click_Command_Rutas_CerrarTodas();
    EXPECT_EQ(caja.preguntas.size(), 1u);
    EXPECT_TRUE(espia.eliminados.empty());
  }
  {
    kt_test::CajaMensajesGuion caja({RESP_NO, RESP_NO});
    espia.Click_Command_Rutas_CerrarTodas();
    EXPECT_EQ(caja.preguntas.size(), 2u);
  }
  // Exactly two, because the cancelled round added nothing. The routes were made in the order a, b
  // and are removed as b, a; going backwards keeps the indexes of those still waiting unchanged.
  ASSERT_EQ(espia.eliminados.size(), 2u);
  EXPECT_EQ(espia.eliminados[0], b);
  EXPECT_EQ(espia.eliminados[1], a);
  EXPECT_EQ(doc.rutas.rutas.Numero(), 0);
  doc.visor = &visor;
}

TEST_F(VisorAbrir, TheOpenCommandAsksForAFileOnlyWithoutAName) {
  const std::string plt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel-1.plt"));
  {
    kt_test::SelectorArchivosGuion selector({""});
    EXPECT_FALSE(visor.FileOpen(nullptr));
    ASSERT_EQ(selector.peticiones.size(), 1u);
    EXPECT_EQ(selector.peticiones[0].tipo, ARCHIVO_CUALQUIERA);
    EXPECT_EQ(selector.peticiones[0].modo, MODO_ABRIR);
    EXPECT_EQ(selector.peticiones[0].titulo, std::string(Idioma_Menu[138]));
    EXPECT_EQ(doc.vuelos.vuelos.Numero(), 0);
  }
  {
    kt_test::SelectorArchivosGuion selector({plt});
    EXPECT_TRUE(visor.FileOpen(""));
    EXPECT_EQ(doc.vuelos.vuelos.Numero(), 1);
  }
  const std::string wpt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/wpts_gpsbabel.wpt"));
  // A selector without any scripted answer, there only to record requests. Its empty list proves
  // that a given name is opened directly, without the chooser.
  kt_test::SelectorArchivosGuion ninguno;
  EXPECT_TRUE(visor.FileOpen(wpt.c_str()));
  EXPECT_TRUE(ninguno.peticiones.empty());
  EXPECT_GT(doc.BalizasUserN()->Numero(), 0);
}

TEST_F(VisorAbrir, ARecentFileOpensAndMovesToTheFront) {
  const std::string plt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel-1.plt"));
  const std::string wpt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/wpts_gpsbabel.wpt"));
  TConfigRecentFiles& recientes = config_global.Recent;
  const int antes = recientes.Numero();
  recientes.Nuevo_Archivo(plt.c_str());
  recientes.Nuevo_Archivo(wpt.c_str());
  ASSERT_STREQ(recientes[0].c_str(), wpt.c_str());
  // The command counts from 1 while the list counts from 0: entry 2 is recientes[1], the track,
  // since the waypoint file was added last and sits in front. Valid numbers therefore run from 1
  // to Numero(), and the two calls further down try the values just outside.
  visor.Click_Command_Archivo_RecentFiles_n(2);
  EXPECT_EQ(doc.vuelos.vuelos.Numero(), 1);
  EXPECT_STREQ(recientes[0].c_str(), plt.c_str());
  EXPECT_STREQ(recientes[1].c_str(), wpt.c_str());
  // Out of the list: nothing.
  visor.Click_Command_Archivo_RecentFiles_n(0);
  visor.Click_Command_Archivo_RecentFiles_n(recientes.Numero() + 1);
  EXPECT_EQ(doc.vuelos.vuelos.Numero(), 1);
  // The list of recent files belongs to the global configuration and outlives the test, so both
  // entries are taken out again.
  recientes.Saca_Archivo(plt.c_str());
  recientes.Saca_Archivo(wpt.c_str());
  EXPECT_EQ(recientes.Numero(), antes);
}

TEST_F(VisorAbrir, SaveAsCommandsWriteUnderTheChosenNameAndLiftTheForeignFormatMark) {
  const std::string plt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel-1.plt"));
  const std::string wpt = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel.wpt"));
  TMonitorProc monitor;
  TVolGPS* track = visor.Anyadir_Vuelo_GPS(plt.c_str(), &monitor);
  ASSERT_NE(track, nullptr);
  TRuta* ruta = doc.Convierte_Track_a_Ruta(*track, 5, 0.0);
  ASSERT_NE(ruta, nullptr);
  // Set by hand, as is leido_ozi below, so that the test can see the save lift the marks whatever
  // the loaders do with them.
  ruta->formato_ajeno = true;
  config_global.Multiples_WaypointFiles = true;
  TElementoGPS* balizas = visor.Abre_Balizas(wpt.c_str());
  ASSERT_NE(balizas, nullptr);
  static_cast<TBalizas*>(balizas)->leido_ozi = true;
  // The commands are kept as functions so that one loop can check them all. The route is saved
  // twice, first by its own command and then by the general one, each time under a new name.
  struct {
    const char* legend;
    std::function<void()> orden;
    std::string fichero;
  } casos[] = {
      {"track", [&] { visor.Click_Command_Popup_Vuelos_Guardar_Como(track); }, "t.TRK"},
      {"route read from a foreign format", [&] { visor.Click_Command_Popup_Rutas_Guardar_Como(ruta); }, "r.rte"},
      {"waypoint file read from an OziExplorer file",
       [&] { visor.Click_Command_Waypoints_Save_As(balizas); }, "w.wpt"},
      {"any element", [&] { visor.Click_Command_Popup_Archivo_Guardar_Como(ruta); }, "r2.rte"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // No answers are scripted because no question is expected. Anything asked is recorded and
    // fails the check below.
    kt_test::CajaMensajesGuion caja;
    kt_test::SelectorArchivosGuion selector({Interno(c.fichero).c_str()});
    c.orden();
    EXPECT_EQ(selector.peticiones.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(dir.file(c.fichero)));
    EXPECT_TRUE(caja.preguntas.empty()) << caja.preguntas[0].texto;
  }
  EXPECT_FALSE(ruta->formato_ajeno);
  EXPECT_FALSE(static_cast<TBalizas*>(balizas)->leido_ozi);
  // A plain save goes to the element's own file without asking.
  std::filesystem::remove(dir.file("t.TRK"));
  kt_test::SelectorArchivosGuion ninguno;
  // The file was just deleted, so its return shows two things: the earlier save-as made t.TRK the
  // track's own file, and a plain save writes there. The null element after it must bring up no
  // chooser either.
  visor.Click_Command_Popup_Vuelos_Guardar(track);
  visor.Click_Command_Popup_Vuelos_Guardar(nullptr);
  EXPECT_TRUE(std::filesystem::exists(dir.file("t.TRK")));
  EXPECT_TRUE(ninguno.peticiones.empty());
}

TEST_F(VisorAbrir, ClosingWaypointFilesAsksForEachAndACancelClosesNothing) {
  const std::string a = kt_platform::FromSystemPath(kt_test::DataPath("ozi/blue_hills_gpsbabel.wpt"));
  const std::string b = kt_platform::FromSystemPath(kt_test::DataPath("ozi/wpts_gpsbabel.wpt"));
  config_global.Multiples_WaypointFiles = true;
  TElementoGPS* fa = visor.Abre_Balizas(a.c_str());
  TElementoGPS* fb = visor.Abre_Balizas(b.c_str());
  ASSERT_TRUE(fa && fb);
  const int n = doc.balizas.ficheros.Numero();
  fa->TeModifique();
  fb->TeModifique();
  {
    // The second question cancelled: nothing is closed, even the first.
    kt_test::CajaMensajesGuion caja({RESP_NO, RESP_CANCELAR});
    // All the questions are asked before any file is closed. Closing each file right after its own
    // answer would already have lost the first one when the second is cancelled.
    visor.Click_Command_Waypoints_Cerrar_Todos();
    EXPECT_EQ(caja.preguntas.size(), 2u);
    EXPECT_EQ(doc.balizas.ficheros.Numero(), n);
  }
  {
    // Several open: closing one asks for that one only.
    kt_test::CajaMensajesGuion caja({RESP_NO});
    visor.Click_Command_Waypoints_Cerrar(fb);
    EXPECT_EQ(caja.preguntas.size(), 1u);
    EXPECT_EQ(doc.balizas.ficheros.Numero(), n - 1);
    // The file is closed, so fb serves only as an address to search for and must not be followed.
    EXPECT_EQ(doc.Busca_Balizas(fb), nullptr);
    EXPECT_NE(doc.Busca_Balizas(fa), nullptr);
  }
  {
    // A new file is empty, marked modified, and among the open files.
    visor.Click_Command_Waypoints_Archivo_Nuevo();
    // One file was closed and one added, so the count is back to n and the new file is the last,
    // at n - 1.
    ASSERT_EQ(doc.balizas.ficheros.Numero(), n);
    TBalizas& nuevo = doc.balizas.ficheros[n - 1];
    EXPECT_EQ(nuevo.Numero(), 0);
    EXPECT_TRUE(nuevo.Tiene_Flag(ELEM_MODIFICADO));
  }
  {
    // Single-file mode: all of them; the empty new file asks nothing.
    config_global.Multiples_WaypointFiles = false;
    kt_test::CajaMensajesGuion caja({RESP_NO});
    // Names fa, but in single-file mode the command closes the new file too, which is why the
    // count ends at zero.
    visor.Click_Command_Waypoints_Cerrar(fa);
    EXPECT_EQ(caja.preguntas.size(), 1u);
    EXPECT_EQ(doc.balizas.ficheros.Numero(), 0);
  }
}

TEST_F(VisorAbrir, ClosingAMapClosesTheElementsOrTheOneUnderThePen) {
  TMapa* a = Abre_Mapa(Interno("a.map").c_str());
  TMapa* b = Abre_Mapa(Interno("b.map").c_str());
  ASSERT_EQ(doc.charts.Numero_Abiertos(), 2);
  // No element and the last pen point off every map: nothing.
  visor.ultimo_click = TPointIG(-100000, -100000);
  visor.Click_Command_Popup_Mapas_Cerrar(nullptr);
  ASSERT_EQ(doc.charts.Numero_Abiertos(), 2);
  // The element given: that map.
  visor.Click_Command_Popup_Mapas_Cerrar(a);
  ASSERT_EQ(doc.charts.Numero_Abiertos(), 1);
  EXPECT_EQ(doc.charts.Mapa_Primario(), b);
  visor.Calcula_Matrices();  // the primary views bound again
  // No element: the map under the last pen point.
  Abre_Mapa(Interno("c.map").c_str());
  ASSERT_EQ(doc.charts.Numero_Abiertos(), 2);
  // The centre of the 800 by 480 view, where Abre_Mapa has just centred the new map.
  visor.ultimo_click = TPointIG(400, 240);
  TPuntoCoord bajo_pluma;
  ASSERT_TRUE(visor.GetClickCoord(bajo_pluma));
  // The b and c maps cover the same ground, so either could be the one found. The test looks it up
  // the way the pen would instead of assuming which.
  TMapa* debajo = doc.charts.Busca_Mapa_En(bajo_pluma, 0);
  ASSERT_NE(debajo, nullptr);
  // The name is copied before the close, because the map it belongs to is gone afterwards and can
  // then be looked up only by name.
  const TStringNomFitx nombre_debajo(debajo->nombre.c_str());
  visor.Click_Command_Popup_Mapas_Cerrar(nullptr);
  ASSERT_EQ(doc.charts.Numero_Abiertos(), 1);
  EXPECT_EQ(doc.charts.Busca_Mapa_Nombre(nombre_debajo), nullptr);
  visor.Calcula_Matrices();
  // One map left: all are closed, the blank primary map stays.
  visor.Click_Command_Popup_Mapas_Cerrar(nullptr);
  ASSERT_EQ(doc.charts.Numero_Abiertos(), 1);
  EXPECT_TRUE(doc.charts.Mapa_Primario()->Esta_Vacio());
}

}  // namespace
