// Track, route and linked-file commands of the view on a headless 240 x 320
// view with a map open, over a real track file: the input dialog answers
// from a script, the document's message boxes are recorded.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "../maps/raster/MapaPrueba.hpp"
#include "DatumsTest.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/DialogosMotor.hpp"
#include "services/IdiomaGPS.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/Mapa.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "platform/Window.hpp"

namespace fs = std::filesystem;

namespace {

// The input dialog answers the scripted texts in order; null cancels.
class EntradasTracks : public TDialogosMotor {
 public:
  // Registers itself as the engine the dialogs go to, so constructing one is enough to script the
  // next command. The latest one constructed takes over from an earlier one still in scope.
  explicit EntradasTracks(std::deque<const char*> r) : respuestas(std::move(r)) {
    Set_Dialogos_Motor(this);
  }
  // Leaves no engine registered instead of restoring an earlier one, so a test builds a new script
  // before the next command that asks.
  ~EntradasTracks() override { Set_Dialogos_Motor(nullptr); }
  void Ejecuta_Dlg_Satelites(void*, void**) override {}
  int Ejecuta_Dlg_Modo_Log(TVolGPS*, DString&) override { return 0; }
  // The text parameter works both ways: it arrives holding the proposed value, which is recorded
  // before the answer overwrites it. On cancel it stays as it came.
  bool Execute_Dialog_Input(const char* pregunta, const char*, DString& texto) override {
    preguntas.push_back(pregunta);
    iniciales.push_back(texto.c_str());
    // An exhausted script cancels just like a null entry, so an unexpected extra question cannot
    // block the test, and it still shows up in the recorded questions.
    const char* r = respuestas.empty() ? nullptr : respuestas.front();
    if (!respuestas.empty()) respuestas.pop_front();
    if (!r) return false;
    texto = r;
    return true;
  }
  std::deque<const char*> respuestas;
  std::vector<std::string> preguntas, iniciales;
};

// Replaces the modal boxes with a recorder that returns a preset answer, and notes the tolerance
// of each conversion before the real one runs.
class DocumentoEspia : public TDatos_Kartovel_Quivet {
 public:
  DocumentoEspia() : TDatos_Kartovel_Quivet(nullptr) {}
  int MessageBoxGPS(const char* texto, const char*, unsigned flags) override {
    cajas.push_back(texto ? texto : "");
    banderas.push_back(flags);
    return respuesta;
  }
  // Forwards to the base class after noting the tolerance, so the route is really built and the
  // tests can count the routes in the document.
  TRuta* Convierte_Track_a_Ruta(TVolGPS& track, int cuenta, double tolerancia) override {
    tolerancias.push_back(tolerancia);
    return TDatos_Kartovel_Quivet::Convierte_Track_a_Ruta(track, cuenta, tolerancia);
  }
  // Answers "No" by default, so a command that asks first changes nothing until a test sets
  // kIDYES.
  int respuesta = kIDNO;
  std::vector<double> tolerancias;
  std::vector<std::string> cajas;
  std::vector<unsigned> banderas;
};

// Joins a view and a document in both directions, with one calibrated map open. The helpers below
// add tracks and routes that the commands can find by screen position or by ownership.
class TracksRutas : public kt_test::ConDatums {
 protected:
  // The texts are loaded once for the suite, because the tests compare prompts and boxes with
  // entries of the language tables.
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    ConDatums::SetUp();
    // Both links are set before Init, so the view already has its document when it starts.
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
  }
  void TearDown() override {
    // The view is declared after the document and so is destroyed first; cutting the link here
    // keeps the document from holding a pointer to a destroyed view.
    doc.visor = nullptr;
    ConDatums::TearDown();
  }
  // The track of the test data, copied into the temporary folder; its
  // points lie on screen along a diagonal, point i at (i, i).
  TVolGPS* Track(const char* nombre) {
    const std::string destino = dir.file(nombre);
    // Overwriting matters when a test loads the same name twice, as the fleet test does: without
    // it the second copy would throw.
    fs::copy_file(kt_test::DataPath("ozi/blue_hills_gpsbabel-1.plt"), destino,
                  fs::copy_options::overwrite_existing);
    TVolGPS* t = visor.Anyadir_Vuelo_GPS(kt_platform::FromSystemPath(destino).c_str(), nullptr);
    if (!t) return nullptr;
    // Visibility and screen positions are set by hand instead of by a paint, so a click at (5, 5)
    // falls exactly on point 5.
    t->Pon_Flag(ELEM_VISIBLE);
    for (int i = 0; i < t->puntos.Numero(); ++i) t->Pon_Posicion_Pantalla(i, TPointIG(i, i));
    return t;
  }
  // Builds a route inside the open map, its points 50 pixels apart: three points lie at x = 100,
  // 150 and 200, y = 100. The name is a path in the temporary folder, but no file is written
  // there.
  TRuta* Ruta(const char* nombre, int puntos) {
    auto* r = new TRuta(&doc.rutas);
    r->nombre = kt_platform::FromSystemPath(dir.file(nombre)).c_str();
    for (int i = 0; i < puntos; ++i) {
      auto* b = new TBaliza(r);
      // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot be used in a
      // function that returns a pointer.
      EXPECT_TRUE(doc.charts.abiertos[0].Pixel_a_Coords(vector2D(100 + 50 * i, 100), b->pos));
      r->Anyade(*b, -1, false);
    }
    doc.Anyade_Objeto(r);
    return r;
  }

