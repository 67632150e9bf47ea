/*
 * Exercises saving, opening and name-asking for GPS elements, from the file kind and dialog titles
 * chosen for a type to the questions shown before changes are lost. ElementoFichero does real file
 * input and output in a temporary folder and counts its calls, so a test can tell a refused
 * operation from a failed one. Scripted choosers and message boxes supply the answers in order and
 * record each request for later checks. Slow tasks report through Muestra_Proceso into the shared
 * vista, which the fixture resets and connects before each test and disconnects after it. The
 * language tables must be loaded first, because the expected titles are read from them.
 */
#include "data/elements/FicherosElemento.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "DialogosGuion.hpp"
#include "IdiomaMotor.hpp"
#include "MegasMapasPrueba.hpp"
#include "TestSupport.hpp"
#include "base/DString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/MonitorProc.hpp"
#include "base/SelectorArchivos.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "services/ProcesosLentos.hpp"
#include "platform/Paths.hpp"

namespace {

using kt_test::MegasMapas;

using kt_test::CajaMensajesGuion;
using kt_test::SelectorArchivosGuion;

// A route-like element whose file is its text, written and read for real.
// Files with the extension "rte" are its own format; any other is an export.
class ElementoFichero : public TElementoGPS {
public:
  explicit ElementoFichero(TTipoObjetoGPS t = TIPO_RUTA) : TElementoGPS(t, nullptr) {}

  // The counter and the thread are recorded before the failure switch is looked at, so a failed
  // attempt still counts as one save.
  bool GravateComo(const TStringNomFitx& name, DString& error, TMonitorProc*) override {
    ++grabaciones;
    hilo_grabacion = std::this_thread::get_id();
    // The new name is taken even when the save then fails. A caller that must keep the old name
    // has to put it back itself, which is what FailedSaveAsKeepsTheOldName checks.
    nombre = name;
    if (falla_grabar) {
      error = texto_error.c_str();
      return false;
    }
    kt_test::WriteFile(kt_platform::ToSystemPath(name.c_str()), contenido);
    return true;
  }
  // Counts the call first, then fails in the way lanza selects, before the disk is touched. The
  // element's own content and name change only after a successful read.
  bool Lee(const TStringNomFitx& name, DString& error, TMonitorProc*) override {
    ++lecturas;
    hilo_lectura = std::this_thread::get_id();
    if (lanza == 1) throw std::runtime_error("broken file");
    if (lanza == 2) throw 7;
    if (lanza == 3) throw TErrorQOR("raised");
    const std::string texto = kt_test::ReadFile(kt_platform::ToSystemPath(name.c_str()));
    // A missing file and an empty one end here alike, since both give an empty text.
    if (texto.empty()) {
      error = "Cannot read the route";
      return false;
    }
    contenido = texto;
    nombre = name;
    return true;
  }
  bool Esta_Vacio() override { return vacio; }
  // Answers for the name held at the moment of the call. After GravateComo that is the file just
  // written, so "export.gpx" gives false and "renamed.rte" gives true.
  bool NombreElemNatural() const override { return nombre.es_extension("rte"); }

  std::string contenido = "route\r\n";
  bool vacio = false;
  bool falla_grabar = false;
  // May stay empty: a save that fails without a text is a case of its own, in which no error box
  // is expected.
  std::string texto_error;
  // Selects what Lee throws: 0 nothing, 1 a standard exception, 2 a plain int, 3 a TErrorQOR.
  int lanza = 0;
  int grabaciones = 0;
  int lecturas = 0;
  // Compared with the test's own thread to tell whether the work ran on a worker or in place.
  std::thread::id hilo_grabacion, hilo_lectura;
};

// What the slow-task runner handed to the application's display.
struct VistaProceso {
  std::string titulo, texto;
  int veces = 0;
};
// Shared by the whole suite because the callback is a plain function with no fixture to write to;
// SetUp clears it.
VistaProceso vista;

// Records what it was given, then holds on until the monitor says the task has finished. Without
// that wait it would return while the work was still going on.
bool Muestra_Proceso(TMonitorProc& m, const char* titulo, const char* texto, bool&) {
  vista.titulo = titulo;
  vista.texto = texto;
  ++vista.veces;
  while (!m.finalizado) std::this_thread::yield();
  return true;
}

class FicherosElemento : public testing::Test {
protected:
  // Runs once for the suite. The tables must be filled before the first test, since the case
  // tables and Titulo() read their lines directly.
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void SetUp() override {
    // Starts the call count at zero, so a test can expect exactly one display for its own save.
    vista = VistaProceso();
    SetCallbackProcesosLentos(Muestra_Proceso);
  }
  // The callback is global, so it is taken out again to keep it from acting in tests outside this
  // fixture.
  void TearDown() override { SetCallbackProcesosLentos(nullptr); }

