// Object commands of the handheld view on a headless 240 x 320 view with a
// map open: removing elements, closing and renaming tracks, new routes,
// transparency, the moving map's rings and the linked files (a recording
// opener stands for xdg-open).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../maps/raster/MapaPrueba.hpp"
#include "DatumsTest.hpp"
#include "DialogosGuion.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/Mensaje.hpp"
#include "base/Registra.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/routes/EnrutadorRuta.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/ServiciosRuta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/DialogosMotor.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/Mapa.hpp"
#include "geodesy/ProyeccionVirtual.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/Datum.hpp"
#include "platform/AbreDocumento.hpp"
#include "platform/Paths.hpp"
#include "platform/Window.hpp"

namespace fs = std::filesystem;

namespace {

// The input dialog answers the scripted texts in order (none left: cancel).
class Entradas : public TDialogosMotor {
 public:
  // Keeps the pointers and not copies, so the texts must outlive this object. Literals do, and the
  // test of offsets in metres keeps its two DStrings alive in the loop body.
  explicit Entradas(std::deque<const char*> r) : respuestas(std::move(r)) { Set_Dialogos_Motor(this); }
  ~Entradas() override { Set_Dialogos_Motor(nullptr); }
  void Ejecuta_Dlg_Satelites(void*, void**) override {}
  int Ejecuta_Dlg_Modo_Log(TVolGPS*, DString&) override { return 0; }
  bool Execute_Dialog_Input(const char* pregunta, const char*, DString& texto) override {
    preguntas.push_back(pregunta);
    iniciales.push_back(texto.c_str());
    // A null entry is a scripted cancel and is used up, so later questions go on with the next
    // entry. With {"2.5", nullptr} the first question gets "2.5" and the second is cancelled.
    if (respuestas.empty() || !respuestas.front()) {
      if (!respuestas.empty()) respuestas.pop_front();
      return false;
    }
    texto = respuestas.front();
    respuestas.pop_front();
    return true;
  }
  // Takes two answers, x and then y, so a first answer that is not null must be followed by a
  // second one. A null entry cancels and stays in the queue.
  bool Ejecuta_Dlg_Desplaza_Calibracion(const char* titulo, double& x, double& y) override {
    preguntas.push_back(titulo);
    // std::to_string writes six decimals, so a zero offset is recorded as "0.000000 0.000000".
    iniciales.push_back(std::to_string(x) + " " + std::to_string(y));
    if (respuestas.empty() || !respuestas.front()) return false;
    x = Datof(respuestas.front());
    respuestas.pop_front();
    y = Datof(respuestas.front());
    respuestas.pop_front();
    return true;
  }
  bool Ejecuta_Barra_MovingMap(TstringConfig& campos) override {
    // Keeps the address of the setting, so a test can check which object was offered, not just one
    // with equal content.
    barras.push_back(&campos);
    return false;
  }
  int Ejecuta_Dlg_MessageBox(const char* texto, const char*, unsigned flags) override {
    mensajes.push_back(texto);
    banderas.push_back(flags);
    return respuesta_caja;
  }
  int respuesta_caja = kIDOK;
  std::deque<const char*> respuestas;
  std::vector<std::string> preguntas, iniciales, mensajes;
  std::vector<unsigned> banderas;
  std::vector<TstringConfig*> barras;
};

// A router that makes a two-point route, or fails with a text.
class Enrutador : public TEnrutadorRuta {
 public:
  // Keeps the router registered before and puts it back on destruction, so tests that follow find
  // the earlier one.
  Enrutador() { antes_ = Registra_Enrutador_Ruta(this); }
  ~Enrutador() override { Registra_Enrutador_Ruta(antes_); }
  bool Calcula_Ruta(const TPeticionEnrutado& p, TRuta& ruta, DString& error) override {
    rumbo = p.rumbo;
    margenes = {p.margen_inicio, p.margen_destino};
    // Leaves the route as it was given, so any clearing of old points after a failure has to come
    // from the caller.
    if (falla) {
      error = "No road near the destination";
      return false;
    }
    // Start first, destination second, which gives a route of exactly two points.
    for (const TPuntoCoord* q : {&p.desde, &p.hasta}) {
      auto* b = new TBaliza(&ruta);
      b->pos = *q;
      ruta.Anyade(*b, -1, false);
    }
    return true;
  }
  bool falla = false;
  double rumbo = 0.0;
  std::pair<double, double> margenes;