  // Members are destroyed in reverse order: the view goes first, then the document, the window,
  // and last the folder with the track files.
  kt_test::TempDir dir;
  kt_platform::VentanaHeadless ventana{240, 320};
  DocumentoEspia doc;
  TVisor_KartovelQuivet visor;
};

TEST_F(TracksRutas, TrackToRouteTakesAtLeastThreeAsTolerance) {
  TVolGPS* t = Track("t.plt");
  ASSERT_NE(t, nullptr);
  // Below 3, the empty entry included, the tolerance is 3.
  for (const char* entrada : {"1", "", "0", "3", "7", "10"}) {
    // A new script for each entry registers itself again and starts with empty records, so the
    // checks below see exactly one question, with "10" proposed.
    EntradasTracks e({entrada});
    visor.Click_Command_Popup_Vuelos_Convert_Ruta(t);
    EXPECT_EQ(e.iniciales, std::vector<std::string>{"10"});
    EXPECT_EQ(e.preguntas, std::vector<std::string>{Idioma_Rutas[36]});
  }
  // The values follow the order of the entries: "1", "" and "0" are raised to 3, "3" is the limit
  // itself, and 7 and 10 pass unchanged.
  EXPECT_EQ(doc.tolerancias, (std::vector<double>{3, 3, 3, 3, 7, 10}));
  EXPECT_EQ(doc.rutas.rutas.Numero(), 6);
  EXPECT_TRUE(doc.rutas.rutas[0].Modificado());
  // Cancel: no route.
  EntradasTracks cancela({nullptr});
  // The six routes made above are removed first, so a count of zero after the cancel proves that
  // no route was added.
  doc.rutas.Vacia();
  visor.Click_Command_Popup_Vuelos_Convert_Ruta(t);
  EXPECT_EQ(doc.rutas.rutas.Numero(), 0);
}

