/*
 * Exercises the document as the owner of waypoint files, routes and tracks: adding and finding
 * elements, extents, sending to the device, global fields, menus, conversions and hit tests. Each
 * test works on a fresh document from the fixture, filled by small helpers that return the pointer
 * now held by the list, so results can be compared by identity. Questions and device traffic leave
 * the document through process-wide hooks; two fakes install themselves there on construction,
 * answer from queues and record what they were given. A test therefore creates the fakes before
 * the call that needs them and loads the answers in the order the questions will come.
 */
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "../data/tracks/VolGPSPrueba.hpp"
#include "DatumsTest.hpp"
#include "DialogosGuion.hpp"
#include "IdiomaMotor.hpp"
#include "TestSupport.hpp"
#include "base/Mensaje.hpp"
#include "data/elements/FabricaElementos.hpp"
#include "base/ValCampo.hpp"
#include "services/Config.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "services/DialogosMotor.hpp"
#include "gps/DispositivoDocumento.hpp"
#include "gps/EventoGPShWin.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/RectCoord.hpp"
#include "maps/raster/IndiceMapas.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "platform/Dispositivo.hpp"
#include "platform/Paths.hpp"
#include "platform/Window.hpp"

namespace {

namespace fs = std::filesystem;

// The engine's input and message dialogs: scripted answers, recorded texts.
class DialogosDocumento : public TDialogosMotor {
public:
  // Installs itself as the engine's dialogs for as long as it lives; the destructor leaves none.
  // Two at once would not nest: the end of either clears the hook for both.
  DialogosDocumento() { Set_Dialogos_Motor(this); }
  ~DialogosDocumento() override { Set_Dialogos_Motor(nullptr); }
  void Ejecuta_Dlg_Satelites(void*, void**) override {}
  int Ejecuta_Dlg_Modo_Log(TVolGPS*, DString&) override { return 0; }
  int Ejecuta_Dlg_MessageBox(const char* texto, const char*, unsigned flags) override {
    mensajes.push_back(texto);
    banderas.push_back(flags);
    // An unscripted question is still recorded, then answered with Cancel, so a test sees it in
    // `mensajes` and not as a hang.
    if (botones.empty()) return kIDCANCEL;
    const int b = botones.front();
    botones.pop_front();
    return b;
  }
  // `texto` works both ways: on entry it holds the proposal, which is recorded, and on success it
  // is overwritten with the next scripted answer. A cancel leaves it as it came.
  bool Execute_Dialog_Input(const char* pregunta, const char*, DString& texto) override {
    preguntas.push_back(pregunta);
    propuestas.push_back(texto.c_str());
    if (respuestas.empty()) return false;  // cancelled
    texto = respuestas.front().c_str();
    respuestas.pop_front();
    return true;
  }
  std::deque<std::string> respuestas;
  std::deque<int> botones;
  std::vector<std::string> mensajes, preguntas, propuestas;
  std::vector<unsigned> banderas;
};

// The device layer: records what was sent.
class DispositivoFalso : public TDispositivoDocumento {
public:
  DispositivoFalso() { Set_Dispositivo_Documento(this); }
  ~DispositivoFalso() override { Set_Dispositivo_Documento(nullptr); }
  bool Pide_Numero_Ruta() override { return pide_numero; }
  // Keeps the number the route carries at the moment of sending, which is how the tests see that
  // the typed answer was stored in the route first.
  void Enviar_Ruta(TRuta& r, void**) override { rutas.push_back(r.numero_ruta); }
  // Adds up over calls, as the waypoint count does, so a test that sends twice must compare with
  // the running total.
  void Envia_Vuelos(TVecVuelos& v, void**) override { vuelos += v.vuelos.Numero(); }
  void Enviar_Balizas(TBalizas& b, void**) override { balizas += b.Numero(); }
  bool Activa_TiempoReal(void**) override { return true; }
  void Lineas_NMEA(DString& erronea, DString& recibida) override {
    erronea = "$GPGGA,bad*00";
    recibida = "$GPRMC,good";
  }
  bool pide_numero = true;
  std::vector<int> rutas;
  int vuelos = 0;
  int balizas = 0;
};

class Documento : public kt_test::ConDatums {
protected:
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
  void TearDown() override {
    // The device root, like the settings below, is shared by the whole process. Without this line
    // a later test would read battery and memory from a temporary folder that is already gone.
    kt_platform::Pon_Raiz_Dispositivo("/");
    config_global.Multiples_WaypointFiles = false;
    config_global.Centrar_Tracks = true;
    config_global.Centrar_Waypoints = true;
    ConDatums::TearDown();
  }
  TDatos_Kartovel_Quivet doc{nullptr};
};

// The waypoint belongs to the caller until a list takes it; the third value is the altitude.
TBaliza* Punto(double lon, double lat) {
  auto* b = new TBaliza;
  b->pos = TPuntoCoord(lon, lat, 100.0f);
  return b;
}

// Adds a new waypoint at (lon, lat) [degrees] to the list; returns it.
TBaliza* Anyade_Punto(TBalizas& lista, double lon, double lat) {
  TBaliza* b = Punto(lon, lat);
  // The list keeps this very object and not a copy, which is why the tests may go on to name or
  // move the waypoint through the returned pointer.
  lista.Anyade(*b, -1, false);
  return b;
}

// A track of n points one second and about 111 m apart going north.
TVolGPS* Track_Prueba(int n) {
  auto* t = new TVolGPS(nullptr);
  // A step of 0.001 degrees of latitude is about 111 m, so three points span some 222 m, at times
  // 1000, 1001 and 1002 s.
  for (int i = 0; i < n; i++) t->Anyade_Punto(kt_test::Punto_Vol(2.0, 41.0 + 0.001 * i, 100.0f, 1000.0 + i), -1, false);
  return t;
}

TEST_F(Documento, TheFactoryMakesTheElementsOfTheDataTree) {
  struct {
    TTipoObjetoGPS tipo;
    bool hace;
  } casos[] = {{TIPO_VUELO, true},      {TIPO_RUTA, true},      {TIPO_BALIZA, true},
               {TIPO_BALIZAS, true},    {TIPO_POLILINEA, true}, {TIPO_BALIZA_LISTA2, false},
               {TIPO_BALIZAS2, false},  {TIPO_MAPA, false},     {TIPO_RELIEVE, true}};
  for (auto& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.tipo));
    // The second argument becomes the parent only. The element is not put in the parent's list, so
    // the test still owns it and deletes it below; deleting the null of a refused kind does
    // nothing.
    TElementoGPS* e = CreaElementoGPS(c.tipo, &doc.vuelos);  // through the registered factory
    EXPECT_EQ(c.hace, e != nullptr);
    if (e) {
      EXPECT_EQ(c.tipo, e->tipo);
      EXPECT_EQ(&doc.vuelos, e->padre);
      EXPECT_EQ(0, doc.vuelos.vuelos.Numero());  // not added
    }
    delete e;
  }
}