 private:
  TEnrutadorRuta* antes_ = nullptr;
};

class ColaSonidos : public TColaSonidos {
 public:
  ColaSonidos() { antes_ = Registra_Cola_Sonidos(this); }
  ~ColaSonidos() override { Registra_Cola_Sonidos(antes_); }
  void Reproduce(const TListaSonidos& lista) override {
    // Copies the names during the call, so nothing depends on how long the caller's list lives.
    for (int i = 0; i < lista.Numero(); ++i) sonidos.push_back(lista[i].c_str());
  }
  std::vector<std::string> sonidos;

 private:
  TColaSonidos* antes_ = nullptr;
};

// A document with one calibrated map of 1000 x 1000 pixels and a view centred on it. `En` turns
// screen positions into coordinates, and `Ruta` and `Track` put elements into the document for the
// commands to act on.
class VisorObjetos : public kt_test::ConDatums {
 protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    ConDatums::SetUp();
    visor.datos = &doc;
    doc.visor = &visor;
    visor.Init(&ventana);
    auto* m = new TMapa(&doc.charts);
    kt_test::ColocacionMapa c;
    c.en_plano = vector2D(430000, 4582000);
    kt_test::Calibra_Mapa(*m, 1000, 1000, c);
    DString error;
    unsigned char falta = 0;
    ASSERT_TRUE(doc.charts.Anyade_Mapa(m, 0, error, falta, nullptr));
    visor.Calcula_Matrices();
    TPuntoCoord centro;
    ASSERT_TRUE(m->Pixel_a_Coords(vector2D(500, 500), centro));
    // Centred on the map's middle pixel, so the screen positions the tests use are taken around
    // the middle of the map and not at its corner.
    visor.dc.Centra_En(centro, 1.0);
  }
  void TearDown() override {
    // The view is declared after the document and destroyed before it, so the document's pointer
    // to it is cleared first.
    doc.visor = nullptr;
    ConDatums::TearDown();
  }
  // A failed conversion is reported, but the test goes on with a default point.
  TPuntoCoord En(int x, int y) {
    TPuntoCoord p;
    EXPECT_TRUE(visor.dc.cvar_inv(TPointIG(x, y), p));
    return p;
  }
  TRuta* Ruta(int puntos) {
    auto* r = new TRuta(&doc.rutas);
    r->Pon_Flag(ELEM_VISIBLE);
    for (int i = 0; i < puntos; ++i) {
      auto* b = new TBaliza(r);
      // The points stand 40 pixels apart on one row: a route of four has them at x = 20, 60, 100
      // and 140.
      b->pos = En(20 + 40 * i, 50);
      r->Anyade(*b, -1, false);
    }
    doc.Anyade_Objeto(r);
    return r;
  }
  // A track read from the test data copied into the temporary folder.
  TVolGPS* Track(const char* nombre) {
    const std::string destino = dir.file(nombre);
    // The tests rename and delete tracks on the disk, so they work on a copy and the shared test
    // data stays as it is.
    fs::copy_file(kt_test::DataPath("ozi/blue_hills_gpsbabel-1.plt"), destino, fs::copy_options::overwrite_existing);
    TMonitorProc* sin_monitor = nullptr;
    return visor.Anyadir_Vuelo_GPS(kt_platform::FromSystemPath(destino).c_str(), sin_monitor);
  }

  // Declared first and so destroyed last: the folder is still there while the document and its
  // tracks are being destroyed.
  kt_test::TempDir dir;
  kt_platform::VentanaHeadless ventana{240, 320};
  TDatos_Kartovel_Quivet doc{nullptr};
  TVisor_KartovelQuivet visor;
};

// The selection is an index into the route. Removing point 1 with 2 selected gives 1, which is
// still the same point; removing the selected 2 gives 1, the one before it; removing 3 leaves 2
// alone; removing 0 while it is selected gives -1, no selection.
TEST_F(VisorObjetos, RemovingARoutePointBeforeTheSelectedOneMovesTheSelectionBack) {
  const struct {
    int quitado, seleccionado, despues;
  } casos[] = {{1, 2, 1}, {2, 2, 1}, {3, 2, 2}, {0, 0, -1}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.quitado << " of " << c.seleccionado);
    // Each case starts from a new route of four points, so the indices do not depend on the case
    // before.
    doc.rutas.Vacia();
    TRuta* r = Ruta(4);
    visor.seleccionado = r;
    visor.punto_seleccionado = c.seleccionado;
    TBaliza* punto = &r->Punto(c.quitado);
    // Only the point is passed, so the view has to find the route it belongs to.
    EXPECT_TRUE(visor.Elimina_Objeto(punto));
    EXPECT_EQ(r->Numero_Balizas(), 3);
    EXPECT_EQ(visor.punto_seleccionado, c.despues);
    EXPECT_TRUE(r->Modificado());
  }
}

