// The data fields of a mobile: the answers of the field table (the ground
// ones over a real elevation grid), "no data", the fall-through to the
// recording track, the listed and editable fields, the edits and the name.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>

#include "FlotaPrueba.hpp"
#include "IdiomaMotor.hpp"
#include "data/elements/Campos.hpp"
#include "base/ValCampo.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "geodesy/GeoCode.hpp"
#include "gps/NMEAPty.hpp"
#include "platform/Reloj.hpp"

namespace {

// Fixture for the field tests. It adds only the engine's language texts to the fleet fixture. They
// are read once and shared by the tests, because some expected answers, such as the day count of
// field 607, are built from the same text table.
class CamposMovil : public kt_test::FlotaPrueba {
protected:
  // Runs once before the first test of the suite, not before each test. A language file that can't
  // be read is reported here with the reader's own error text.
  static void SetUpTestSuite() {
    DString error;
    ASSERT_TRUE(kt_test::Lee_Idioma_Motor(error)) << error.c_str();
  }
};

// A fix `atras` seconds old at (2.0, 41.0) and `alt` metres.
TDatosGPSActual Fix_Atras(double atras, float alt = 600.0f) {
  TDatosGPSActual d;
  d.Punto = TPuntoCoord(2.0, 41.0, alt);
  TTempsUTC t;
  t.Set_Ahora();
  // Rounding down to a whole second can make the fix up to one second older than asked, never
  // newer: at 1000.7 with atras 5 the time is 995, an age of 5.7. The age checks below therefore
  // allow 1.5 or 2 seconds.
  d.Hora.SetSegs1970(std::floor(t.Segs1970() - atras));
  // Both the valid position and the data state matter. Fields such as 21 answer "--" in the
  // no-data state, and 330 tells a fix with a position from one without.
  d.Posicion_Valida = true;
  d.Estado = ESTADO_GPS_DATOS;
  return d;
}

// One answer of the field table: the return value, the number and the text. The text is copied
// into a std::string, so it stays usable after the TValCampo it came from is gone.
struct Respuesta {
  bool r;
  double numero;
  std::string texto;
};

// Asks the mobile for one field. The value is filled with -12345 and "untouched" before the call,
// so a field that returns without writing can be told from one that answers 0 or an empty text.
// The inactive-mobile case depends on exactly these two values.
Respuesta Pide(TDatosMovilMovingMap& m, TEnumCampo c) {
  TValCampo v;
  v.numero = -12345;
  v.texto = "untouched";
  const bool r = m.Retorna_Val_Campo_Global(c, v, true, false);
  return {r, v.numero, v.texto.c_str()};
}

}  // namespace