TEST_F(Documento, TheUserWaypointFileIsMadeOnceAndANamedFileReplacesIt) {
  EXPECT_TRUE(doc.DatosVacio());
  TBalizas* user = doc.BalizasUserN();
  ASSERT_NE(nullptr, user);
  EXPECT_EQ(user, doc.BalizasUserN());
  EXPECT_EQ(1, doc.balizas.ficheros.Numero());
  // The file made on demand does not count as data while it holds no waypoint, so merely asking
  // for it leaves the document empty.
  EXPECT_TRUE(doc.DatosVacio());

  auto* nombrado = new TBalizas(nullptr);
  nombrado->nombre = TStringNomFitx("c:\\w\\mine.wpt");
  Anyade_Punto(*nombrado, 2.0, 41.0);
  EXPECT_TRUE(doc.Anyade_Objeto(nombrado));
  // Still one file: the named one took the place of the empty user file, so `user` must not be
  // used from here on.
  ASSERT_EQ(1, doc.balizas.ficheros.Numero());
  EXPECT_EQ(nombrado, &doc.balizas.ficheros[0]);
  EXPECT_EQ(&doc.balizas, nombrado->padre);
  EXPECT_EQ(nombrado, doc.BalizasUserN());
  EXPECT_FALSE(doc.DatosVacio());

  // An unnamed file gets a name of its own; a second file is kept beside.
  auto* otro = new TBalizas(nullptr);
  EXPECT_TRUE(doc.Anyade_Objeto(otro));
  EXPECT_EQ(2, doc.balizas.ficheros.Numero());
  EXPECT_FALSE(otro->nombre.IsEmpty());
  TBaliza* suelto = Punto(1, 1);
  EXPECT_FALSE(doc.Anyade_Objeto(suelto));  // a single waypoint is not a document element
  // A refused object stays with the caller.
  delete suelto;
}

TEST_F(Documento, WaypointFilesAreNotOpenedTwice) {
  config_global.Multiples_WaypointFiles = true;
  auto* a = new TBalizas(nullptr);
  a->nombre = TStringNomFitx("c:\\w\\a.wpt");
  Anyade_Punto(*a, 2.0, 41.0);
  EXPECT_TRUE(doc.Anyade_Archivo_Balizas(a));
  auto* a2 = new TBalizas(nullptr);
  // The same path as `a` in other letter case: the comparison has to ignore case, as file names on
  // Windows do. The refused file is freed by the test.
  a2->nombre = TStringNomFitx("C:\\W\\A.WPT");
  EXPECT_FALSE(doc.Anyade_Archivo_Balizas(a2));
  delete a2;
  EXPECT_EQ(1, doc.balizas.ficheros.Numero());
  // With a single file allowed, the open one goes first.
  config_global.Multiples_WaypointFiles = false;
  auto* b = new TBalizas(nullptr);
  b->nombre = TStringNomFitx("c:\\w\\b.wpt");
  EXPECT_TRUE(doc.Anyade_Archivo_Balizas(b));
  ASSERT_EQ(1, doc.balizas.ficheros.Numero());
  EXPECT_EQ(b, &doc.balizas.ficheros[0]);
}