TEST_F(VisorObjetos, AFileWaypointLeavesItsFileAndAnUnknownElementIsNotRemoved) {
  TRuta* r = Ruta(2);
  TBalizas* user = doc.BalizasUserN();
  auto* w = new TBaliza(user);
  user->Anyade(*w, -1, false);
  // Marks the file as saved, so the modified flag checked below can only come from the removal.
  user->TeGuarde();
  visor.seleccionado = w;
  EXPECT_TRUE(visor.Elimina_Objeto(w));
  EXPECT_EQ(user->Numero(), 0);
  EXPECT_TRUE(user->Tiene_Flag(ELEM_MODIFICADO));
  EXPECT_EQ(r->Numero_Balizas(), 2);
  // The removed waypoint was the selected one; a selection left in place would point to an element
  // that is no longer in the document.
  EXPECT_EQ(visor.seleccionado, nullptr);

  TBaliza suelta;
  // Cleared first, so that it shows whether the refused removal touches the view's extent.
  // Removing the route must set it.
  visor.extremos_cambiados = false;
  EXPECT_FALSE(visor.Elimina_Objeto(&suelta));
  EXPECT_FALSE(visor.extremos_cambiados);
  // A route and a track go from their lists.
  EXPECT_TRUE(visor.Elimina_Objeto(r));
  EXPECT_EQ(doc.rutas.rutas.Numero(), 0);
  EXPECT_TRUE(visor.extremos_cambiados);
}

TEST_F(VisorObjetos, ClosingAllTracksButOneStopsAtTheFirstCancel) {
  TVolGPS* a = Track("a.plt");
  TVolGPS* b = Track("b.plt");
  TVolGPS* c = Track("c.plt");
  ASSERT_TRUE(a && b && c);
  // A track without changes could close without a question, and the scripted answers would then
  // not go to the tracks they are meant for.
  for (TVolGPS* t : {a, b, c}) t->TeModifique();
  // c: "No" (closed unsaved); b: "Cancel" (the command stops).
  kt_test::CajaMensajesGuion caja({RESP_NO, RESP_CANCELAR});
  visor.Click_Command_Popup_Vuelos_Cerrar_Todos_Excepto_Este(a);
  ASSERT_EQ(doc.vuelos.vuelos.Numero(), 2);
  EXPECT_EQ(&doc.vuelos.vuelos[0], a);
  // The "No" went to c and the "Cancel" to b, so closing runs from the last track backwards; b
  // stays open with the kept track.
  EXPECT_EQ(&doc.vuelos.vuelos[1], b);
  EXPECT_EQ(caja.preguntas.size(), 2u);
}

TEST_F(VisorObjetos, RenamingDeletesTheOldFileOnlyAfterASuccessfulSave) {
  TVolGPS* t = Track("origen.plt");
  ASSERT_NE(t, nullptr);
  // The track in the own text format, which the program writes (its
  // writer spells the extension in capitals).
  t->nombre.Set_nom_fitx_ext("viejo.TRK");
  DString error;
  ASSERT_TRUE(t->GravateComo(t->nombre, error, nullptr)) << error.c_str();
  kt_test::CajaMensajesGuion caja({RESP_OK});
  {
    // Each step has its own scope: the destructor clears the global dialog pointer, so an older
    // object ending after a newer one was created would take the new registration away.
    Entradas entradas({"viejo.TRK"});
    // Removed by hand, so that finding the file after renaming it to its own name proves that it
    // was written again and not deleted as the old one.
    fs::remove(dir.file("viejo.TRK"));
    visor.Click_Command_Popup_Vuelos_Renombrar(t);
    EXPECT_EQ(entradas.iniciales, std::vector<std::string>{"viejo.TRK"});
    EXPECT_EQ(entradas.preguntas, std::vector<std::string>{"Type the new name"});
  }
  EXPECT_TRUE(fs::exists(dir.file("viejo.TRK")));  // saved again, not deleted
  // The new name is a folder: the save fails and the old file stays.
  fs::create_directory(dir.file("carpeta.TRK"));
  {
    Entradas entradas({"carpeta.TRK"});
    visor.Click_Command_Popup_Vuelos_Renombrar(t);
  }
  // One box in all so far, so renaming to the same name showed none and the failed save showed its
  // error.
  EXPECT_EQ(caja.preguntas.size(), 1u);  // the save's error
  EXPECT_TRUE(fs::exists(dir.file("viejo.TRK")));
  // After the failed save the track is back under its old name, which still matches the file on
  // the disk.
  EXPECT_STREQ(t->nombre.nom_fitx_ext(), "viejo.TRK");
  {
    Entradas entradas({"nuevo.TRK"});
    visor.Click_Command_Popup_Vuelos_Renombrar(t);
  }
  EXPECT_FALSE(fs::exists(dir.file("viejo.TRK")));
  EXPECT_TRUE(fs::exists(dir.file("nuevo.TRK")));
  EXPECT_STREQ(t->nombre.nom_fitx_ext(), "nuevo.TRK");
}