TEST_F(CamposMovil, FieldTable) {
  // A named step with its own checks. It takes the fleet as well as the mobile because the 605
  // case has to add a second mobile.
  struct Caso {
    const char* legend;
    std::function<void(TControlFlota& f, TDatosMovilMovingMap& m)> prueba;
  };
  const Caso casos[] = {
      {"21 with connection state 0: no data; a negative speed is 0, in the mobile too",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         m.ultimo_dato.Estado = ESTADO_GPS_SIN_DATOS;
         EXPECT_EQ("--", Pide(m, 21).texto);
         m.ultimo_dato.Estado = ESTADO_GPS_DATOS;
         // Asking for field 21 changes the mobile: the negative speed is replaced by 0 in the
         // member itself. The member is therefore checked after the reading, not before it.
         m.velocidad = -0.3;
         EXPECT_EQ(0.0, Pide(m, 21).numero);
         EXPECT_EQ(0.0, m.velocidad);
       }},
      {"315: 0.5 m above the target 100.0; 500 m above at 10000 m 20.0",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         EXPECT_EQ("--", Pide(m, 315).texto);  // no target
         TBaliza t(nullptr);
         // The fix is at 600 m, so the mobile is only 0.5 m above this target. The plain quotient
         // would be 10 / 0.5 = 20, yet 100 is expected: with so little height to lose, the field
         // gives a fixed ratio instead of dividing.
         t.pos = TPuntoCoord(2.0, 41.0, 599.5f);
         m.baliza_objetivo = &t;
         m.distancia_objetivo = 10.0;
         EXPECT_DOUBLE_EQ(100.0, Pide(m, 315).numero);
         // Now the height difference is 600 - 100 = 500 m, and the ordinary quotient applies:
         // 10000 / 500 = 20. Field 312 gives the same 500 m on its own.
         t.pos.altura = 100.0f;
         m.distancia_objetivo = 10000.0;
         EXPECT_DOUBLE_EQ(20.0, Pide(m, 315).numero);
         EXPECT_DOUBLE_EQ(500.0, Pide(m, 312).numero);
         EXPECT_EQ("", Pide(m, 308).texto);
         // The target is a local of this step while the mobile lives on in the document, so the
         // pointer must be cleared before the step returns.
         m.baliza_objetivo = nullptr;
       }},
      {"69 and 2611: each wind flag with its own angle; without wind the estimate",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         // Three different angles, so the answer shows which source was used: 0.5 is the estimate,
         // 1.0 the relative wind and 2.0 the true wind. The table below expects the relative wind
         // to win when both flags are set.
         m.viento_direccion = 0.5;
         m.ultimo_dato.Viento_Rel_Angulo = 1.0;
         m.ultimo_dato.Viento_Direccion = 2.0;
         const struct {
           bool verdadero, relativo;
           double esperado;
         } vientos[] = {{false, false, 0.5}, {true, false, 2.0}, {false, true, 1.0}, {true, true, 1.0}};
         for (const auto& w : vientos) {
           m.ultimo_dato.Hay_Viento = w.verdadero;
           m.ultimo_dato.Hay_Viento_Rel = w.relativo;
           SCOPED_TRACE(testing::Message() << "true " << w.verdadero << ", relative " << w.relativo);
           EXPECT_DOUBLE_EQ(w.esperado, Pide(m, 69).numero);
           EXPECT_DOUBLE_EQ(w.esperado, Pide(m, 2611).numero);
         }
         m.ultimo_dato.Hay_Viento = m.ultimo_dato.Hay_Viento_Rel = false;
       }},
      {"313 without a target: -100.0",
       [](TControlFlota&, TDatosMovilMovingMap& m) { EXPECT_DOUBLE_EQ(-100.0, Pide(m, 313).numero); }},
      {"311 on a route of length 0: no data",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         // With a single point the route has length 0 and no share of it can be computed. The
         // second point gives it a length, and a quarter of that length must read as 25%.
         TRuta r(nullptr);
         r.Anyade_Punto_Nombre(TPuntoCoord(2.0, 41.0), DString("A"));
         m.ruta_navegada = &r;
         EXPECT_EQ("--", Pide(m, 311).texto);
         r.Anyade_Punto_Nombre(TPuntoCoord(2.0, 41.01), DString("B"));
         m.distancia_en_ruta = r.Longitud() / 4;
         EXPECT_EQ("25%", Pide(m, 311).texto);
         m.ruta_navegada = nullptr;
       }},
      {"605: empty for the lone own receiver, the user name with a second mobile",
       [](TControlFlota& f, TDatosMovilMovingMap& m) {
         kt_test::AjusteTexto usuario(config_global.GPRS_User_Name, "pilot");
         EXPECT_EQ("", Pide(m, 605).texto);
         // The fix arrives on another port with its own identifier and becomes the second mobile,
         // f[1]. The first mobile is read again through m afterwards, so the reference has to stay
         // valid while the fleet grows.
         f.AnyadePuntos(2, kt_test::FlotaPrueba::Fix(2.0, 41.0, 10, "N0CALL"));
         EXPECT_EQ("pilot", Pide(m, 605).texto);
         EXPECT_EQ("N0CALL", Pide(f[1], 605).texto);
       }},
      {"906 without a track: the colour text of 0",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         // The track is set aside for the reading only and put back at the end, so the mobile
         // leaves the step with the pointer it came with.
         TVolGPS* t = m.vuelo;
         m.vuelo = nullptr;
         // The expected text comes from the program's own formatter applied to 0, so the test
         // doesn't fix the wording of a colour, only that a missing track reads like colour 0.
         TValCampo cero;
         cero.SetDouble(0);
         Texto_Valor_Campo(906, cero, true, false);
         const Respuesta r = Pide(m, 906);
         EXPECT_EQ(cero.texto.c_str(), r.texto);
         EXPECT_EQ(0.0, r.numero);
         m.vuelo = t;
       }},
      {"an unknown field: the track's answer, true",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         ASSERT_NE(nullptr, m.vuelo);
         // The track is asked directly and its text compared with the mobile's answer, which
         // proves the fall-through without knowing what 1106 means to the track. For 1999 only the
         // return value is checked.
         TValCampo del_track;
         m.vuelo->Retorna_Val_Campo_Global(1106, del_track, true, false);
         const Respuesta r = Pide(m, 1106);
         EXPECT_TRUE(r.r);
         EXPECT_EQ(del_track.texto.c_str(), r.texto);
         EXPECT_TRUE(Pide(m, 1999).r);
       }},
      {"an inactive mobile: false, value untouched",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         m.activo = false;
         const Respuesta r = Pide(m, 21);
         // The number and text expected here are the ones Pide puts in before the call, so they
         // show that an inactive mobile writes nothing at all.
         EXPECT_FALSE(r.r);
         EXPECT_EQ(-12345, r.numero);
         EXPECT_EQ("untouched", r.texto);
         m.activo = true;
       }},
      {"37 and 57 over the flat 1000 m grid; off it, no data",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         ASSERT_NE(nullptr, m.datos);
         m.datos->Anyade_Chart_Lista_Marcos(
             TStringNomFitx(kt_platform::FromSystemPath(kt_test::DataPath("dem/plano.hdr")).c_str()));
         EXPECT_NEAR(1000.0, Pide(m, 57).numero, 1e-3);
         EXPECT_NEAR(-400.0, Pide(m, 37).numero, 1e-3);  // 600 m over 1000 m ground
         // The connection state affects the two fields differently: the height above ground needs
         // current data, while the ground altitude needs only a place and goes on answering.
         m.ultimo_dato.Estado = ESTADO_GPS_SIN_DATOS;
         EXPECT_EQ("--", Pide(m, 37).texto);
         EXPECT_NEAR(1000.0, Pide(m, 57).numero, 1e-3);
         m.ultimo_dato.Estado = ESTADO_GPS_DATOS;
         // The newest fix moved off the grid.
         m.buffer.puntos[m.buffer.puntos.Numero() - 1].coord = TPuntoCoord(5.0, 41.0, 600.0f);
         // Moving just the newest buffer point to longitude 5 is enough to lose both answers, so
         // the ground is looked up at that point. The state was set back to data first; otherwise
         // field 37 would read "--" for the other reason.
         EXPECT_EQ("--", Pide(m, 57).texto);
         EXPECT_EQ("--", Pide(m, 37).texto);
       }},
      {"99: the place's speed limit, none when negative",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         EXPECT_EQ("--", Pide(m, 99).texto);
         ASSERT_NE(nullptr, m.lugar);
         m.lugar->velocidad = 25.0;
         EXPECT_DOUBLE_EQ(25.0, Pide(m, 99).numero);
         // The limit of 25 was answered a moment ago, so this checks that emptying the place also
         // drops its limit and no old value is left behind.
         m.lugar->Vacia();
         EXPECT_EQ("--", Pide(m, 99).texto);
       }},
      {"87 naming an unreadable picture: no picture",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         kt_test::TempDir d;
         // The stream is a temporary and closes at the end of this statement, so the bytes are on
         // disk before the edit below tries to load the picture.
         std::ofstream(d.file("foto.png")) << "not a picture";
         m.Modifica_Campo_Global(87, kt_platform::FromSystemPath(d.file("foto.png")).c_str(), 0);
         // A failed load leaves no image but keeps the file name: the edit is not undone, and
         // field 87 still shows what was entered.
         EXPECT_EQ(nullptr, m.foto);
         EXPECT_NE(std::string::npos, Pide(m, 87).texto.find("foto.png"));
       }},
      {"the fix's texts and flags",
       [](TControlFlota&, TDatosMovilMovingMap& m) {
         EXPECT_EQ("3.2v", Pide(m, 77).texto);
         EXPECT_EQ("NO", Pide(m, 89).texto);
         EXPECT_EQ("Off", Pide(m, 81).texto);
         EXPECT_EQ(5.0, Pide(m, 330).numero);
         EXPECT_EQ("!!!!", Pide(m, 2607).texto);
         EXPECT_EQ("--", Pide(m, 2609).texto);
         // This holds although an earlier case loads an elevation grid, because each case starts
         // with a new document and the grid goes away with the old one.
         EXPECT_EQ("--", Pide(m, 37).texto);  // no elevation model
         EXPECT_DOUBLE_EQ(600.0, Pide(m, 41).numero);
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    // The stored last position is emptied before the document is created, so no case starts from a
    // position left in the settings. The fleet is fetched only after the document has been
    // replaced, since the assignment destroys the previous document.
    config_global.LastGPSPosition = "";
    doc_ = std::make_unique<TDatos_Kartovel_Quivet>(nullptr);
    TControlFlota& f = Flota();
    f.AnyadePuntos(0, Fix_Atras(5));
    c.prueba(f, f[0]);
  }
}