TEST_F(Documento, FindingByIdentity) {
  TBalizas* user = doc.BalizasUserN();
  TBaliza* w = Anyade_Punto(*user, 2.0, 41.0);
  auto* r = new TRuta(nullptr);
  // A route's points are waypoints too, so Busca_Waypoint has to look through the routes as well
  // as the waypoint files.
  TBaliza* rp = Anyade_Punto(*r, 2.1, 41.1);
  ASSERT_TRUE(doc.Anyade_Objeto(r));
  TVolGPS* t = Track_Prueba(3);
  ASSERT_TRUE(doc.Anyade_Objeto(t));

  EXPECT_EQ(user, doc.Busca_Balizas(user));
  EXPECT_EQ(w, doc.Busca_Waypoint(w));
  EXPECT_EQ(rp, doc.Busca_Waypoint(rp));
  EXPECT_EQ(r, doc.Busca_Ruta(r));
  EXPECT_EQ(t, doc.Busca_Vuelo(t));
  // The pointers are valid elements of the document but of the other kind: each look-up searches
  // its own list and answers null.
  EXPECT_EQ(nullptr, doc.Busca_Ruta(t));
  EXPECT_EQ(nullptr, doc.Busca_Vuelo(r));
  // A route point lies in no waypoint file; the answer is then the user's file and not null.
  EXPECT_EQ(user, doc.Busca_ArchivoBalizasDe(rp));
  // The containers themselves pass the check as well, not just the elements inside them.
  for (TElementoGPS* e : std::vector<TElementoGPS*>{user, w, r, rp, t, &doc.vuelos, &doc.rutas, &doc.balizas}) {
    EXPECT_TRUE(doc.Verifica_Objeto(e));
  }
  // Never added to the document, so it must fail although it is a well-formed waypoint.
  TBaliza suelta;
  EXPECT_FALSE(doc.Verifica_Objeto(&suelta));
  EXPECT_FALSE(doc.Verifica_Objeto(nullptr));
  // An entry of the map index the document owns.
  ASSERT_NE(doc.indice_mapas, nullptr);
  auto* entrada = new TChartIndex();
  doc.indice_mapas->mapas.Inserta_En_VectorP(entrada, -1);
  EXPECT_TRUE(doc.Verifica_Objeto(entrada));
}

TEST_F(Documento, ExtentsTakeASecondPassAndGrowAPoint) {
  // With the setting off the first pass finds nothing to count; the second ignores the setting and
  // takes the track.
  config_global.Centrar_Tracks = false;
  ASSERT_TRUE(doc.Anyade_Objeto(Track_Prueba(3)));
  TRectCoord r;
  EXPECT_TRUE(doc.Incre_Extremos(r, true));
  EXPECT_GT(r.Alto(), 100.0);  // three points 111 m apart
  EXPECT_LT(r.Alto(), 1000.0);

  // A track of one point has a point extent, which the fleet control
  // (asked after the tracks) grows by 500 m, so the document's own 5000 m
  // for a point no longer applies.
  TDatos_Kartovel_Quivet solo_un_punto(nullptr);
  solo_un_punto.Anyade_Objeto(Track_Prueba(1));
  TRectCoord p;
  // The flag is false, so the tracks setting, still off from above, plays no part here.
  EXPECT_TRUE(solo_un_punto.Incre_Extremos(p, false));
  // [m]: 500 m on each side, as degrees of a 6 300 km sphere for a
  // geographic rectangle (2 % off the ellipsoid's length north-south, and
  // east-west shrunk by the cosine of 41 degrees).
  EXPECT_NEAR(1000.0, p.Alto(), 20.0);
  // A degree of longitude shrinks with the cosine of the latitude: cos 41 degrees is 0.7547, so
  // the 1000 m come out as about 755 m.
  EXPECT_NEAR(1000.0 * 0.7547, p.Ancho(), 20.0);

  TDatos_Kartovel_Quivet vacio(nullptr);
  TRectCoord nada;
  EXPECT_FALSE(vacio.Incre_Extremos(nada, true));
}