TEST_F(VisorObjetos, NewRoutesAreSelectedForEditingAndStartAtTheWaypointOrThePopupPoint) {
  visor.Click_Command_Rutas_Crear();
  ASSERT_EQ(doc.rutas.rutas.Numero(), 1);
  EXPECT_EQ(visor.seleccionado, &doc.rutas.rutas[0]);
  EXPECT_EQ(visor.estado, ESTADO_EDITANDO_RUTA);
  // A new empty route has no point to select, hence -1; the routes started at a place below have
  // point 0 selected.
  EXPECT_EQ(visor.punto_seleccionado, -1);

  TBalizas* user = doc.BalizasUserN();
  auto* w = new TBaliza(user);
  w->nom = "Cima";
  w->pos = En(100, 100);
  user->Anyade(*w, -1, false);
  visor.Click_Command_Popup_Rutas_Empezar_Nueva_Aqui(w);
  ASSERT_EQ(doc.rutas.rutas.Numero(), 2);
  TRuta& copia = doc.rutas.rutas[1];
  ASSERT_EQ(copia.Numero_Balizas(), 1);
  EXPECT_STREQ(copia.Punto(0).nom.c_str(), "Cima");
  // The route holds its own copy of the waypoint: same name, different object.
  EXPECT_NE(&copia.Punto(0), w);
  EXPECT_EQ(visor.punto_seleccionado, 0);

  visor.punto_popup = TPointIG(60, 70);
  // A map is not a waypoint, so the start comes from `punto_popup` and the point gets a made-up
  // name beginning with "wpt".
  visor.Click_Command_Popup_Rutas_Empezar_Nueva_Aqui(&doc.charts.abiertos[0]);
  ASSERT_EQ(doc.rutas.rutas.Numero(), 3);
  TRuta& aqui = doc.rutas.rutas[2];
  EXPECT_EQ(std::string(aqui.Punto(0).nom.c_str()).rfind("wpt", 0), 0u) << aqui.Punto(0).nom.c_str();
  TPointIG p;
  ASSERT_TRUE(visor.dc.cvar(aqui.Punto(0).pos, p));
  // Converting to coordinates and back may round, so one pixel of difference is accepted.
  EXPECT_NEAR(p.x, 60, 1);
  EXPECT_EQ(visor.seleccionado, &aqui);
}

TEST_F(VisorObjetos, TransparencyTwiceRemovesItFromEveryMap) {
  TMapa* m = doc.charts.Primer_Mapa_Visible();
  ASSERT_NE(m, nullptr);
  visor.Click_Command_Mapas_Transparencia_50();
  EXPECT_NE(m->transparente, 0);
  EXPECT_DOUBLE_EQ(m->opacidad, 0.5);
  // The same command a second time acts as a switch and takes the transparency away again.
  visor.Click_Command_Mapas_Transparencia_50();
  EXPECT_EQ(m->transparente, 0);
}

TEST_F(VisorObjetos, TheVariableRingsKeepOneToTenAndTheRadiusIsStoredInMetres) {
  const int unidad_antes = config_global.Unidad_Anillo;
  config_global.Unidad_Anillo = 1;  // kilometres
  // A starting value that no case expects, so a stored 10 or 3 must come from the command.
  config_global.Numero_Anillos_Variable = 4;
  const struct {
    // Both 15 and 0 are stored as 10, while 3 is in range and kept. The cancelled case keeps the 3
    // of the case before, so the order of the cases matters.
    const char* numero;
    int guardado;
  } casos[] = {{"15", 10}, {"0", 10}, {"3", 3}, {nullptr, 3}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.numero ? c.numero : "cancel");
    // The command is a switch: with the rings still on from the last case it would turn them off
    // and ask nothing.
    config_global.Usar_Anillo_Variable = false;
    Entradas entradas({"2.5", c.numero});
    visor.Click_Command_MovingMap_Anillo_Variable();
    EXPECT_EQ(int(config_global.Numero_Anillos_Variable), c.guardado);
    // 2.5 typed in kilometres is stored as 2500 m.
    EXPECT_NEAR(double(config_global.Radio_Anillo_Variable), 2500.0, 1e-6);
    // Also true in the cancelled case: the radius had been accepted, and the rings go on with the
    // old number.
    EXPECT_TRUE(config_global.Usar_Anillo_Variable);
    ASSERT_EQ(entradas.preguntas.size(), 2u);
    EXPECT_NE(entradas.preguntas[0].find("[Km]"), std::string::npos) << entradas.preguntas[0];
  }
  // On: the command switches the rings off without asking.
  Entradas ninguna({});
  visor.Click_Command_MovingMap_Anillo_Variable();
  EXPECT_FALSE(config_global.Usar_Anillo_Variable);
  EXPECT_TRUE(ninguna.preguntas.empty());
  config_global.Unidad_Anillo = unidad_antes;
}