TEST_F(CamposMovil, TimeSinceTheFix) {
  // One age on each side of the change from a clock-style span to a count of days. The extra 100
  // seconds keep the older fix clearly past three full days.
  struct {
    const char* legend;
    double atras;
    std::string texto;
  } casos[] = {
      {"three days old", 3 * 86400 + 100, std::string("3 ") + Idioma_MovingMap[120]},
      {"20 hours old", 20 * 3600, "20:00:00"},
  };
  // The expected text "3 days" is assembled from this table entry, so the entry is checked first;
  // otherwise a shifted table could make both sides wrong in the same way.
  EXPECT_STREQ("days", Idioma_MovingMap[120]);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TDatosMovilMovingMap m(nullptr, nullptr);
    m.Activate(0, nullptr);
    // Before the first fix the field gives a blank clock, not the "--" that most other fields use
    // for no data.
    EXPECT_EQ("--:--:--", Pide(m, 607).texto);
    m.Anyade(true, Fix_Atras(c.atras));
    const Respuesta r = Pide(m, 607);
    // Only the first five characters are compared, because the seconds may move on between making
    // the fix and reading it: "20:00:01" still matches on "20:00", and the day count matches on "3
    // day".
    EXPECT_EQ(c.texto.substr(0, 5), r.texto.substr(0, 5));
    EXPECT_NEAR(c.atras, r.numero, 2.0);
  }
}

TEST_F(CamposMovil, ListsEditsAndName) {
  // Two mobiles without a document. The one with no identifier stands for the own receiver; giving
  // the other an identifier makes it someone else's, and that alone changes the field list, the
  // editable fields and the name below.
  TDatosMovilMovingMap propio(nullptr, nullptr);
  TDatosMovilMovingMap otro(nullptr, nullptr);
  otro.identificador = "N0CALL";
  TCampos a, b;
  propio.Obten_Campos_Props(a);
  otro.Obten_Campos_Props(b);
  // Busca gives the position in the list, or -1 when the code is absent. The time since the fix is
  // listed for the other mobile only, which accounts for its list being one field longer.
  EXPECT_EQ(-1, a.Busca(607));
  EXPECT_EQ(15, b.Busca(607));
  EXPECT_EQ(a.Numero() + 1, b.Numero());
  EXPECT_EQ(605, a[0].codigo);
  EXPECT_EQ(611, a[a.Numero() - 1].codigo);

  // The registration can be edited on the own receiver but not on another mobile, whose display
  // name can be. A measured value such as the speed stays read-only.
  EXPECT_TRUE(propio.Campo_Global_Editable(905));
  EXPECT_FALSE(otro.Campo_Global_Editable(905));
  EXPECT_TRUE(otro.Campo_Global_Editable(904));
  EXPECT_FALSE(otro.Campo_Global_Editable(21));

  DString n;
  propio.Nom__Elemento(n);
  EXPECT_STREQ("GPS", n.c_str());
  otro.Nom__Elemento(n);
  EXPECT_STREQ("N0CALL", n.c_str());
  // The name shown has an order of preference: once a display name is set it replaces the
  // identifier, which was the answer just before this edit.
  otro.Modifica_Campo_Global(904, "Friend", 0);
  otro.Nom__Elemento(n);
  EXPECT_STREQ("Friend", n.c_str());
  otro.Modifica_Campo_Global(611, "ch7", 0);
  EXPECT_STREQ("ch7", otro.canal.c_str());
}