TEST_F(Documento, RouteNumbersOutsideOneToTwentyAreRefused) {
  DialogosDocumento dlg;
  DispositivoFalso gps;
  TRuta r(nullptr);
  // One past the highest number accepted, so this checks the upper edge of the range; "0" below
  // checks the lower one.
  dlg.respuestas = {"21"};
  doc.Envia_Ruta_GPS(r);
  EXPECT_TRUE(gps.rutas.empty());
  ASSERT_EQ(1u, dlg.mensajes.size());
  EXPECT_EQ(Idioma_Rutas[31], dlg.mensajes[0]);
  EXPECT_EQ(16u, dlg.banderas[0]);
  ASSERT_EQ(1u, dlg.preguntas.size());
  // The question text loses the '&' that marks a shortcut key in menu texts.
  EXPECT_EQ(std::string::npos, dlg.preguntas[0].find('&'));
  EXPECT_EQ("", dlg.propuestas[0]);  // no number yet: nothing proposed

  // "7x" shows that the whole text must be a number, not just its start: a parser that stops at
  // the first letter would send route 7.
  for (const char* mala : {"0", "abc", "7x", ""}) {
    SCOPED_TRACE(mala);
    dlg.respuestas = {mala};
    doc.Envia_Ruta_GPS(r);
    EXPECT_TRUE(gps.rutas.empty());
  }
  dlg.respuestas = {"7"};
  doc.Envia_Ruta_GPS(r);
  EXPECT_EQ(std::vector<int>{7}, gps.rutas);
  // The answer queue is empty by now, so the fake cancels. The proposal is "7" because the last
  // accepted number stayed in the route.
  doc.Envia_Ruta_GPS(r);  // cancelled: nothing sent
  EXPECT_EQ("7", dlg.propuestas.back());
  EXPECT_EQ(1u, gps.rutas.size());
  // The queue is still empty: had the document asked for a number, the fake would have cancelled
  // and no second route would have gone out.
  gps.pide_numero = false;
  doc.Envia_Ruta_GPS(r);
  EXPECT_EQ(2u, gps.rutas.size());
}

TEST_F(Documento, SendingWaypointsAndTracks) {
  DialogosDocumento dlg;
  DispositivoFalso gps;
  doc.Enviar_Balizas();
  // With no waypoint the user gets a message and the device gets no call that adds anything.
  EXPECT_EQ(0, gps.balizas);
  ASSERT_EQ(1u, dlg.mensajes.size());
  EXPECT_EQ(Idioma_Balizas[1], dlg.mensajes[0]);
  Anyade_Punto(*doc.BalizasUserN(), 2, 41);
  doc.Enviar_Balizas();
  EXPECT_EQ(1, gps.balizas);

  doc.Enviar_Tracks();  // no track: nothing
  EXPECT_EQ(0, gps.vuelos);
  doc.Anyade_Objeto(Track_Prueba(2));
  doc.Anyade_Objeto(Track_Prueba(2));
  // Two tracks raise a question before sending. No sends neither, Yes sends both in one go.
  dlg.botones = {kIDNO};
  doc.Enviar_Tracks();
  EXPECT_EQ(0, gps.vuelos);
  EXPECT_EQ(Idioma_Comm[46], dlg.mensajes.back());
  dlg.botones = {kIDYES};
  doc.Enviar_Tracks();
  EXPECT_EQ(2, gps.vuelos);
}

void Escribe(const fs::path& f, const std::string& texto) {
  // Makes the folders on the way, so a test can lay out a device tree file by file.
  fs::create_directories(f.parent_path());
  kt_test::WriteFile(f.string(), texto);
}

TEST_F(Documento, MemoryAndBatteryFields) {
  kt_test::TempDir raiz;
  const fs::path r(raiz.path());
  // MemFree and MemAvailable differ on purpose: the field has to answer 123456, the available
  // memory, and not 100.
  Escribe(r / "proc/meminfo", "MemTotal:  8000000 kB\nMemFree:  100 kB\nMemAvailable:  123456 kB\n");
  Escribe(r / "sys/class/power_supply/BAT0/type", "Battery\n");
  Escribe(r / "sys/class/power_supply/BAT0/capacity", "57\n");
  Escribe(r / "sys/class/power_supply/BAT0/status", "Charging\n");
  Escribe(r / "sys/class/power_supply/AC/type", "Mains\n");
  Escribe(r / "sys/class/power_supply/AC/online", "1\n");
  kt_platform::Pon_Raiz_Dispositivo(r.string());
  TValCampo v;
  EXPECT_TRUE(doc.Retorna_Val_Campo_Global(80, v, true, true));
  EXPECT_DOUBLE_EQ(123456.0, v.numero);
  EXPECT_STREQ("123456 Kb", v.texto.c_str());
  EXPECT_TRUE(doc.Retorna_Val_Campo_Global(98, v, true, true));
  // The sign carries the power source: minus for running on mains, plus for running on the
  // battery, with the charge as the size.
  EXPECT_DOUBLE_EQ(-57.0, v.numero);
  EXPECT_STREQ("AC 57%", v.texto.c_str());
  // The battery's status still says "Charging"; changing this file alone turns -57 into 57, so the
  // source is read from the mains supply.
  Escribe(r / "sys/class/power_supply/AC/online", "0\n");
  EXPECT_TRUE(doc.Retorna_Val_Campo_Global(98, v, true, true));
  EXPECT_DOUBLE_EQ(57.0, v.numero);
  EXPECT_STREQ("57%", v.texto.c_str());
  // No power status at all: 0 and no text.
  kt_test::TempDir vacia;
  kt_platform::Pon_Raiz_Dispositivo(vacia.path());
  // The field still answers true: an unknown state shows as an empty text, not as a failure.
  EXPECT_TRUE(doc.Retorna_Val_Campo_Global(98, v, true, true));
  EXPECT_DOUBLE_EQ(0.0, v.numero);
  EXPECT_TRUE(v.texto.IsEmpty());

  DispositivoFalso gps;
  // These two fields come from the device layer, so the fake must be in place before they are
  // asked for.
  EXPECT_TRUE(doc.Retorna_Val_Campo_Global(603, v, true, true));
  EXPECT_STREQ("$GPGGA,bad*00", v.texto.c_str());
  EXPECT_TRUE(doc.Retorna_Val_Campo_Global(604, v, true, true));
  EXPECT_STREQ("$GPRMC,good", v.texto.c_str());
}