TEST_F(VisorObjetos, TheFixedRingSwitchesTheHeadingParallelsWithIt) {
  config_global.Usar_Anillo_Fijo = true;
  config_global.Usar_Paralelas_Proa = true;
  // Both settings are on, so this press turns them off; no dialog object exists yet to answer a
  // question.
  visor.Click_Command_MovingMap_Anillo_Fijo();
  EXPECT_FALSE(config_global.Usar_Anillo_Fijo);
  EXPECT_FALSE(config_global.Usar_Paralelas_Proa);
  Entradas entradas({"300"});
  visor.Click_Command_MovingMap_Anillo_Fijo();
  EXPECT_TRUE(config_global.Usar_Anillo_Fijo);
  // Both were off, so the parallels come on together with the ring although only its radius was
  // asked for.
  EXPECT_TRUE(config_global.Usar_Paralelas_Proa);
  EXPECT_NEAR(double(config_global.Radio_Anillo_Fijo), 300.0, 1e-6);
}

TEST_F(VisorObjetos, LinkedFilesGoToTheViewerTheSoundQueueOrTheOpenerAndProgramsAreRefused) {
  // The refusals are logged: into this test's own log.
  const DString exe_antes = TStringNomFitx::Ret_Path_Exe();
  // The last path element stands for the program's own name: the log opened next is later read
  // from the folder itself.
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(dir.path()) + "\\pathmira").c_str());
  // Created after the path is set, so its file lands in the temporary folder and not beside the
  // real program.
  auto log = std::make_unique<TRegistra>(TStringNomFitx("enlaces_log.txt"));
  TRegistra* const log_antes = Log_Global();
  Set_Log_Global(log.get());
  // The recording opener appends each argument as a line.
  const std::string registro = dir.file("abierto");
  const std::string abridor = dir.file("abridor");
  kt_test::WriteFile(abridor, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + registro + "'\n");
  fs::permissions(abridor, fs::perms::owner_all);
  kt_platform::Pon_Programa_Apertura(abridor);
  std::vector<std::string> fotos;
  // A lambda without captures can be passed as a plain function, so the vector travels as an
  // integer in the callback's user value and is cast back inside.
  visor.SetCallbackFotoViews(
      [](uintptr_t u, const TStringNomFitx& f, const char*, int) {
        reinterpret_cast<std::vector<std::string>*>(u)->push_back(f.nom_fitx_ext());
        return true;
      },
      reinterpret_cast<uintptr_t>(&fotos));
  ColaSonidos cola;
  kt_test::WriteFile(dir.file("guion.sh"), "echo hi\n");
  kt_test::WriteFile(dir.file("lanzador.desktop"), "[Desktop Entry]\n");
  kt_test::WriteFile(dir.file("sin_extension"), "#!/bin/sh\n");
  // Executable but without an extension, while guion.sh has an extension but is not given execute
  // permission here. Both must be refused.
  fs::permissions(dir.file("sin_extension"), fs::perms::owner_all);
  TBaliza w;
  TContenedor contenedor(&w);
  const std::string carpeta = kt_platform::FromSystemPath(dir.path());
  for (const char* f : {"foto.png", "aviso.wav", "notas.txt", "guion.sh", "lanzador.desktop", "sin_extension"})
    contenedor.Anyade((carpeta + "\\" + f).c_str(), "", 0);
  // Each of the six files goes through the same call, so the view has to choose viewer, sound
  // queue, opener or refusal from the file itself.
  for (int i = 0; i < contenedor.Numero(); ++i) visor.Ejecuta_Contenedor(contenedor, 0, i, nullptr, "");
  kt_platform::Pon_Programa_Apertura("");
  EXPECT_EQ(fotos, std::vector<std::string>{"foto.png"});
  ASSERT_EQ(cola.sonidos.size(), 1u);
  EXPECT_NE(cola.sonidos[0].find("aviso.wav"), std::string::npos);
  // The opener runs as a process of its own, so its file is awaited for up to 5 s (500 waits of 10
  // ms).
  for (int i = 0; i < 500 && !fs::exists(registro); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a refused file would follow by now
  // Compares the whole file, so an extra line from another linked file would fail here too.
  EXPECT_EQ(kt_test::ReadFile(registro), dir.file("notas.txt") + "\n");
  // The global pointer is put back before the log is destroyed, and the log is destroyed before
  // its file is read.
  Set_Log_Global(log_antes);
  log.reset();
  TStringNomFitx::Set_Path_Exe((exe_antes + "\\x").c_str());
  const std::string texto = kt_test::ReadFile(dir.file("enlaces_log.txt"));
  for (const char* f : {"guion.sh", "lanzador.desktop", "sin_extension"})
    EXPECT_NE(texto.find(std::string("Not opened (a program or script): ") +
                         Nombre_Mostrado((carpeta + "\\" + f).c_str()).c_str()),
              std::string::npos)
        << f << "\n" << texto;
  // The file that was opened must not appear among the refusals.
  EXPECT_EQ(texto.find("notas.txt"), std::string::npos);
}