// --- every field of the table over a mobile in a known state ---

namespace {

constexpr double kSinNumero = -7777.0;  // the row checks no number
// An unprintable marker is used instead of an empty string because an empty text is a real
// expected answer in several rows, for example 308 without a target, and must still be compared.
const char* const kSinTexto = "\x01";   // the row checks no text

// What a row expects. Whatever keeps its marker value is not compared, so a row can check the
// number, the text or both. The tolerance is widened only where the clock moves during the test,
// as in field 607.
struct Esperado {
  double numero = kSinNumero;
  std::string texto = kSinTexto;
  double tolerancia = 1e-6;
};
// Leaves the text open, but not entirely: the reader below still requires that it isn't "--", so a
// field that reports no data can't pass on its number alone.
Esperado N(double x) { return {x, kSinTexto}; }
Esperado T(const std::string& t) { return {kSinNumero, t}; }
Esperado NT(double x, const std::string& t) { return {x, t}; }

// Builds the expected span with the program's own time formatter. The times to the target and to
// the route's end are shown without seconds; the paused, track and moving times are shown with
// them.
std::string Lapso_Texto(double segundos, bool con_segundos) {
  DString t;
  TDifTemps(segundos).A_str_Hora(t, true, true, con_segundos);
  return t.c_str();
}

// Gives the newest buffer point by reference, so a row can change what the fields read. The buffer
// must hold at least one point, or the index would be -1; the reader checks for two before any row
// uses this.
TPuntVol& Ultimo_Punto(TDatosMovilMovingMap& m) { return m.buffer.puntos[m.buffer.puntos.Numero() - 1]; }

// The known state: every member a field reads holds a value of its own.
void Estado_Conocido(TDatosMovilMovingMap& m) {
  m.velocidad = 12.5;
  m.rumbo = 1.25;
  m.radio_giro = -150.0;
  m.estado_giro = 1;
  m.acel_longitudinal = 0.4;
  m.acel_lateral = -0.2;
  m.odometro_total = 12345.0;
  m.odometro_parcial = 678.0;
  // The estimated wind, 4.5 and 0.5, differs from the fix's own wind set further down, 7.0 and
  // 2.5. The fix's wind flag is not set here, so fields 68 and 69 answer the estimate until a row
  // applies Con_Viento.
  m.viento_velocidad = 4.5;
  m.viento_direccion = 0.5;
  m.altura_maxima = 900.0;
  m.velocidad_maxima = 30.0;
  m.distancia_objetivo = 1500.0;
  m.distancia_total = 4200.0;
  m.tiempo_objetivo = 5400.0;
  m.tiempo_fin_ruta = 9000.0;
  m.velocidad_aproximacion = 11.0;
  m.rumbo_objetivo = 2.0;
  m.distancia_en_ruta = 800.0;
  m.indice_tramo_ruta = 2;
  m.mensaje = "on my way";
  m.canal = "ch7";
  m.flota = "red";
  m.fichero_icono = "glider.bmp";
  m.fichero_foto = "me.png";
  m.nombre_mostrado = "Friend";
  m.matricula = "B-1234";
  m.email = "pilot@example.org";
  TDatosGPSActual& d = m.ultimo_dato;
  d.Sentencias_GSV = "$GPGSV,1,1,00";
  d.Sentencia_GSA = "$GPGSA,A,3";
  d.Diagnostico_Lectura = 3;
  d.Diferencial = true;
  d.HDOP = 1.5;
  d.Hay_Velocidad_Agua = true;
  d.Velocidad_Agua = 2.5;
  d.Hay_Temperatura_Agua = true;
  d.Temperatura_Agua = 14.0;
  d.Hay_Profundidad = true;
  d.Profundidad = 33.0;
  d.Viento_Velocidad = 7.0;
  d.Viento_Direccion = 2.5;
  d.Hay_Rumbo_Proa = true;
  d.Rumbo_Proa = 1.1;
  // The satellites, both altitudes, temperature and airspeed are read from the buffer point rather
  // than from the last fix. The GPS altitude of 610 and the barometric one of 605 differ, so
  // fields 91 and 92 can't be swapped unnoticed.
  TPuntVol& p = Ultimo_Punto(m);
  p.satelites = 9;
  p.altura_gps = 610.0f;
  p.altura_baro = 605.0f;
  p.temperatura = 294.5f;
  p.velocidad = 14.0f;
  m.lugar->carretera = "N-II";
  m.lugar->nombre = "Girona";
  // Whole kilometres and the remaining metres are stored apart; field 96 joins them as "12+345".
  m.lugar->km = 12;
  m.lugar->metros = 345.0;
  m.lugar->velocidad = 25.0;
  m.vuelo->color = 0x00FF00;
  // Lower than the mobile's own maximum of 30, so field 72 answers 30. A later row raises the
  // track's to 40 and expects 40: the larger of the two counts.
  m.vuelo->velocidad_max = 20.0;
}

// Changes the connection state only. The buffer and its last position stay, so this blanks just
// the fields that look at the state.
void Sin_Fix(TDatosMovilMovingMap& m) { m.ultimo_dato.Estado = ESTADO_GPS_SIN_DATOS; }
void Sin_Posicion(TDatosMovilMovingMap& m) { m.ultimo_dato.Posicion_Valida = false; }
void Con_Viento(TDatosMovilMovingMap& m) { m.ultimo_dato.Hay_Viento = true; }
// A default-built time counts as no time, which makes fields 607, 608 and 609 show a blank clock.
void Sin_Hora(TDatosMovilMovingMap& m) { Ultimo_Punto(m).tiempo = TTempsUTC(); }

}  // namespace