TEST_F(Documento, ACancelledSaveQuestionOpensNoWaypointFile) {
  config_global.Multiples_WaypointFiles = false;
  TBalizas* user = doc.BalizasUserN();
  Anyade_Punto(*user, 2, 41);
  // A changed file is what brings up the question: only one file may be open, so opening another
  // would drop this one.
  user->TeModifique();
  kt_test::CajaMensajesGuion caja({RESP_CANCELAR});
  kt_test::SelectorArchivosGuion selector;  // fails the test when asked
  doc.Click_Command_Waypoints_Abrir();
  EXPECT_EQ(1u, caja.preguntas.size());
  EXPECT_TRUE(selector.peticiones.empty());
  // The cancel keeps the open file with its waypoint; nothing was closed ahead of the answer.
  EXPECT_EQ(1, user->Numero());
}

TEST_F(Documento, InitMakesTheWindowSinkOfTheDocument) {
  kt_platform::VentanaHeadless v(10, 10);
  doc.Init(&v, nullptr);
  ASSERT_NE(nullptr, doc.evento);
  EXPECT_EQ(&v, doc.hWnd);
  // The sink posts to the window it was given: it answers 1 for a message sent, and the window's
  // queue then holds exactly that one.
  EXPECT_EQ(1, doc.evento->Envia_Si_No_Pendiente(WM_POSTIEMPOREAL, 4, 0));
  EXPECT_EQ(1, v.MensajesEnCola());
  delete doc.evento;  // the document never frees it
  EXPECT_EQ(0, doc.modo_edicion);
}

}  // namespace

namespace {

TEST_F(Documento, ARouteBecomesATrackNamedAfterIt) {
  TRuta r(nullptr);
  r.nombre = TStringNomFitx("c:\\rutas\\x.rte");
  r.color = 0x00AB12;
  // Named after insertion, through the pointer to the waypoint the route now holds.
  Anyade_Punto(r, 2.0, 41.0)->nombre = TStringNomFitx("Start");
  Anyade_Punto(r, 2.0, 41.01)->nombre = TStringNomFitx("End");  // about 1110 m north
  // The first leg bends through three points of its own.
  auto* tramo = new TPolilineaCoords(nullptr);
  for (double lat : {41.0, 41.002, 41.004, 41.006, 41.01}) tramo->puntos.Inserta(new TPuntoCoord(2.001, lat), -1);
  tramo->Calcula_Longitud();
  // Leg 0 is the one from point 0 to point 1, here the route's only leg.
  r.Pon_Polilinea_Tramo(tramo, 0);
  TVolGPS t(nullptr);
  doc.Convierte_Ruta_a_Track(r, t, false);
  // Start, the leg's points between its ends, End.
  ASSERT_EQ(2 + r.Polilinea_Tramo(0)->Numero_Puntos() - 2, t.puntos.Numero());
  const int fin = t.puntos.Numero() - 1;
  EXPECT_STREQ("x.trk", t.nombre.c_str());
  // Shifting 0x00AB12 right by 8 bits gives 0x00AB; the lowest byte is left out of the comparison.
  EXPECT_EQ(0x00ABu, t.color >> 8);
  ASSERT_NE(nullptr, t.puntos[0].tramo);
  EXPECT_STREQ("Start", t.puntos[0].tramo->nombre.c_str());
  ASSERT_NE(nullptr, t.puntos[fin].tramo);
  EXPECT_STREQ("End", t.puntos[fin].tramo->nombre.c_str());
  // The leg starts 84 m east of Start, so the route put Start's copy in
  // front of it: the track goes east, north along the leg, and back west.
  EXPECT_EQ(nullptr, t.puntos[1].tramo);
  EXPECT_DOUBLE_EQ(2.001, t.puntos[1].coord.x);
  EXPECT_NEAR(41.002, t.puntos[2].coord.y, 1e-9);
  // 10 m/s along the track: 84 m + 666 m + 452 m (Pythagoras on the
  // local metres of a degree at 41 degrees north).
  const double segundos = (t.puntos[fin].tiempo - t.puntos[0].tiempo).segundos;
  // 1202 m at 10 m/s make 120.2 s. The last stretch runs straight from the leg's point at 41.006
  // to End: 444 m north and 84 m west, or 452 m. The leg's own last point at 41.01 is dropped in
  // favour of End.
  EXPECT_NEAR(120.2, segundos, 2.0);

  // A named track keeps its name; its old points go.
  TVolGPS con_nombre(nullptr);
  con_nombre.nombre = TStringNomFitx("c:\\t\\mine.trk");
  con_nombre.Anyade_Punto(kt_test::Punto_Vol(3.0, 40.0, 0.0f, 5.0), -1, false);
  doc.Convierte_Ruta_a_Track(r, con_nombre, true);
  EXPECT_STREQ("c:\\t\\mine.trk", con_nombre.nombre.c_str());
  // The same count as the unnamed track, so the point it held before the call is not among them.
  EXPECT_EQ(t.puntos.Numero(), con_nombre.puntos.Numero());
}

}  // namespace