TEST_F(TracksRutas, PointReductionOnlyBelowTheCurrentCount) {
  TVolGPS* t = Track("t.plt");
  ASSERT_NE(t, nullptr);
  const int n = t->Numero_Puntos();
  ASSERT_GT(n, 50);
  // Named strings keep the text alive, since the loop and the script hold bare pointers to it.
  const std::string actual = std::to_string(n);
  const std::string mas = std::to_string(n + 5);
  // The cast gives the three entries one type, which the braced list needs. The current count
  // itself is refused as well as a larger one: the new number has to be strictly lower.
  for (const char* entrada : {actual.c_str(), mas.c_str(), static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(entrada ? entrada : "cancel");
    EntradasTracks e({entrada});
    // Cleared on each pass, so a value left by loading the track or by an earlier step is not
    // taken for a report from this command.
    visor.extremos_cambiados = false;
    visor.Click_Command_Popup_Vuelos_Reducir_Puntos(t);
    EXPECT_EQ(e.iniciales, std::vector<std::string>{actual});
    EXPECT_EQ(e.preguntas, std::vector<std::string>{Idioma_Vuelos[232]});
    EXPECT_EQ(t->Numero_Puntos(), n);
    EXPECT_FALSE(visor.extremos_cambiados) << "nothing reported";
  }
  EntradasTracks e({"20"});
  visor.Click_Command_Popup_Vuelos_Reducir_Puntos(t);
  // A range and not an exact count: 20 is the ceiling asked for, and the reduction may keep fewer,
  // but never under two points.
  EXPECT_LE(t->Numero_Puntos(), 20);
  EXPECT_GE(t->Numero_Puntos(), 2);
  EXPECT_TRUE(t->Modificado());
  // Not a track: nothing is asked.
  TBaliza w;
  EntradasTracks ninguna({});
  visor.Click_Command_Popup_Vuelos_Reducir_Puntos(&w);
  EXPECT_TRUE(ninguna.preguntas.empty());
}

TEST_F(TracksRutas, StopRemovalAlwaysReportsAndAberrantRemovalNever) {
  TVolGPS* t = Track("t.plt");
  ASSERT_NE(t, nullptr);
  // Its first two points only: a track that never moves far enough to
  // have stops keeps every point.
  auto* corto = new TVolGPS(&doc.vuelos);
  // Copies points 0 to 1, both included, which gives a track of two points.
  corto->Copia_Puntos(*t, 0, 1);
  corto->nombre = "corto.plt";
  ASSERT_TRUE(visor.Anyadir_Vuelo_GPS(corto));
  // Checks the premise of the first case: the removal finds nothing to take out of the short
  // track.
  ASSERT_FALSE(corto->Elimina_Parados(true));
  // One track that keeps its points and one that loses some, to show that the same box appears in
  // both cases.
  const struct {
    TVolGPS* track;
    bool pierde;
  } casos[] = {{corto, false}, {t, true}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.track->nombre.c_str());
    doc.cajas.clear();
    doc.banderas.clear();
    const int n = c.track->Numero_Puntos();
    visor.Click_Command_Popup_Vuelos_Eliminar_Parados_Inicio_Fin(c.track);
    EXPECT_EQ(c.track->Numero_Puntos() < n, c.pierde);
    EXPECT_EQ(doc.cajas, std::vector<std::string>{Idioma_Vuelos[120]});
    EXPECT_EQ(doc.banderas, std::vector<unsigned>{64});
  }
  // Guards the comparison above, which would also hold if the table entry and the recorded box
  // were both empty.
  EXPECT_FALSE(std::string(Idioma_Vuelos[120]).empty());
  visor.Click_Command_Popup_vuelos_Eliminar_Aberrantes(t);
  // The one box left is from the last pass of the loop, which cleared the list before its command,
  // so an unchanged count means nothing new was shown.
  EXPECT_EQ(doc.cajas.size(), 1u) << "no message";
}

TEST_F(TracksRutas, ARouteCopiedTwiceGivesOneTrackAndFreesTheRefusedOne) {
  TRuta* r = Ruta("x.rte", 3);
  // The second pass meets the track made by the first, and the document must still hold one.
  for (int i = 0; i < 2; ++i) visor.Ejecuta_Comanda_Obj(861, r, false, nullptr);
  ASSERT_EQ(doc.vuelos.vuelos.Numero(), 1);
  TVolGPS& t = doc.vuelos.vuelos[0];
  // The track's name drops the route's folder and changes its extension: "x.rte" in the temporary
  // folder gives "Track from x.trk".
  EXPECT_STREQ(t.nombre.c_str(), "Track from x.trk");
  EXPECT_TRUE(t.Modificado());
  EXPECT_TRUE(t.Tiene_Flag(ELEM_SIN_FICHERO));
  EXPECT_GE(t.Numero_Puntos(), 3);
  // The exported form; a route the document does not hold makes nothing.
  TRuta suelta(nullptr);
  visor.Click_Command_Popup_Rutas_Convert_a_Track(&suelta);
  visor.Click_Command_Popup_Rutas_Convert_a_Track(r);
  EXPECT_EQ(doc.vuelos.vuelos.Numero(), 1);
}