TEST_F(CamposMovil, EveryFieldInAKnownStateAndItsNoDataCase) {
  using M = TDatosMovilMovingMap;
  using Paso = std::function<void(M&)>;
  // The target and the route are shared by all rows and captured by reference, so they are
  // declared before the table and must outlive each reading. Their altitudes differ, 300 m for the
  // target and 100 m for the route's end, so field 316 shows which one it used.
  TBaliza objetivo(nullptr);
  objetivo.nom = "SUMMIT";
  objetivo.pos = TPuntoCoord(2.01, 41.0, 300.0f);
  TRuta ruta(nullptr);
  ruta.Anyade_Punto_Nombre(TPuntoCoord(2.0, 41.0, 0.0f), DString("A"));
  ruta.Anyade_Punto_Nombre(TPuntoCoord(2.0, 41.01, 100.0f), DString("B"));
  const Paso con_objetivo = [&objetivo](M& m) { m.baliza_objetivo = &objetivo; };
  const Paso con_ruta = [&objetivo, &ruta](M& m) {
    m.baliza_objetivo = &objetivo;
    m.ruta_navegada = &ruta;
  };
  const Paso con_dem = [](M& m) {
    m.datos->Anyade_Chart_Lista_Marcos(
        TStringNomFitx(kt_platform::FromSystemPath(kt_test::DataPath("dem/plano.hdr")).c_str()));
  };
  // One field in one state. The expected answer is a function of the mobile, not a constant,
  // because some answers depend on the buffer, the track or the time of the fix and are only known
  // once the mobile is ready.
  struct Fila {
    const char* legend;
    TEnumCampo campo;
    Paso estado;                         // before the reading, over the known state
    std::function<Esperado(M&)> esperado;
    Paso sin_datos;                      // makes the field answer "--"; empty: it always has data
  };
  const Fila filas[] = {
      {"0 reference position: the empty position's text", 0, {},
       [](M&) {
         DString t;
         TPuntoCoord().Coord_a_String(t, false);
         return T(t.c_str());
       },
       {}},
      {"17 acceleration along", 17, {}, [](M&) { return N(0.4); }, {}},
      {"18 distance to the empty reference: 0 and no text", 18, {}, [](M&) { return NT(0, ""); }, {}},
      {"19 GPS position", 19, {},
       [](M& m) {
         DString t;
         m.Ultimo().Coord_a_String(t, false);
         return T(t.c_str());
       },
       Sin_Posicion},
      {"20 bearing to the reference", 20, {},
       [](M& m) { return N(m.Ultimo().Calcula_Rumbo(m.pos_referencia)); }, {}},
      {"21 speed", 21, {}, [](M&) { return N(12.5); }, Sin_Fix},
      {"22 course", 22, {}, [](M&) { return N(1.25); }, Sin_Fix},
      {"25 turn radius", 25, {}, [](M&) { return N(-150.0); }, {}},
      {"37 height above a 1000 m ground", 37, con_dem,
       [](M& m) { return N(m.UltimoV().Altitud_Preferida() - 1000.0); }, Sin_Fix},
      {"37 without an elevation model", 37, {}, [](M&) { return T("--"); }, {}},
      {"39 acceleration across", 39, {}, [](M&) { return N(-0.2); }, {}},
      {"41 altitude", 41, {}, [](M& m) { return N(m.UltimoV().Altitud_Preferida()); }, Sin_Fix},
      {"41 below -200 m", 41, [](M& m) { Ultimo_Punto(m).coord.altura = -250.0f; Ultimo_Punto(m).altura_gps = -250.0f; Ultimo_Punto(m).altura_baro = -250.0f; },
       [](M&) { return T("--"); }, {}},
      {"46 place", 46, {},
       [](M& m) {
         DString t;
         m.lugar->A_StrTot(t);
         return T(t.c_str());
       },
       {}},
      {"49 the fix's status texts joined", 49, {}, [](M&) { return T("$GPGSV,1,1,00$GPGSA,A,3"); }, {}},
      {"57 ground altitude", 57, con_dem, [](M&) { return N(1000.0); }, {}},
      {"57 without an elevation model", 57, {}, [](M&) { return T("--"); }, {}},
      {"58 glide ratio from the instrument", 58, [](M& m) { m.ultimo_dato.Hay_Fineza = true; m.ultimo_dato.Fineza = 22.0; },
       [](M&) { return N(22.0); }, {}},
      {"58 glide ratio from the buffer", 58, {},
       [](M& m) { return N(m.buffer.Fineza_Instantanea(m.buffer.Numero_Puntos() - 1)); }, {}},
      {"59 slope", 59, {}, [](M& m) { return N(m.buffer.Pendiente(m.buffer.Numero_Puntos() - 1)); }, {}},
      {"61 power", 61, {}, [](M& m) { return N(m.buffer.Potencia(0, m.buffer.Numero_Puntos() - 1)); }, {}},
      {"62 vertical speed", 62, {}, [](M& m) { return N(m.buffer.Vario(m.buffer.Numero_Puntos() - 1)); }, Sin_Fix},
      {"63 ground contact without an elevation model", 63, {}, [](M&) { return T("--"); }, {}},
      {"64 total odometer", 64, {}, [](M&) { return N(12345.0); }, {}},
      {"65 partial odometer", 65, {}, [](M&) { return N(678.0); }, {}},
      {"68 wind speed, estimated", 68, {}, [](M&) { return N(4.5); }, {}},
      {"68 wind speed of the fix", 68, Con_Viento, [](M&) { return N(7.0); }, {}},
      {"69 wind direction, estimated", 69, {}, [](M&) { return N(0.5); }, {}},
      {"70 turning right", 70, {}, [](M&) { return NT(1, "+"); }, {}},
      {"70 turning left", 70, [](M& m) { m.estado_giro = -1; }, [](M&) { return NT(-1, "-"); }, {}},
      {"70 straight", 70, [](M& m) { m.estado_giro = 0; }, [](M&) { return NT(0, " "); }, {}},
      {"71 maximum altitude", 71, {}, [](M&) { return N(900.0); }, {}},
      {"72 maximum speed, the mobile's", 72, {}, [](M&) { return N(30.0); }, {}},
      {"72 maximum speed, the track's", 72, [](M& m) { m.vuelo->velocidad_max = 40.0; }, [](M&) { return N(40.0); }, {}},
      {"73 process time", 73, {}, [](M&) { return NT(0, "0"); }, {}},
      {"74 temperature", 74, {}, [](M&) { return N(294.5); }, [](M& m) { Ultimo_Punto(m).temperatura = -1.0f; }},
      {"75 airspeed", 75, {}, [](M&) { return N(14.0); }, [](M& m) { Ultimo_Punto(m).velocidad = -3.0f; }},
      {"77 battery", 77, {}, [](M&) { return T("3.2v"); }, {}},
      {"79 points today", 79, {}, [](M& m) { return N(m.vuelo->Numero_Puntos()); }, {}},
      {"79 without a track", 79, [](M& m) { m.vuelo = nullptr; }, [](M&) { return N(0); }, {}},
      {"81 sending status", 81, {}, [](M&) { return T("Off"); }, {}},
      {"82 stress", 82, {}, [](M&) { return NT(3, "3"); }, {}},
      {"83 paused time", 83, [](M& m) { m.vuelo->tiempo_parado = TDifTemps(75.0); },
       [](M&) { return NT(75.0, Lapso_Texto(75.0, true)); }, {}},
      {"83 without a track", 83, [](M& m) { m.vuelo = nullptr; }, [](M&) { return N(0); }, {}},
      {"84 track duration", 84, {},
       [](M& m) { return T(Lapso_Texto(m.vuelo->Duracion().segundos, true)); }, {}},
      {"84 without a track", 84, [](M& m) { m.vuelo = nullptr; }, [](M&) { return N(0); }, {}},
      {"85 moving time, never negative", 85, [](M& m) { m.vuelo->tiempo_parado = TDifTemps(1e6); },
       [](M&) { return NT(0, Lapso_Texto(0, true)); }, {}},
      {"85 without a track", 85, [](M& m) { m.vuelo = nullptr; }, [](M&) { return NT(0, ""); }, {}},
      {"87 picture", 87, {}, [](M&) { return T("me.png"); }, {}},
      {"89 differential", 89, {}, [](M&) { return T("YES"); }, {}},
      {"89 not differential", 89, [](M& m) { m.ultimo_dato.Diferencial = false; }, [](M&) { return T("NO"); }, {}},
      {"90 satellites", 90, {}, [](M&) { return N(9); }, {}},
      {"91 GPS altitude", 91, {}, [](M&) { return N(610.0); }, Sin_Fix},
      {"91 below -300 m", 91, [](M& m) { Ultimo_Punto(m).altura_gps = -301.0f; }, [](M&) { return T("--"); }, {}},
      {"92 barometric altitude", 92, {}, [](M&) { return N(605.0); }, Sin_Fix},
      {"92 below -300 m", 92, [](M& m) { Ultimo_Punto(m).altura_baro = -301.0f; }, [](M&) { return T("--"); }, {}},
      {"93 nothing", 93, {}, [](M&) { return NT(0, ""); }, {}},
      {"95 road", 95, {}, [](M&) { return T("N-II"); }, {}},
      {"96 kilometre point", 96, {}, [](M&) { return T("12+345"); }, {}},
      {"99 speed limit", 99, {}, [](M&) { return N(25.0); }, [](M& m) { m.lugar->velocidad = -1.0; }},
      {"110 the track's field", 110, {},
       [](M& m) {
         TValCampo v;
         m.vuelo->Retorna_Val_Campo_Global(110, v, true, false);
         return NT(v.numero, v.texto.c_str());
       },
       {}},
      {"111 without a track", 111, [](M& m) { m.vuelo = nullptr; }, [](M&) { return N(0); }, {}},
      {"151 nothing", 151, {}, [](M&) { return NT(0, ""); }, {}},
      {"152 HDOP", 152, {}, [](M&) { return N(1.5); }, {}},
      {"300 distance to target", 300, {}, [](M&) { return N(1500.0); }, [](M& m) { m.distancia_objetivo = -1; }},
      {"301 total distance", 301, {}, [](M&) { return N(4200.0); }, [](M& m) { m.distancia_total = -1; }},
      {"302 time to target", 302, {}, [](M&) { return NT(5400.0, Lapso_Texto(5400.0, false)); },
       [](M& m) { m.tiempo_objetivo = 0; }},
      {"303 time to route end", 303, {}, [](M&) { return NT(9000.0, Lapso_Texto(9000.0, false)); },
       [](M& m) { m.tiempo_fin_ruta = -1; }},
      {"304 arrival at target", 304, {}, [](M&) { return N(5400.0); }, [](M& m) { m.tiempo_objetivo = 0; }},
      {"305 arrival at route end", 305, {}, [](M&) { return N(9000.0); }, [](M& m) { m.tiempo_fin_ruta = -1; }},
      {"306 approach speed", 306, {}, [](M&) { return N(11.0); }, [](M& m) { m.velocidad_aproximacion = -1; }},
      {"307 bearing to target", 307, {}, [](M&) { return N(2.0); }, [](M& m) { m.rumbo_objetivo = -1; }},
      {"308 target name", 308, con_objetivo, [](M&) { return T("SUMMIT"); }, {}},
      {"308 no target", 308, {}, [](M&) { return T(""); }, {}},
      {"309 distance along route", 309, {}, [](M&) { return N(800.0); }, [](M& m) { m.distancia_en_ruta = -1; }},
      {"310 route leg", 310, {},
       [](M&) {
         DString t;
         t << 2.0;  // the leg index is a real number
         return NT(2, t.c_str());
       },
       {}},
      {"311 share of the route", 311, [&ruta](M& m) { m.ruta_navegada = &ruta; m.distancia_en_ruta = ruta.Longitud() / 2; },
       [](M&) { return NT(50, "50%"); }, [](M& m) { m.ruta_navegada = nullptr; }},
      {"312 height above target", 312, con_objetivo,
       [](M& m) { return N(m.UltimoV().Altitud_Preferida() - 300.0); }, [](M& m) { m.baliza_objetivo = nullptr; }},
      {"313 relative bearing", 313, con_objetivo, [](M&) { return N(Diferencia_Rumbos(2.0, 1.25 + 2 * M_PI)); }, {}},
      {"313 no target", 313, {}, [](M&) { return N(-100.0); }, {}},
      {"314 no target: no icon", 314, {}, [](M&) { return T(""); }, {}},
      {"315 glide ratio to target", 315, con_objetivo,
       [](M& m) { return N(1500.0 / (m.UltimoV().Altitud_Preferida() - 300.0)); },
       [](M& m) { m.baliza_objetivo = nullptr; }},
      {"316 glide ratio to the route's end", 316, con_ruta,
       [](M& m) { return N(4200.0 / (m.UltimoV().Altitud_Preferida() - 100.0)); },
       [](M& m) { m.baliza_objetivo = nullptr; }},
      {"316 without a route: the target's altitude", 316, con_objetivo,
       [](M& m) { return N(4200.0 / (m.UltimoV().Altitud_Preferida() - 300.0)); }, {}},
      {"330 fix with a position", 330, {}, [](M&) { return N(5.0); }, {}},
      {"330 fix without a position", 330, Sin_Posicion, [](M&) { return N(4.0); }, {}},
      {"330 no data", 330, Sin_Fix, [](M&) { return N(3.0); }, {}},
      {"330 no connection", 330, [](M& m) { m.ultimo_dato.Estado = ESTADO_GPS_SIN_CONEXION; },
       [](M&) { return N(2.0); }, {}},
      {"605 identifier of the own receiver alone", 605, {}, [](M&) { return T(""); }, {}},
      {"606 message", 606, {}, [](M&) { return T("on my way"); }, {}},
      {"607 time since the fix: about 5 s, as a time span", 607, {},
       [](M&) { return Esperado{5.0, kSinTexto, 1.5}; }, {}},
      {"607 20 hours old", 607, [](M& m) { Ultimo_Punto(m).tiempo -= TDifTemps(72000.0); },
       [](M&) { return Esperado{72005.0, kSinTexto, 1.5}; }, {}},
      {"608 time of fix, UTC", 608, {},
       [](M& m) {
         DString t;
         Ultimo_Punto(m).tiempo.A_str_Hora(t, true, true, true);
         return NT(Ultimo_Punto(m).tiempo.Segs1970(), t.c_str());
       },
       {}},
      {"608 two days old: date and time", 608, [](M& m) { Ultimo_Punto(m).tiempo -= TDifTemps(2 * 86400.0); },
       [](M& m) {
         DString t;
         Ultimo_Punto(m).tiempo.A_str_aaaa_mm_dd_hora(t);
         return T(t.c_str());
       },
       {}},
      {"609 time of fix, local", 609, {},
       [](M& m) {
         // The offset is subtracted from UTC, so it is negative east of Greenwich: one hour ahead
         // means -3600, and subtracting it adds an hour. Only the text is local; the number
         // expected is still the UTC seconds.
         TTemps local = Ultimo_Punto(m).tiempo;
         local -= TDifTemps(static_cast<double>(kt_platform::Desfase_Local_Actual()));
         DString t;
         local.A_str_Hora(t, true, true, true);
         return NT(Ultimo_Punto(m).tiempo.Segs1970(), t.c_str());
       },
       {}},
      {"607 without a time", 607, Sin_Hora, [](M&) { return T("--:--:--"); }, {}},
      {"608 without a time", 608, Sin_Hora, [](M&) { return T("--:--:--"); }, {}},
      {"609 without a time", 609, Sin_Hora, [](M&) { return T("--:--:--"); }, {}},
      {"611 channel", 611, {}, [](M&) { return T("ch7"); }, {}},
      {"612 fleet", 612, {}, [](M&) { return T("red"); }, {}},
      {"903 icon", 903, {}, [](M&) { return T("glider.bmp"); }, {}},
      {"904 the own receiver's name is the nick setting", 904, {},
       [](M&) { return T(config_global.GPRS_Sending_Nick.Copia().c_str()); }, {}},
      {"905 registration", 905, {}, [](M&) { return T("B-1234"); }, {}},
      {"906 the track's colour", 906, {}, [](M&) { return N(double(0x00FF00)); }, {}},
      {"907 e-mail", 907, {}, [](M&) { return T("pilot@example.org"); }, {}},
      {"2601 water speed", 2601, {}, [](M&) { return N(2.5); }, {}},
      {"2601 not carried", 2601, [](M& m) { m.ultimo_dato.Hay_Velocidad_Agua = false; }, [](M&) { return N(0); }, {}},
      {"2602 water temperature", 2602, {}, [](M&) { return N(14.0); }, {}},
      {"2602 not carried", 2602, [](M& m) { m.ultimo_dato.Hay_Temperatura_Agua = false; }, [](M&) { return N(0); }, {}},
      {"2603 depth", 2603, {}, [](M&) { return N(33.0); }, {}},
      {"2603 not carried", 2603, [](M& m) { m.ultimo_dato.Hay_Profundidad = false; }, [](M&) { return N(0); }, {}},
      {"2604 true wind speed", 2604, Con_Viento, [](M&) { return N(7.0); }, {}},
      {"2604 not carried", 2604, {}, [](M&) { return N(0); }, {}},
      {"2605 relative true wind", 2605, Con_Viento, [](M& m) { return N(2.5 - m.Rumbo_Aparente()); }, {}},
      {"2605 not carried", 2605, {}, [](M&) { return N(0); }, {}},
      {"2607 reserved", 2607, {}, [](M&) { return NT(3333.0, "!!!!"); }, {}},
      {"2608 reserved", 2608, {}, [](M&) { return NT(3333.0, "!!!!"); }, {}},
      {"2609 heading", 2609, {}, [](M&) { return N(1.1); }, [](M& m) { m.ultimo_dato.Hay_Rumbo_Proa = false; }},
      {"2610 true wind direction", 2610, Con_Viento, [](M&) { return N(2.5); }, {}},
      {"2610 not carried", 2610, {}, [](M&) { return N(0); }, {}},
      {"2611 wind direction, estimated", 2611, {}, [](M&) { return N(0.5); }, {}},
  };
  kt_test::AjusteTexto nick(config_global.GPRS_Sending_Nick, "Ace");
  // Reads one row on a new document, so nothing a row changes reaches the next. A failed ASSERT
  // only leaves this lambda, and the loop goes on with the remaining rows.
  const auto lee = [&](const Fila& f, bool sin_datos) {
    config_global.LastGPSPosition = "";
    doc_ = std::make_unique<TDatos_Kartovel_Quivet>(nullptr);
    TControlFlota& flota = Flota();
    // Two fixes, the older one first, because the slope, power and vertical speed need two points.
    // They rise from 580 to 600 m in 60 seconds at the same position.
    flota.AnyadePuntos(0, Fix_Atras(65, 580.0f));
    flota.AnyadePuntos(0, Fix_Atras(5));
    M& m = flota[0];
    ASSERT_NE(nullptr, m.vuelo);
    ASSERT_NE(nullptr, m.lugar);
    ASSERT_GE(m.buffer.Numero_Puntos(), 2);
    // Comes after the fixes because it writes into the newest buffer point, the track and the
    // place, which the checks above have just confirmed. The row's own change follows and can
    // override any of these values.
    Estado_Conocido(m);
    if (f.estado) f.estado(m);
    if (sin_datos) {
      // Applied on top of the row's state, so the field first has all it needs and then loses one
      // thing. In row 311 the route is set and then removed.
      f.sin_datos(m);
      EXPECT_EQ("--", Pide(m, f.campo).texto) << "no data";
    } else {
      // The expectation is worked out before the field is read, since a reading may write to the
      // mobile, as field 21 does with a negative speed.
      const Esperado e = f.esperado(m);
      const Respuesta r = Pide(m, f.campo);
      EXPECT_TRUE(r.r);
      if (e.numero != kSinNumero) {
        EXPECT_NEAR(e.numero, r.numero, e.tolerancia);
      }
      // The age moves while the test runs, so no fixed text can be given. The text is checked
      // against the number just returned, rounded down: 5.7 must read as 5 seconds. The row
      // without a time brings its own text and skips this.
      if (f.campo == 607 && e.texto == kSinTexto) {
        EXPECT_EQ(Lapso_Texto(std::floor(r.numero), true), r.texto);
      }
      if (e.texto != kSinTexto)
        EXPECT_EQ(e.texto, r.texto);
      else
        EXPECT_NE("--", r.texto);
    }
    // The target and the route are locals of the test, while the last document stays in the
    // fixture after the test body ends. Clearing the pointers keeps the mobile from holding
    // addresses of objects already destroyed.
    m.baliza_objetivo = nullptr;
    m.ruta_navegada = nullptr;
  };
  for (const Fila& f : filas) {
    SCOPED_TRACE(f.legend);
    lee(f, false);
    // The no-data case is a second reading from scratch, not a continuation of the first, and runs
    // only for rows that say how the field loses its data.
    if (f.sin_datos) lee(f, true);
  }
}