#include "../data/elements/ComandasFalsas.hpp"

namespace {

std::vector<int> Ids(const kt_test::ComandasFalsas& c) {
  std::vector<int> v;
  // Keeps the order of the entries, so the comparisons below check the order of the menu and not
  // just its contents.
  for (const auto& e : c.Entradas()) v.push_back(e.id);
  return v;
}

TEST_F(Documento, TheVectorEditPopup) {
  struct {
    bool editando;
    int tipo;  // kind of the current polyline; -1 none
    std::vector<int> ids;
  } casos[] = {
      {false, -1, {1602, 1603, 1604, 1605, 1606, 1637, 1638, 1639}},
      {true, -1, {151, 1607, 1609, 1611, 1612}},
      {true, 4, {151, 1607, 1609, 1611, 1612}},
      {true, 2, {151, 1607, 1609, 1611}},
      {true, 9, {151, 1607, 1611}},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.editando << " " << c.tipo);
    // A new list for each case, since the document adds to what it is given.
    kt_test::ComandasFalsas lista;
    doc.SetMenuPopupEditMapaVectorial(lista, c.editando, c.tipo);
    EXPECT_EQ(c.ids, Ids(lista));
    if (c.tipo == 9) {
      EXPECT_EQ("!!!!", lista.Entradas()[1].texto);  // 1609 has no name of its own
    }
  }
  kt_test::ComandasFalsas track;
  // A track under edit gets the same entries as a vector map being edited with no current
  // polyline.
  doc.SetMenuPopupEditTrack(track, true);
  EXPECT_EQ((std::vector<int>{151, 1607, 1609, 1611, 1612}), Ids(track));
}

TEST_F(Documento, ATrackBecomesAModifiedRoute) {
  TVolGPS* t = Track_Prueba(20);
  doc.Anyade_Objeto(t);
  TRuta* r = doc.Convierte_Track_a_Ruta(*t, 5, 0.0);
  ASSERT_NE(nullptr, r);
  // The new route is already in the document, which owns it: the test neither adds nor deletes it.
  EXPECT_EQ(r, doc.Busca_Ruta(r));
  EXPECT_GE(r->Numero_Balizas(), 2);  // "Start" and "End" at least
  // `flags` is loaded once and masked, so other flags the route may carry do not matter.
  EXPECT_NE(0u, r->flags.load() & ELEM_MODIFICADO);
}

TEST_F(Documento, PlatformMessageBoxesGoToTheBaseBox) {
  DialogosDocumento dlg;
  kt_test::CajaMensajesGuion caja({RESP_SI});
  // The platform flag chooses the box and is taken off on the way: the base box sees just the 4.
  // Without that flag the same call goes to the engine's dialogs, as the second half checks.
  EXPECT_EQ(RESP_SI, doc.MessageBoxGPS("t", "c", kMB_Plataforma | 4));
  ASSERT_EQ(1u, caja.preguntas.size());
  EXPECT_EQ(4u, caja.preguntas[0].flags);
  EXPECT_TRUE(dlg.mensajes.empty());
  dlg.botones = {kIDNO};
  EXPECT_EQ(kIDNO, doc.MessageBoxGPS("t", "c", 4));
  EXPECT_EQ(1u, dlg.mensajes.size());
}

}  // namespace