  // The internal form of a name in the temporary folder.
  TStringNomFitx Ruta(const char* nombre) const {
    // Elements and choosers work with the internal form, while the temporary folder gives system
    // paths. ElementoFichero converts back with ToSystemPath before it touches the disk.
    return TStringNomFitx(kt_platform::FromSystemPath(dir_.file(nombre)).c_str());
  }
  bool Existe(const char* nombre) const { return Ruta(nombre).Verifica_Existencia_Archivo(); }
  // Reads by the system path directly, so the check does not depend on the name conversion under
  // test.
  std::string Contenido(const char* nombre) const { return kt_test::ReadFile(dir_.file(nombre)); }
  // Looked up at each call instead of being kept in a constant, because the table is filled only
  // in SetUpTestSuite.
  static std::string Titulo() { return Idioma_GPS[1]; }

  kt_test::TempDir dir_;
};

TEST_F(FicherosElemento, KindsAndTitlesFollowTheElementType) {
  struct Caso {
    const char* legend;
    // An int and not the enum, so that types listed only by number, such as 9 or 36, fit in the
    // table.
    int tipo;
    // Matters where one type has two file kinds: a map ending in mpv is a vector map, any other a
    // plain one. The 3DR row shows that the extension is matched without regard to case.
    const char* nombre;
    int archivo;
    const char* abrir;    // null: the caller's title is left
    // Null has the same meaning as for abrir; a route, for example, has an opening title but no
    // saving title.
    const char* guardar;
  } casos[] = {
      {"track", TIPO_VUELO, "a.trk", ARCHIVO_VUELOS, Idioma_Menu[6], Idioma_Vuelos[8]},
      {"route", TIPO_RUTA, "a.rte", ARCHIVO_RUTAS, Idioma_Menu[18], nullptr},
      {"waypoint", TIPO_BALIZA, "", 50, nullptr, nullptr},
      {"waypoint file", TIPO_BALIZAS, "a.wpt", ARCHIVO_BALIZAS, Idioma_Menu[12], Idioma_Menu[16]},
      {"waypoint of the second kind", TIPO_BALIZA_LISTA2, "", 50, nullptr, nullptr},
      {"waypoint file of the second kind", TIPO_BALIZAS2, "", ARCHIVO_BALIZAS2,
       "Abrir archivo de Marcas", nullptr},
      {"elevation model, 3dr", TIPO_RELIEVE, "\\dem\\alps.3DR", ARCHIVO_RELIEVES_3DR, Idioma_Menu[62],
       nullptr},
      {"elevation model, other", TIPO_RELIEVE, "alps.vdem", ARCHIVO_RELIEVES, Idioma_Menu[62], nullptr},
      {"polyline", TIPO_POLILINEA, "", 50, nullptr, nullptr},
      {"map, mpv", TIPO_MAPA, "city.mpv", ARCHIVO_MAPAS_VECTORIALES, Idioma_Menu[3], Idioma_Mapas[17]},
      {"map, other", TIPO_MAPA, "city.map", ARCHIVO_MAPAS, Idioma_Menu[3], Idioma_Mapas[17]},
      {"9", 9, "", 50, nullptr, nullptr},
      {"10", 10, "", 21, nullptr, nullptr},
      {"11", 11, "", 7, nullptr, nullptr},
      {"glider polar", TIPO_POLAR, "", ARCHIVO_POLARES, nullptr, nullptr},
      {"15", 15, "", 37, nullptr, nullptr},
      {"fast vector map", TIPO_MAPA_VECTORIAL_FAST, "a.map", ARCHIVO_MAPAS_VECTORIALES, nullptr, nullptr},
      {"elevation grid", TIPO_DEM, "", ARCHIVO_RELIEVES, nullptr, nullptr},
      {"polyline-layer set", TIPO_CAPAS_POLILINEAS, "", ARCHIVO_CAPAS_POLILINEAS, nullptr, nullptr},
      {"36", 36, "", 51, nullptr, nullptr},
      {"39", 39, "", 50, nullptr, nullptr},
      {"mobile", TIPO_MOVIL, "", ARCHIVO_NINGUNO, nullptr, nullptr},
      {"track container", TIPO_VEC_VUELOS, "", ARCHIVO_NINGUNO, nullptr, nullptr},
      {"none", TIPO_NINGUNO, "", ARCHIVO_NINGUNO, nullptr, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    ElementoFichero e(static_cast<TTipoObjetoGPS>(c.tipo));
    e.nombre = c.nombre;
    EXPECT_EQ(c.archivo, Tipo_Fichero_Elemento(e));
    // Both start with a marker text, so a title left alone can be told from one that was cleared.
    DString abrir("caller's"), guardar("caller's");
    Titulo_Abrir_Elemento(e, abrir);
    Titulo_Guardar_Elemento(e, guardar);
    EXPECT_STREQ(c.abrir ? c.abrir : "caller's", abrir.c_str());
    EXPECT_STREQ(c.guardar ? c.guardar : "caller's", guardar.c_str());
  }
}

TEST_F(FicherosElemento, TitlesAreTheShippedDialogTexts) {
  // The texts are written out here, whereas the previous test compares with table entries. A wrong
  // table index or a changed language file therefore shows up only in this one.
  ElementoFichero track(TIPO_VUELO), ruta(TIPO_RUTA), balizas(TIPO_BALIZAS), mapa(TIPO_MAPA);
  ElementoFichero relieve(TIPO_RELIEVE);
  DString t;
  const struct {
    const char* legend;
    ElementoFichero& e;
    bool guardar;
    const char* esperado;
  } casos[] = {
      {"track open", track, false, "Open track"},      {"track save", track, true, "Save track"},
      {"route open", ruta, false, "Open route"},       {"waypoints open", balizas, false, "Open waypoints"},
      {"waypoints save", balizas, true, "Save waypoints as..."}, {"map open", mapa, false, "Open map"},
      {"map save", mapa, true, "Save map"},             {"relief open", relieve, false, "Open elevation model"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    // Emptied for each case; otherwise a call that sets nothing could pass with the title of the
    // case before.
    t.Vacia();
    if (c.guardar)
      Titulo_Guardar_Elemento(c.e, t);
    else
      Titulo_Abrir_Elemento(c.e, t);
    EXPECT_STREQ(c.esperado, t.c_str());
  }
}

TEST_F(FicherosElemento, TrackSaveTitleLosesItsAccessKey) {
  // A copy is needed, because the line itself is about to be replaced.
  const std::string antes = Idioma_Vuelos[8];
  // The '&' marks an access key in a menu text and has no place in a dialog title, so it must be
  // gone from the result.
  Idioma_Vuelos.Modifica_Linea(8, "&Save track");
  ElementoFichero track(TIPO_VUELO);
  DString titulo;
  Titulo_Guardar_Elemento(track, titulo);
  // Put back before the check, since the table is shared with the other tests of the suite.
  Idioma_Vuelos.Modifica_Linea(8, antes.c_str());
  EXPECT_STREQ("Save track", titulo.c_str());
}

TEST_F(FicherosElemento, AskingASaveNameProposesTheElementsFileAndLeavesItsName) {
  // One answer for each request, in order. The empty one stands for a cancelled dialog.
  SelectorArchivosGuion selector({"\\b\\new.rte", "", "\\b\\x.wpt"});
  ElementoFichero e;
  e.nombre = "\\a\\old.rte";
  TStringNomFitx viejo, nuevo;
  ASSERT_TRUE(Pide_Nombre_Guardar(e, viejo, nuevo));
  EXPECT_STREQ("\\a\\old.rte", viejo.c_str());
  EXPECT_STREQ("\\b\\new.rte", nuevo.c_str());
  EXPECT_STREQ("\\a\\old.rte", e.nombre.c_str());

  // A marker again: a cancelled request must not write the old name to its output.
  viejo = "untouched";
  // The kind -1 means the element's own, here routes. The empty title is passed on as given and
  // not replaced by one from the element.
  EXPECT_FALSE(Pide_Nombre_Guardar(e, viejo, nuevo, -1, ""));
  EXPECT_STREQ("untouched", viejo.c_str());

  // An explicit kind and title win over the element's, yet the proposed name is still the
  // element's own file.
  ASSERT_TRUE(Pide_Nombre_Guardar(e, viejo, nuevo, ARCHIVO_BALIZAS, "Export"));
  ASSERT_EQ(3u, selector.peticiones.size());
  const struct {
    int tipo;
    const char* titulo;
  } esperado[] = {{ARCHIVO_RUTAS, ""}, {ARCHIVO_RUTAS, ""}, {ARCHIVO_BALIZAS, "Export"}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(esperado[i].tipo, selector.peticiones[i].tipo);
    EXPECT_EQ(MODO_GUARDAR, selector.peticiones[i].modo);
    EXPECT_EQ("\\a\\old.rte", selector.peticiones[i].nombre);
    EXPECT_EQ(esperado[i].titulo, selector.peticiones[i].titulo);
  }
}

TEST_F(FicherosElemento, SaveNameTitleComesFromTheElementWhenNoneIsGiven) {
  SelectorArchivosGuion selector({"\\t\\a.trk"});
  ElementoFichero track(TIPO_VUELO);
  TStringNomFitx viejo, nuevo;
  // Null, unlike an empty string, asks for the title to be taken from the element.
  ASSERT_TRUE(Pide_Nombre_Guardar(track, viejo, nuevo, -1, nullptr));
  EXPECT_EQ(ARCHIVO_VUELOS, selector.peticiones[0].tipo);
  EXPECT_EQ("Save track", selector.peticiones[0].titulo);
}

TEST_F(FicherosElemento, SavingAnEmptyElementWritesNothing) {
  SelectorArchivosGuion selector;
  ElementoFichero e;
  e.vacio = true;
  // Either flag would normally lead to a save or a name request, so what stops it here is the
  // emptiness alone.
  e.Pon_Flag(ELEM_SIN_FICHERO | ELEM_MODIFICADO);
  // Nothing to write counts as success, so a caller may go on. The modified flag stays set because
  // no save took place.
  EXPECT_TRUE(Guarda_Elemento(e));
  EXPECT_EQ(0, e.grabaciones);
  EXPECT_TRUE(selector.peticiones.empty());
  EXPECT_TRUE(e.Modificado());
}

TEST_F(FicherosElemento, SavingANeverSavedElementAsksANameEvenWithOne) {
  const TStringNomFitx destino = Ruta("chosen.rte");
  SelectorArchivosGuion selector({destino.c_str()});
  ElementoFichero e;
  e.nombre = Ruta("proposed.rte");
  // ELEM_SIN_FICHERO says that the name is only a proposal. It forces the chooser even though the
  // name is filled in, and a successful save clears it.
  e.Pon_Flag(ELEM_SIN_FICHERO | ELEM_MODIFICADO);
  EXPECT_TRUE(Guarda_Elemento(e));
  ASSERT_EQ(1u, selector.peticiones.size());
  EXPECT_EQ(Ruta("proposed.rte").c_str(), selector.peticiones[0].nombre);
  EXPECT_EQ("route\r\n", Contenido("chosen.rte"));
  EXPECT_FALSE(Existe("proposed.rte"));
  EXPECT_STREQ(destino.c_str(), e.nombre.c_str());
  EXPECT_FALSE(e.Modificado());
  EXPECT_FALSE(e.Tiene_Flag(ELEM_SIN_FICHERO));
}

TEST_F(FicherosElemento, SavingToItsOwnFileRunsAsASlowTask) {
  SelectorArchivosGuion selector;
  CajaMensajesGuion caja;
  ElementoFichero e;
  e.nombre = Ruta("own.rte");
  // Modified, named and without ELEM_SIN_FICHERO: the one combination here that saves directly to
  // the element's file with no question.
  e.TeModifique();
  EXPECT_TRUE(Guarda_Elemento(e));
  EXPECT_EQ("route\r\n", Contenido("own.rte"));
  EXPECT_FALSE(e.Modificado());
  EXPECT_TRUE(selector.peticiones.empty());
  EXPECT_TRUE(caja.preguntas.empty());
  // The write must have happened on another thread than the caller's.
  EXPECT_NE(std::this_thread::get_id(), e.hilo_grabacion);
  EXPECT_EQ(1, vista.veces);
  EXPECT_EQ(Titulo(), vista.titulo);
  // The file named as the screen shows paths, with '/'.
  EXPECT_EQ("Saving " + dir_.file("own.rte"), vista.texto);
}

TEST_F(FicherosElemento, ElementWithoutANameAsksOne) {
  // The only answer is a cancel. The element has no ELEM_SIN_FICHERO flag here, so the empty name
  // by itself causes the request.
  SelectorArchivosGuion selector({""});
  ElementoFichero e;
  e.TeModifique();
  EXPECT_FALSE(Guarda_Elemento(e));
  EXPECT_EQ(1u, selector.peticiones.size());
  EXPECT_EQ(0, e.grabaciones);
  EXPECT_TRUE(e.Modificado());
}

TEST_F(FicherosElemento, FailedSaveShowsTheErrorAndKeepsTheElementUnsaved) {
  struct Caso {
    const char* legend;
    const char* error;
    bool caja;
  } casos[] = {{"with an error text", "Disk full", true}, {"without one", "", false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // An answer is scripted only when a box is expected. The deque type is spelled out because
    // bare braces cannot be operands of the conditional operator.
    CajaMensajesGuion caja(c.caja ? std::deque<int>{RESP_OK} : std::deque<int>{});
    ElementoFichero e;
    e.falla_grabar = true;
    e.texto_error = c.error;
    e.TeModifique();
    // Called directly with a target name, so no chooser takes part and the false result comes from
    // the write alone.
    EXPECT_FALSE(Guarda_Elemento_Lento(Ruta("a.rte"), e));
    EXPECT_TRUE(e.Modificado());
    ASSERT_EQ(c.caja ? 1u : 0u, caja.preguntas.size());
    if (c.caja) {
      EXPECT_EQ("Disk full", caja.preguntas[0].texto);
      EXPECT_EQ(Titulo(), caja.preguntas[0].titulo);
      EXPECT_EQ(MSG_OK | MSG_ICONO_ERROR, caja.preguntas[0].flags);
    }
  }
}

// An export: the file is written, the element keeps its own file, and it is
// still unsaved there.
TEST_F(FicherosElemento, SaveAsToAForeignFormatKeepsTheOldNameAndTheUnsavedState) {
  const TStringNomFitx exportado = Ruta("export.gpx");
  // The same target twice, one answer for each of the two elements saved below.
  SelectorArchivosGuion selector({exportado.c_str(), exportado.c_str()});
  ElementoFichero e;
  e.nombre = Ruta("own.rte");
  e.TeModifique();
  EXPECT_TRUE(Guarda_Elemento_Como(e));
  EXPECT_EQ("route\r\n", Contenido("export.gpx"));
  // GravateComo had already switched the element to export.gpx. Seeing own.rte here proves that
  // the name was restored afterwards.
  EXPECT_STREQ(Ruta("own.rte").c_str(), e.nombre.c_str());
  EXPECT_TRUE(e.Modificado());
  EXPECT_FALSE(e.Tiene_Flag(ELEM_SIN_FICHERO));

  // The same export for an element that has never had a file: it must not gain one, and must not
  // become modified either.
  ElementoFichero nuevo;
  nuevo.nombre = "New route";
  nuevo.Pon_Flag(ELEM_SIN_FICHERO);
  EXPECT_TRUE(Guarda_Elemento_Como(nuevo));
  EXPECT_STREQ("New route", nuevo.nombre.c_str());
  EXPECT_TRUE(nuevo.Tiene_Flag(ELEM_SIN_FICHERO));
  EXPECT_FALSE(nuevo.Modificado());
}

TEST_F(FicherosElemento, SaveAsToItsOwnFormatTakesTheNewName) {
  SelectorArchivosGuion selector({Ruta("renamed.rte").c_str()});
  ElementoFichero e;
  e.nombre = Ruta("own.rte");
  e.Pon_Flag(ELEM_SIN_FICHERO | ELEM_MODIFICADO);
  // The file kind is given explicitly here and equals the element's own, so the save counts as a
  // normal one: new name taken, both flags cleared.
  EXPECT_TRUE(Guarda_Elemento_Como(e, ARCHIVO_RUTAS));
  EXPECT_STREQ(Ruta("renamed.rte").c_str(), e.nombre.c_str());
  EXPECT_FALSE(e.Modificado());
  EXPECT_FALSE(e.Tiene_Flag(ELEM_SIN_FICHERO));
}

TEST_F(FicherosElemento, FailedSaveAsKeepsTheOldName) {
  SelectorArchivosGuion selector({Ruta("other.rte").c_str()});
  CajaMensajesGuion caja({RESP_OK});
  ElementoFichero e;
  e.nombre = Ruta("own.rte");
  e.TeModifique();
  // The write fails after the element has taken other.rte as its name, so the old name must be
  // restored on this path too.
  e.falla_grabar = true;
  e.texto_error = "No space";
  EXPECT_FALSE(Guarda_Elemento_Como(e));
  EXPECT_STREQ(Ruta("own.rte").c_str(), e.nombre.c_str());
  EXPECT_TRUE(e.Modificado());
  EXPECT_EQ(1u, caja.preguntas.size());
}

TEST_F(FicherosElemento, SaveAsWithoutAChooserSavesNothing) {
  // No scripted chooser exists in this test. The request for a name then fails like a cancelled
  // one and the writer is not reached, although the element has a usable name.
  ElementoFichero e;
  e.nombre = Ruta("own.rte");
  e.TeModifique();
  EXPECT_FALSE(Guarda_Elemento_Como(e));
  EXPECT_EQ(0, e.grabaciones);
  EXPECT_TRUE(e.Modificado());
}

TEST_F(FicherosElemento, SaveQuestionAnswers) {
  struct Caso {
    const char* legend;
    // Chooses the set of buttons: Yes/No/Cancel when true, OK/Cancel when false. Without the
    // Cancel option OK takes the part of Yes, and there is no way to decline and go on.
    bool con_cancelar;
    int respuesta;
    // Tells whether the caller may continue, not whether a save was made: "No" gives true with
    // nothing written.
    bool resultado;
    bool guardado;
  } casos[] = {
      {"Cancel", true, RESP_CANCELAR, false, false},
      {"No", true, RESP_NO, true, false},
      {"Yes", true, RESP_SI, true, true},
      {"OK without Cancel button", false, RESP_OK, true, true},
      {"Cancel without Cancel button", false, RESP_CANCELAR, false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    CajaMensajesGuion caja({c.respuesta});
    ElementoFichero e;
    e.nombre = Ruta("trip.rte");
    e.TeModifique();
    EXPECT_EQ(c.resultado, Pregunta_Guardar_Elemento(e, c.con_cancelar));
    EXPECT_EQ(c.guardado ? 1 : 0, e.grabaciones);
    // Answering "No" does not clear the flag, so the element would be asked about again.
    EXPECT_EQ(!c.guardado, e.Modificado());
    ASSERT_EQ(1u, caja.preguntas.size());
    // The file named as the user reads it on Linux.
    EXPECT_EQ(dir_.file("trip.rte") + " has been modified. Do you want to save the changes?",
              caja.preguntas[0].texto);
    EXPECT_EQ(Titulo(), caja.preguntas[0].titulo);
    EXPECT_EQ((c.con_cancelar ? MSG_SI_NO_CANCELAR : MSG_OK_CANCELAR) | MSG_ICONO_PREGUNTA,
              caja.preguntas[0].flags);
  }
}

TEST_F(FicherosElemento, SaveQuestionIsOnlyAskedWhenItMatters) {
  // No answers are scripted, because no box may appear in any of the three cases below.
  CajaMensajesGuion caja;
  ElementoFichero sin_cambios;
  EXPECT_TRUE(Pregunta_Guardar_Elemento(sin_cambios, true));
  EXPECT_EQ(0, sin_cambios.grabaciones);

  ElementoFichero silencioso;
  silencioso.nombre = Ruta("quiet.rte");
  silencioso.TeModifique();
  // Saves at once without the question, which works because the element has a file name and no
  // ELEM_SIN_FICHERO.
  silencioso.Pon_Flag(ELEM_GUARDA_SIN_PREGUNTAR);
  EXPECT_TRUE(Pregunta_Guardar_Elemento(silencioso, true));
  EXPECT_EQ("route\r\n", Contenido("quiet.rte"));

  silencioso.TeModifique();
  // texto_error is empty, so the failure shows only in the result and no box is used up.
  silencioso.falla_grabar = true;
  EXPECT_FALSE(Pregunta_Guardar_Elemento(silencioso, true));
  EXPECT_TRUE(caja.preguntas.empty());
}

TEST_F(FicherosElemento, SaveQuestionAnsweredYesButSaveFails) {
  // The second answer closes the error box that follows the failed save. The result is false even
  // though the user said Yes, so the caller must not discard the element.
  CajaMensajesGuion caja({RESP_SI, RESP_OK});
  ElementoFichero e;
  e.nombre = Ruta("a.rte");
  e.TeModifique();
  e.falla_grabar = true;
  e.texto_error = "Read-only medium";
  EXPECT_FALSE(Pregunta_Guardar_Elemento(e, true));
  ASSERT_EQ(2u, caja.preguntas.size());
  EXPECT_EQ("Read-only medium", caja.preguntas[1].texto);
}

// A never-saved element marked "save without asking" is asked about anyway.
TEST_F(FicherosElemento, SaveWithoutAskingNeedsAFile) {
  CajaMensajesGuion caja({RESP_NO});
  ElementoFichero e;
  // The two flags pull in opposite directions; the missing file wins and the question is asked.
  e.Pon_Flag(ELEM_GUARDA_SIN_PREGUNTAR | ELEM_SIN_FICHERO);
  e.TeModifique();
  EXPECT_TRUE(Pregunta_Guardar_Elemento(e, true));
  EXPECT_EQ(1u, caja.preguntas.size());
  EXPECT_EQ(0, e.grabaciones);
}

TEST_F(FicherosElemento, QuestionWhileAnotherMessageIsShownSavesWithoutAsking) {
  CajaMensajesGuion caja({RESP_NO});
  ElementoFichero primero, segundo;
  primero.nombre = Ruta("first.rte");
  segundo.nombre = Ruta("second.rte");
  primero.TeModifique();
  segundo.TeModifique();
  bool resultado_anidado = false;
  // Runs while the first question is on the screen. The nested call cannot show a second box, so
  // it saves the element and reports success instead of dropping the changes.
  caja.al_mostrar = [&] {
    resultado_anidado = Pregunta_Guardar_Elemento(segundo, true);
  };
  EXPECT_TRUE(Pregunta_Guardar_Elemento(primero, true));
  // Only the outer question was recorded, and its "No" applies to primero alone.
  EXPECT_EQ(1u, caja.preguntas.size());
  EXPECT_TRUE(resultado_anidado);
  EXPECT_EQ(0, primero.grabaciones);
  EXPECT_EQ("route\r\n", Contenido("second.rte"));
  EXPECT_FALSE(segundo.Modificado());
}

TEST_F(FicherosElemento, LoadReadsTheFileAsASlowTask) {
  kt_test::WriteFile(dir_.file("trip.rte"), "stored\r\n");
  ElementoFichero e;
  DString error;
  // The last argument asks for a worker thread; the one before it is the size in bytes.
  EXPECT_TRUE(Abre_Elemento_Lento(e, Ruta("trip.rte"), error, 100, true));
  EXPECT_EQ("stored\r\n", e.contenido);
  EXPECT_NE(std::this_thread::get_id(), e.hilo_lectura);
  EXPECT_EQ(Titulo(), vista.titulo);
  // Loading shows the bare file name, whereas saving shows the whole path.
  EXPECT_EQ("Loading trip.rte", vista.texto);

  ElementoFichero aqui;
  // With false the read takes place on the calling thread.
  EXPECT_TRUE(Abre_Elemento_Lento(aqui, Ruta("trip.rte"), error, -1, false));
  EXPECT_EQ(std::this_thread::get_id(), aqui.hilo_lectura);
}

TEST_F(FicherosElemento, HttpNameFailsWithTheErrorUntouched) {
  ElementoFichero e;
  // Filled beforehand to show that this failure reports no text of its own; the caller sees
  // whatever was there.
  DString error("earlier text");
  EXPECT_FALSE(Abre_Elemento_Lento(e, "http://example.org/trip.rte", error, -1, true));
  EXPECT_STREQ("earlier text", error.c_str());
  EXPECT_EQ(0, e.lecturas);

  // Opening shows a box even when the error text is empty, unlike a failed save, which then stays
  // silent.
  CajaMensajesGuion caja({RESP_OK});
  EXPECT_FALSE(Abre_Elemento(e, "http://example.org/trip.rte", -1, true));
  ASSERT_EQ(1u, caja.preguntas.size());
  EXPECT_EQ("", caja.preguntas[0].texto);
  EXPECT_EQ(MSG_OK | MSG_ICONO_ERROR, caja.preguntas[0].flags);
}

TEST_F(FicherosElemento, ExceptionWhileLoadingBecomesAnError) {
  struct Caso {
    const char* legend;
    int lanza;
    // Both paths need a case: an exception on a worker has to be caught there, since one that
    // escapes a std::thread ends the program.
    bool en_thread;
  } casos[] = {
      {"library exception, worker", 1, true},
      {"library exception, this thread", 1, false},
      {"any object, worker", 2, true},
      {"any object, this thread", 2, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    ElementoFichero e;
    e.lanza = c.lanza;
    DString error;
    EXPECT_FALSE(Abre_Elemento_Lento(e, Ruta("bad.rte"), error, -1, c.en_thread));
    // The message is the same for each kind of exception, so the original text "broken file" is
    // lost.
    EXPECT_EQ(std::string("Undefined Exception reading ") + Ruta("bad.rte").c_str(), error.c_str());
  }
}

TEST_F(FicherosElemento, RaisedErrorIsNotCaughtByTheLoad) {
  ElementoFichero e;
  // TErrorQOR is the exception that must pass through to the caller. The load runs on this thread,
  // so EXPECT_THROW can see it.
  e.lanza = 3;
  DString error;
  EXPECT_THROW(Abre_Elemento_Lento(e, Ruta("bad.rte"), error, -1, false), TErrorQOR);
}

TEST_F(FicherosElemento, FailedOpenShowsTheError) {
  CajaMensajesGuion caja({RESP_OK});
  ElementoFichero e;
  EXPECT_FALSE(Abre_Elemento(e, Ruta("missing.rte"), -1, true));
  ASSERT_EQ(1u, caja.preguntas.size());
  EXPECT_EQ("Cannot read the route", caja.preguntas[0].texto);
  EXPECT_EQ(Titulo(), caja.preguntas[0].titulo);
  EXPECT_EQ(MSG_OK | MSG_ICONO_ERROR, caja.preguntas[0].flags);
}

TEST_F(FicherosElemento, LoadTooBigForTheMemoryLimitAsksFirst) {
  kt_test::WriteFile(dir_.file("big.rte"), "big\r\n");
  const char* const pregunta =
      "The operation of loading big.rte can be very slou due to memory lack. Continue?";
  struct Caso {
    const char* legend;
    // The limit in megabytes of 1024 * 1024 bytes, where 0 means none. For 8 it is 8388608 bytes,
    // and a load of exactly that size already asks, while 8388607 does not.
    int megas;
    // -1 means that the size is unknown, and then no question is asked whatever the limit.
    int bytes;
    int respuesta;  // 0: no question
    bool leido;
  } casos[] = {
      {"no limit", 0, 2000000000, 0, true},
      {"size not given", 8, -1, 0, true},
      {"just below the limit", 8, 8388607, 0, true},
      {"at the limit, Yes", 8, 8388608, RESP_SI, true},
      {"at the limit, No", 8, 8388608, RESP_NO, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    MegasMapas megas(c.megas);
    CajaMensajesGuion caja(c.respuesta ? std::deque<int>{c.respuesta} : std::deque<int>{});
    ElementoFichero e;
    EXPECT_EQ(c.leido, Abre_Elemento(e, Ruta("big.rte"), c.bytes, true));
    // A "No" must stop the load before the reader is called, not merely discard what it read.
    EXPECT_EQ(c.leido ? 1 : 0, e.lecturas);
    ASSERT_EQ(c.respuesta ? 1u : 0u, caja.preguntas.size());
    if (c.respuesta) {
      EXPECT_EQ(pregunta, caja.preguntas[0].texto);
      EXPECT_EQ(Titulo(), caja.preguntas[0].titulo);
      EXPECT_EQ(MSG_SI_NO | MSG_ICONO_INFORMACION, caja.preguntas[0].flags);
    }
  }
}

TEST_F(FicherosElemento, MemoryQuestionWhileAnotherMessageIsShownLoads) {
  kt_test::WriteFile(dir_.file("big.rte"), "big\r\n");
  // A limit of 1048576 bytes, so the 5000000 given below would normally bring up the question.
  MegasMapas megas(1);
  CajaMensajesGuion caja({RESP_NO});
  ElementoFichero abierto, otro;
  abierto.TeModifique();
  bool cargado = false;
  // Called while the save question is open. The memory question cannot be shown then and counts as
  // accepted, so the file is loaded.
  caja.al_mostrar = [&] {
    cargado = Abre_Elemento(otro, Ruta("big.rte"), 5000000, true);
  };
  EXPECT_TRUE(Pregunta_Guardar_Elemento(abierto, true));
  EXPECT_TRUE(cargado);
  EXPECT_EQ(1u, caja.preguntas.size());
}

TEST_F(FicherosElemento, OpeningAsksANameInOpenMode) {
  kt_test::WriteFile(dir_.file("chosen.trk"), "track\r\n");
  // An arbitrary non-null address, used only to check that the pointer reaches the chooser
  // unchanged.
  auto* miniaturas = reinterpret_cast<TFileThumbPaint*>(0x1000);
  SelectorArchivosGuion selector({Ruta("chosen.trk").c_str(), ""});
  ElementoFichero track(TIPO_VUELO);
  EXPECT_TRUE(Abre_Elemento_Preguntando(track, miniaturas));
  EXPECT_EQ("track\r\n", track.contenido);
  EXPECT_FALSE(Abre_Elemento_Preguntando(track, nullptr));
  // Still one: the cancelled second request did not read again.
  EXPECT_EQ(1, track.lecturas);
  ASSERT_EQ(2u, selector.peticiones.size());
  EXPECT_EQ(ARCHIVO_VUELOS, selector.peticiones[0].tipo);
  EXPECT_EQ(MODO_ABRIR, selector.peticiones[0].modo);
  EXPECT_EQ("Open track", selector.peticiones[0].titulo);
  EXPECT_EQ(miniaturas, selector.peticiones[0].miniaturas);
  EXPECT_EQ(nullptr, selector.peticiones[1].miniaturas);
}

}  // namespace