TEST_F(TracksRutas, ASegmentOfTheRecordingMobilesTrackGoesThroughTheMobile) {
  const struct {
    const char* nombre;
    bool flota;
  } casos[] = {{"fleet active", true}, {"fleet stopped", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Removes the track of the previous case, so each pass starts from a freshly loaded one.
    doc.vuelos.vuelos.Vacia(true);
    TVolGPS* t = Track("t.plt");
    ASSERT_NE(t, nullptr);
    const int n = t->puntos.Numero();
    doc.control_flota.Ini_Simulador();
    // The mobile is given the track while the fleet runs, and the fleet is stopped afterwards if
    // the case wants it. Both cases therefore have a mobile pointing at the track and differ only
    // in whether the fleet is active.
    doc.control_flota[0].vuelo = t;
    if (!c.flota) doc.control_flota.Fin_Simulador();
    ASSERT_EQ(doc.control_flota.EsActivo(), c.flota);
    visor.ultimo_click = TPointIG(5, 5);
    // Asked first: "No" keeps the track.
    doc.respuesta = kIDNO;
    doc.cajas.clear();
    visor.Ejecuta_Comanda_Obj(769, t, false, nullptr);
    EXPECT_EQ(doc.cajas, std::vector<std::string>{Idioma_Vuelos[215]});
    EXPECT_EQ(t->puntos.Numero(), n);
    doc.respuesta = kIDYES;
    visor.Ejecuta_Comanda_Obj(769, t, false, nullptr);
    // The mobile keeps recording in a new segment from the last point; the
    // track alone loses its only segment.
    if (c.flota)
      EXPECT_GE(t->puntos.Numero(), 1);
    else
      EXPECT_EQ(t->puntos.Numero(), 0);
    // Detached before the next pass empties the track list, so the mobile is not left pointing at
    // a removed track.
    doc.control_flota[0].vuelo = nullptr;
    doc.control_flota.Fin_Simulador();
  }
}

TEST_F(TracksRutas, ANewSegmentStartsAtThePointUnderThePen) {
  TVolGPS* t = Track("t.plt");
  ASSERT_NE(t, nullptr);
  const int n = t->puntos.Numero();
  // The click matches the screen position of point 10, so the track is cut there: points 5 and 15
  // end up in segments with different starts.
  visor.ultimo_click = TPointIG(10, 10);
  visor.Ejecuta_Comanda_Obj(768, t, false, nullptr);
  EXPECT_EQ(t->puntos.Numero(), n + 1) << "the point is copied as the new segment's first";
  EXPECT_NE(t->Inicio_Tramo(5), t->Inicio_Tramo(15));
  // Far from every point: no track, no change.
  constexpr int32_t kNoPintado = -10000;
  // The loop covers the added point too. The last click is still (10, 10), and with every point
  // moved far away it no longer finds one.
  for (int i = 0; i < t->puntos.Numero(); ++i) t->Pon_Posicion_Pantalla(i, TPointIG(kNoPintado, kNoPintado));
  visor.Set_Cambio_Tramo_Aqui();
  EXPECT_EQ(t->puntos.Numero(), n + 1);
}

TEST_F(TracksRutas, TheLinkedFilesAreTheSelectedDocumentWaypoints) {
  std::vector<std::string> fotos;
  // A lambda without captures can serve as a plain callback, so the address of the list travels as
  // the integer user value and is cast back inside.
  visor.SetCallbackFotoViews(
      [](uintptr_t u, const TStringNomFitx& f, const char*, int mostrar) {
        if (mostrar) reinterpret_cast<std::vector<std::string>*>(u)->push_back(f.nom_fitx_ext());
        return true;
      },
      reinterpret_cast<uintptr_t>(&fotos));
  const std::string carpeta = kt_platform::FromSystemPath(dir.path());
  // Gives a waypoint its own container and writes a real file for each name, so the linked paths
  // exist on disk.
  auto con_fotos = [&](TBaliza& w, std::initializer_list<const char*> nombres) {
    w.contenedor = new TContenedor(&w);
    for (const char* f : nombres) {
      kt_test::WriteFile(dir.file(f), "x");
      w.contenedor->Anyade((carpeta + "\\" + f).c_str(), "", 0);
    }
  };
  TBalizas* usuario = doc.BalizasUserN();
  auto* w = new TBaliza(usuario);
  usuario->Anyade(*w, -1, false);
  con_fotos(*w, {"a.png", "b.png"});
  TBaliza otra;
  con_fotos(otra, {"c.png"});

  // Nothing selected: nothing, whatever the name or the element.
  visor.Click_Command_Pupup_Vistas_EjecutaAsociado(&otra, "c.png");
  // The name does match a file linked to this waypoint; it is refused because the document does
  // not hold the selected element.
  visor.seleccionado = &otra;  // not held by the document
  visor.Click_Command_Pupup_Vistas_EjecutaAsociado(&otra, "c.png");
  EXPECT_TRUE(fotos.empty());

  visor.seleccionado = w;
  const std::string b = carpeta + "\\b.png";
  // The element passed is the other waypoint, yet "b.png" is found: the name is looked up in the
  // container of the selected one.
  visor.Ejecuta_Comanda_Obj(150, &otra, false, b.c_str());
  EXPECT_EQ(fotos, std::vector<std::string>{"b.png"});
  fotos.clear();
  // An unknown name, or none: the container as a whole.
  visor.Click_Command_Pupup_Vistas_EjecutaAsociado(nullptr, "z.png");
  visor.Click_Command_Pupup_Vistas_EjecutaAsociado(nullptr, nullptr);
  // One "a.png" from each of the two calls: opening the whole container shows its first file.
  EXPECT_EQ(fotos, (std::vector<std::string>{"a.png", "a.png"}));
  visor.seleccionado = nullptr;
}

}  // namespace