namespace {

// Counts the waypoints by reading one file alone, so the expected sum follows the sample files and
// is not written down as a number.
int Puntos_Fichero(const std::string& nombre) {
  TBalizas b(nullptr);
  DString error;
  EXPECT_TRUE(b.Lee(TStringNomFitx(kt_platform::FromSystemPath(kt_test::DataPath("ozi/" + nombre)).c_str()),
                    error, nullptr))
      << error.c_str();
  return b.Numero();
}

TEST_F(Documento, PointsOfInterestGatherEveryFileOfThePoisFolder) {
  kt_test::TempDir prog;
  const DString exe = TStringNomFitx::Ret_Path_Exe();
  // The setter takes a full program path and the getter gives back its folder, so a file name must
  // follow the folder here and again when the old path is restored.
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(prog.path()) + "\\pathmira").c_str());
  doc.Abre_BalizasPoi();  // no folder: nothing
  EXPECT_EQ(nullptr, doc.pois);
  // The empty subfolder is there to check that the search copes with a folder among the files.
  fs::create_directories(prog.file("POIS/sub"));
  fs::copy_file(kt_test::DataPath("ozi/blue_hills_gpsbabel.wpt"), prog.file("POIS/a.wpt"));
  fs::copy_file(kt_test::DataPath("ozi/wpts_gpsbabel.wpt"), prog.file("POIS/b.wpt"));
  // A file that cannot be read must not stop the others: the sum below counts just the two good
  // ones.
  kt_test::WriteFile(prog.file("POIS/broken.wpt"), "not a waypoint file\r\n");
  doc.Abre_BalizasPoi();
  // Put back before the first ASSERT: a failing one leaves the test at once, and the process would
  // keep the temporary path.
  TStringNomFitx::Set_Path_Exe((exe + "\\x").c_str());
  ASSERT_NE(nullptr, doc.pois);
  EXPECT_EQ(Puntos_Fichero("blue_hills_gpsbabel.wpt") + Puntos_Fichero("wpts_gpsbabel.wpt"), doc.pois->Numero());
  // The gathered set takes the name of the first file, a.wpt, although it also holds the points of
  // b.wpt.
  EXPECT_STREQ("a.wpt", doc.pois->nombre.nom_fitx_ext());
  EXPECT_NE(0u, doc.pois->flags.load() & ELEM_MODIFICADO);
}

TEST_F(Documento, ACancelledRouteChooserOpensNothing) {
  // The single empty answer stands for a cancelled file chooser. The request is still recorded, so
  // its kind and title can be checked.
  kt_test::SelectorArchivosGuion selector({""});
  doc.Click_Command_Rutas_Abrir();
  ASSERT_EQ(1u, selector.peticiones.size());
  EXPECT_EQ(ARCHIVO_RUTAS, selector.peticiones[0].tipo);
  EXPECT_EQ(Idioma_Menu[18], selector.peticiones[0].titulo);
  EXPECT_EQ(0, doc.rutas.rutas.Numero());
}

}  // namespace

#include "LienzoMapa.hpp"

namespace {

TEST_F(Documento, ATapHitsTheNearestWaypointWithinTheTolerance) {
  kt_test::LienzoMapa lienzo(400, 400, 1.0);  // 1 pixel per metre
  TBalizas* user = doc.BalizasUserN();
  user->Pon_Flag(ELEM_VISIBLE);
  TBaliza* a = Anyade_Punto(*user, 0, 0);
  // Overwrites the filler (0, 0) with the place that the canvas shows at that pixel.
  a->pos = lienzo.Posicion(100, 100);
  auto* r = new TRuta(nullptr);
  r->Pon_Flag(ELEM_VISIBLE);
  TBaliza* rp = Anyade_Punto(*r, 0, 0);
  rp->pos = lienzo.Posicion(300, 300);
  TBaliza* junto = Anyade_Punto(*user, 0, 0);  // under the route point too
  junto->pos = lienzo.Posicion(301, 300);
  doc.Anyade_Objeto(r);

  // The distances are sums over both axes, not straight lines: (104, 103) lies 4 + 3 = 7 from
  // (100, 100), not 5. The third case has no hit at 14, yet the distance to the nearest waypoint
  // is still reported.
  struct {
    int x, y;
    TBaliza* esperado;
    double distancia;  // [pixels]; the pixel round trip truncates by up to 1 on each axis
  } casos[] = {
      {104, 103, a, 7.0},
      {106, 100, a, 6.0},
      {114, 100, nullptr, 14.0},
      {302, 300, rp, 2.0},  // routes come first, even when a waypoint is nearer
  };
  for (auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    double d = 0;
    EXPECT_EQ(c.esperado, doc.Localiza_Baliza(TPointIG(c.x, c.y), lienzo.Posicion(c.x, c.y), d, lienzo.dc));
    EXPECT_NEAR(c.distancia, d, 2.0);
  }
  // With the route out of the way the same tap falls through to the waypoint at (301, 300), which
  // the route point had hidden.
  r->Quita_Flag(ELEM_VISIBLE);  // a hidden route is not hit
  double d = 0;
  EXPECT_EQ(junto, doc.Localiza_Baliza(TPointIG(302, 300), lienzo.Posicion(302, 300), d, lienzo.dc));
}

}  // namespace