TEST_F(VisorObjetos, ANameWithoutALeadingBackslashGetsOne) {
  const std::string registro = dir.file("abierto");
  const std::string abridor = dir.file("abridor");
  // Writes to a temporary name and then renames it, so the file appears under its final name only
  // when complete. The wait below checks only that it exists and could otherwise read half of it.
  kt_test::WriteFile(abridor, "#!/bin/sh\nprintf '%s' \"$1\" > '" + registro + ".tmp' && mv '" + registro + ".tmp' '" +
                                  registro + "'\n");
  fs::permissions(abridor, fs::perms::owner_all);
  kt_platform::Pon_Programa_Apertura(abridor);
  // "tmp\...\x.txt" is the relative form of the temporary folder's file.
  const std::string interno = kt_platform::FromSystemPath(dir.file("x.txt"));
  ASSERT_EQ(interno[0], '\\');
  // Skips the first character, which the check above has shown to be the backslash, so the view
  // has to put it back.
  visor.Ejecuta_Archivo_Externo(interno.c_str() + 1);
  kt_platform::Pon_Programa_Apertura("");
  for (int i = 0; i < 500 && !fs::exists(registro); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(kt_test::ReadFile(registro), dir.file("x.txt"));
}

TEST_F(VisorObjetos, ARoadRouteIsDrawnOrangeAndAFailureIsShownWithTheErrorIcon) {
  Enrutador enrutador;
  Entradas dialogos({});
  TRuta ruta(nullptr);
  // Some other colour, so the orange checked below must have been set by the command.
  ruta.color = 0x123456;
  ASSERT_TRUE(visor.Crea_Ruta_Routing(En(10, 10), 1.25, En(200, 300), ruta));
  EXPECT_DOUBLE_EQ(enrutador.rumbo, 1.25);
  EXPECT_EQ(enrutador.margenes, std::make_pair(100.0, 100.0));
  // Red is the lowest byte here: 0xFF red, 0xA5 green, 0x00 blue.
  EXPECT_EQ(ruta.color, 0x00A5FFu);
  EXPECT_EQ(ruta.ancho_linea, 5);
  EXPECT_FLOAT_EQ(ruta.valor_tramo, 8.0f);
  EXPECT_EQ(ruta.Numero_Balizas(), 2);
  EXPECT_TRUE(dialogos.mensajes.empty());

  enrutador.falla = true;
  EXPECT_FALSE(visor.Crea_Ruta_Routing(En(10, 10), 0.0, En(200, 300), ruta));
  // The route still held the two points of the first call and the failing router adds and removes
  // none, so the view's method has emptied it.
  EXPECT_EQ(ruta.Numero_Balizas(), 0);
  ASSERT_EQ(dialogos.mensajes.size(), 1u);
  EXPECT_EQ(dialogos.mensajes[0], "No road near the destination");
  EXPECT_EQ(dialogos.banderas[0], 16u);
}

// Command 365 sets the map's offset: the map moves by it on the ground,
// its calibration points keep their stored form, and the saved calibration
// carries the offset.
TEST_F(VisorObjetos, MovingTheCalibrationSetsTheMapOffsetAndAsksANewName) {
  TMapa* m = doc.charts.Mapa_Primario();
  // Marks the map as saved, so that the cancelled dialog can be shown to leave it unmodified.
  m->TeGuarde();
  // A copy, because the map's own point is compared with it after the move.
  const TPuntoCoordE punto0 = m->puntos[0].coord;
  const vector2D pixel(10.0, 20.0);
  TPuntoCoord c;
  vector2D antes, despues;
  // The same pixel is projected before and after the move, and the difference between the two
  // plane positions is the movement of the map.
  ASSERT_TRUE(m->Pixel_a_Coords(pixel, c));
  ASSERT_TRUE(m->proyeccion.Coords_a_Proyeccion2D(c, antes, -1));
  {
    Entradas cancela({nullptr});
    visor.Click_Command_Popup_Mapas_MoverCalibracion();
    EXPECT_EQ(cancela.preguntas, std::vector<std::string>{"Desplazar Mapa"});
    // The dialog starts from the current offset, which is zero on both axes here.
    EXPECT_EQ(cancela.iniciales, std::vector<std::string>{"0.000000 0.000000"});
  }
  EXPECT_FALSE(m->Modificado());
  EXPECT_EQ(m->offset.x, 0.0);
  Entradas entradas({"100", "-20"});
  visor.Click_Command_Popup_Mapas_MoverCalibracion();
  EXPECT_EQ(m->offset.x, 100.0);
  EXPECT_EQ(m->offset.y, -20.0);
  EXPECT_EQ(m->puntos[0].coord.valor.x, punto0.valor.x) << "the points keep their stored form";
  EXPECT_EQ(m->puntos[0].coord.valor.y, punto0.valor.y);
  ASSERT_TRUE(m->Pixel_a_Coords(pixel, c));
  ASSERT_TRUE(m->proyeccion.Coords_a_Proyeccion2D(c, despues, -1));
  EXPECT_NEAR(despues.x - antes.x, 100.0, 0.01) << "[m] the map moves by the offset";
  EXPECT_NEAR(despues.y - antes.y, -20.0, 0.01) << "[m]";
  // The moved calibration has not been written under its new name yet, so the map counts as
  // modified and without a file.
  EXPECT_TRUE(m->Tiene_Flag(ELEM_SIN_FICHERO));
  EXPECT_TRUE(m->nombre.es_extension("imp"));
  EXPECT_TRUE(m->Modificado());
  const std::string fichero = dir.file("movido.imp");
  DString error;
  ASSERT_TRUE(m->Guarda_IMP(kt_platform::FromSystemPath(fichero).c_str(), error)) << error.c_str();
  EXPECT_NE(kt_test::ReadFile(fichero).find("Offset=100.00000000,-20.00000000\r\n"), std::string::npos);
}

// The standard output of a command ("" when it cannot run).
std::string Salida(const std::string& orden) {
  std::string out;
  FILE* p = popen(orden.c_str(), "r");
  if (!p) return out;
  char buf[256];
  while (std::fgets(buf, sizeof buf, p)) out += buf;
  pclose(p);
  return out;
}

TProyeccion Geografica(bool metros) {
  TProyeccion p;
  // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
  // value.
  EXPECT_TRUE(p.SetTipo(PROY_LATLON));
  p.SetUnidadMetros(metros);
  return p;
}

// The metres typed into command 365 are metres on the ground, whatever the
// map's projected units: the map pixel under the view's centre moves by
// them east and north. Oracle: PROJ's geod (inverse problem on the map
// datum's ellipsoid), east = distance x sin(azimuth), north = distance x
// cos(azimuth). The UTM map lies on its zone's central meridian, where grid
// north is true north and the grid's scale 0.9996 (0.04 %).
TEST_F(VisorObjetos, AMapOffsetInMetresMovesTheGroundUnderTheViewByThoseMetres) {
  // Plane units of the metres-flag latitude/longitude projection per degree.
  const double k = Semieje_Datum(0) * M_PI / 180;
  const struct {
    const char* legend;
    TProyeccion proyeccion;
    vector2D esquina;  // plane position of pixel (0, 0)
    // With 0.04 / 1000 degrees per pixel the 1000 pixels span 0.04 degrees. The case in plane
    // metres multiplies both corner and step by `k` and so covers the same ground.
    double s;          // plane units per pixel
    double e, n;       // typed [m]
  } casos[] = {
      {"UTM 31", kt_test::Utm31(), {499500, 4582500}, 1.0, 150.5, -75.25},
      {"lat/long 41.5 N", Geografica(false), {2.48, 41.52}, 0.04 / 1000, 150.5, -75.25},
      {"lat/long 65 S, west", Geografica(false), {-70.05, -64.95}, 0.1 / 1000, -300.0, 1200.0},
      {"lat/long near the equator", Geografica(false), {10.0, 0.02}, 0.04 / 1000, 25.0, 40.0},
      {"lat/long in plane metres", Geografica(true), {2.48 * k, 41.52 * k}, 0.04 / 1000 * k, 150.5, -75.25},
  };
  TMapa* m = doc.charts.Mapa_Primario();
  // The ellipsoid handed to geod below is that of the map's own datum, so both sides measure on
  // the same figure.
  const TDatum& datum = Lista_Datums()[m->datum];
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // The cases share one map, so the offset left by the case before is cleared before calibrating
    // again.
    m->offset = vector2D(0.0, 0.0);
    kt_test::ColocacionMapa colocacion;
    colocacion.en_plano = c.esquina;
    colocacion.s = c.s;
    kt_test::Calibra_Mapa(*m, 1000, 1000, colocacion, "C:\\maps\\m.imp", c.proyeccion);
    visor.Calcula_Matrices();
    TPuntoCoord antes, despues;
    ASSERT_TRUE(m->Pixel_a_Coords(vector2D(300, 700), antes));
    visor.dc.Centra_En(antes, 1.0);
    vector2D pixel;
    // The map pixel under the middle of the 240 x 320 view. It is this pixel that is followed
    // through the move.
    ASSERT_TRUE(m->Coords_a_Pixel(TPuntoCoordE(En(120, 160)), pixel));

    // These hold the texts whose pointers the scripted dialog keeps, so they must live until the
    // command has run.
    DString e, n;
    e << c.e;
    n << c.n;
    Entradas entradas({e.c_str(), n.c_str()});
    visor.Click_Command_Popup_Mapas_MoverCalibracion();
    ASSERT_TRUE(m->Pixel_a_Coords(pixel, despues));

    // geod takes latitude before longitude, hence y before x. The doubled percent sign leaves a
    // literal %.10f in the command as geod's own output format.
    char orden[400];
    std::snprintf(orden, sizeof orden, "echo %.10f %.10f %.10f %.10f | geod -I +a=%.4f +rf=%.9f -f %%.10f", antes.y,
                  antes.x, despues.y, despues.x, datum.a, datum.inv_f);
    double azimut = 0, vuelta = 0, d = 0;
    // geod prints the azimuth, the back azimuth and the distance. When it cannot run the text is
    // empty, sscanf does not return 3, and the test stops with the hint.
    ASSERT_EQ(std::sscanf(Salida(orden).c_str(), "%lf %lf %lf", &azimut, &vuelta, &d), 3)
        << orden << ": geod (proj-bin) must be installed";
    // For 150.5 and -75.25 the distance is about 168.3 m, so about 0.17 m is allowed. The 0.04 %
    // of the UTM scale fits within that.
    const double tolerancia = 0.001 * std::hypot(c.e, c.n);  // [m], 0.1 %
    EXPECT_NEAR(d * std::sin(azimut * M_PI / 180), c.e, tolerancia) << "[m] east";
    EXPECT_NEAR(d * std::cos(azimut * M_PI / 180), c.n, tolerancia) << "[m] north";
  }
}

TEST_F(VisorObjetos, EachDataBarSelectsItsOwnFieldSetting) {
  Entradas dialogos({});
  visor.Click_Command_MovingMap_SelectCampos();
  visor.Click_Command_MovingMap_SelectCampos2();
  // Compares addresses in order: the first command must offer the first bar's setting and the
  // second command the other one.
  EXPECT_EQ(dialogos.barras, (std::vector<TstringConfig*>{&config_global.Campos_Status_MovingMap,
                                                          &config_global.Campos_Status_MovingMap2_Tundo}));
}

TEST_F(VisorObjetos, DeletingATrackFromTheDiskAsksFirst) {
  TVolGPS* t = Track("borrar.plt");
  ASSERT_NE(t, nullptr);
  Entradas dialogos({});
  // Answering "No" first shows that the question comes before anything is deleted: both the open
  // track and its file are still there.
  dialogos.respuesta_caja = kIDNO;
  visor.Click_Command_Popup_Vuelos_Eliminar_Disk(t);
  ASSERT_EQ(dialogos.mensajes.size(), 1u);
  EXPECT_NE(dialogos.mensajes[0].find("borrar.plt"), std::string::npos) << dialogos.mensajes[0];
  EXPECT_EQ(dialogos.banderas[0], 4u);
  EXPECT_EQ(doc.vuelos.vuelos.Numero(), 1);
  EXPECT_TRUE(fs::exists(dir.file("borrar.plt")));
  // The same command answered with "Yes" closes the track and deletes its file.
  dialogos.respuesta_caja = kIDYES;
  visor.Click_Command_Popup_Vuelos_Eliminar_Disk(t);
  EXPECT_EQ(doc.vuelos.vuelos.Numero(), 0);
  EXPECT_FALSE(fs::exists(dir.file("borrar.plt")));
}

}  // namespace