namespace {

// An element of a chosen protection level.
class Protegido : public TElementoGPS {
public:
  explicit Protegido(int nivel) : TElementoGPS(TIPO_VUELO, nullptr), nivel_(nivel) {
    nombre = TStringNomFitx("c:\\t\\old.igc");
  }
  int Nivel_Proteccion() override { return nivel_; }

private:
  int nivel_;
};

// Level 0 is never asked about, level 1 just when strict, and level 2 even when not strict. In
// these cases it is No that refuses: a Cancel at level 2 still leaves the track editable.
TEST_F(Documento, EditingAProtectedTrackIsAsked) {
  DialogosDocumento dlg;
  struct {
    int nivel;
    bool estricto;
    std::deque<int> botones;  // empty: no question expected
    bool editable;
  } casos[] = {
      {0, true, {}, true},        {1, false, {}, true},      {1, true, {kIDNO}, false},
      {1, true, {kIDYES}, true},  {2, false, {kIDNO}, false}, {2, false, {kIDCANCEL}, true},
  };
  for (auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.nivel << " " << c.estricto);
    // Cleared for each case, so the number of messages is the number of questions in this case
    // alone.
    dlg.mensajes.clear();
    dlg.botones = c.botones;
    Protegido e(c.nivel);
    EXPECT_EQ(c.editable, doc.Pregunta_Track_Editable(e, c.estricto));
    // The table's queue was copied into the dialogs and is not used up by the answers, so its size
    // still tells how many questions were expected.
    EXPECT_EQ(c.botones.size(), dlg.mensajes.size());
    if (!dlg.mensajes.empty()) {
      EXPECT_EQ(0u, dlg.mensajes[0].find("c:\\t\\old.igc"));
      EXPECT_NE(std::string::npos, dlg.mensajes[0].find(Idioma_Vuelos[124]));
      EXPECT_EQ(static_cast<unsigned>(kMB_YESNO), dlg.banderas[0]);
    }
  }
}

}  // namespace

namespace {

// Every distance answers in view pixels, whatever the scale.
TEST_F(Documento, ATapFindsARoutePointOrItsNearestLeg) {
  for (const double escala : {1.0, 4.0}) {  // [pixels per metre]
    SCOPED_TRACE(escala);
    // A new document for each scale, so the route indexes start again at 0: the straight route is
    // 0 and the guided one is 1.
    TDatos_Kartovel_Quivet documento(nullptr);
    kt_test::LienzoMapa lienzo(400, 400, escala);
    auto* recta = new TRuta(nullptr);
    recta->Pon_Flag(ELEM_VISIBLE);
    Anyade_Punto(*recta, 0, 0)->pos = lienzo.Posicion(100, 100);
    Anyade_Punto(*recta, 0, 0)->pos = lienzo.Posicion(300, 100);
    documento.Anyade_Objeto(recta);
    auto* guiada = new TRuta(nullptr);
    guiada->Pon_Flag(ELEM_VISIBLE);
    Anyade_Punto(*guiada, 0, 0)->pos = lienzo.Posicion(100, 300);
    Anyade_Punto(*guiada, 0, 0)->pos = lienzo.Posicion(300, 300);
    auto* camino = new TPolilineaCoords(nullptr);
    // The path rises to (200, 250), 50 pixels off the straight line between its ends at y = 300.
    // The tap at (200, 251) can thus match just by following the path and not the chord.
    for (auto [x, y] : {std::pair{100, 300}, {200, 250}, {300, 300}})
      camino->puntos.Inserta(new TPuntoCoord(lienzo.Posicion(x, y)), -1);
    camino->Calcula_Longitud();
    guiada->Pon_Polilinea_Tramo(camino, 0);
    documento.Anyade_Objeto(guiada);

    struct {
      int x, y;
      int ruta, punto, tramo;
      double distancia;  // [pixels]
    } casos[] = {
        {102, 101, 0, 0, -1, 3.0},  // a route point within the tolerance
        {200, 106, 0, -1, 0, 6.0},  // the straight leg, 6 pixels away
        {200, 251, 1, -1, 0, 0.0},  // on the guided leg's path
        {200, 170, 0, -1, 0, 70.0},  // nothing near: the nearest straight leg
    };
    // A hit on a point gives no leg and a hit on a leg gives no point; -1 marks the one that is
    // missing. Legs have no tolerance: (200, 170) is 70 pixels from the straight leg and 80 from
    // the peak of the guided one, so the straight one wins.
    for (auto& c : casos) {
      SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
      double d = 0;
      // Starts from 9, a value no case expects, so an output the call forgets to set shows up as a
      // failure.
      int ruta = 9, punto = 9, tramo = 9;
      EXPECT_TRUE(documento.Localiza_Ruta(lienzo.Posicion(c.x, c.y), d, ruta, punto, TPointIG(c.x, c.y), tramo, lienzo.dc));
      EXPECT_EQ(c.ruta, ruta);
      EXPECT_EQ(c.punto, punto);
      EXPECT_EQ(c.tramo, tramo);
      EXPECT_NEAR(c.distancia, d, 2.0);
    }
  }
  kt_test::LienzoMapa lienzo(400, 400, 1.0);
  TDatos_Kartovel_Quivet vacio(nullptr);
  double d = 0;
  int ruta = 9, punto = 9, tramo = 9;
  // Without routes the call answers false and still resets all four outputs to -1, so a caller
  // never sees stale indexes.
  EXPECT_FALSE(vacio.Localiza_Ruta(lienzo.Posicion(1, 1), d, ruta, punto, TPointIG(1, 1), tramo, lienzo.dc));
  EXPECT_EQ(-1, ruta);
  EXPECT_EQ(-1, punto);
  EXPECT_EQ(-1, tramo);
  EXPECT_EQ(-1.0, d);
}

}  // namespace
