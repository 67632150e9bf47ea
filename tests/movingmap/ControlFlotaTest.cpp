// The fleet control's rules for mobiles: which mobile a fix reaches, when
// one is created or replaced, the selection, the list after everything is
// closed and the extent of a lone mobile.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <functional>
#include <string>

#include "FlotaPrueba.hpp"
#include "LienzoMapa.hpp"
#include "data/tracks/VolGPS.hpp"
#include "geodesy/RectCoord.hpp"

namespace {

class ControlFlota : public kt_test::FlotaPrueba {};

struct Caso {
  const char* legend;
  std::function<void(TDatos_Kartovel& doc, TControlFlota& flota, IDCcoord& dc)> prueba;
};

void Cierra_Track(TDatos_Kartovel& doc, TControlFlota& flota, TVolGPS* t) {
  ASSERT_NE(nullptr, t);
  flota.Elimina_Objeto(*t);
  ASSERT_TRUE(doc.vuelos.vuelos.Elimina(t));
}

}  // namespace

TEST_F(ControlFlota, MobilesOfFixes) {
  using kt_test::FlotaPrueba;
  const Caso casos[] = {
      {"construction holds the own mobile only",
       [](TDatos_Kartovel&, TControlFlota& f, IDCcoord&) {
         EXPECT_EQ(1, f.TieneHijos());
         EXPECT_EQ(&f[0], f.MovilPropio());
         EXPECT_EQ(0, f[0].puerto);
         EXPECT_FALSE(f.EsActivo());
         EXPECT_EQ(-1, f.Indice_Simulador());
         EXPECT_EQ(TIPO_CONTROL_FLOTA, f.tipo);
         EXPECT_EQ(nullptr, f.padre);
         int icono = 0;
         TStringNomFitx fichero("x.ico");
         f.GetIcon(icono, fichero);
         EXPECT_EQ(7, icono);
         EXPECT_TRUE(fichero.IsEmpty());
         EXPECT_EQ(&f, f[0].padre);
       }},
      {"the children are the mobiles in list order",
       [](TDatos_Kartovel&, TControlFlota& f, IDCcoord&) {
         f.AnyadePuntos(2, FlotaPrueba::Fix(2.0, 41.0, 10, "X"));
         VectorP<TElementoGPS> hijos(4, 4, false);
         f.ObtenHijos(hijos);
         ASSERT_EQ(2, hijos.Numero());
         EXPECT_EQ(&f[0], &hijos[0]);
         EXPECT_EQ(&f[1], &hijos[1]);
         EXPECT_EQ(2, f.TieneHijos());
         EXPECT_TRUE(f[1].VariosMoviles());
       }},
      {"an unnamed fix on port 1 makes a second mobile and sets the flag",
       [](TDatos_Kartovel&, TControlFlota& f, IDCcoord&) {
         bool creado = false;
         EXPECT_EQ(1, f.NumMovil_APRS(1, "", creado, nullptr));
         EXPECT_TRUE(creado);
         ASSERT_EQ(2, f.TieneHijos());
         EXPECT_EQ(1, f[1].puerto);
         EXPECT_TRUE(f[1].identificador.IsEmpty());
         ASSERT_NE(nullptr, f[1].vuelo);
         EXPECT_TRUE(f[1].EsActivo());
         // Both unnamed mobiles get the same free file name: the second
         // records into a file of its own.
         f.NumMovil_APRS(0, "", creado, nullptr);
         ASSERT_NE(nullptr, f[0].vuelo);
         EXPECT_NE(f[0].vuelo, f[1].vuelo);
         // The own mobile stays the first unnamed one.
         EXPECT_EQ(&f[0], f.MovilPropio());
         // Asked again: the same mobile, the flag still set.
         creado = false;
         EXPECT_EQ(1, f.NumMovil_APRS(1, nullptr, creado, nullptr));
         EXPECT_TRUE(creado);
         EXPECT_EQ(2, f.TieneHijos());
       }},
      {"the own mobile gets a track and is activated by its first fix",
       [](TDatos_Kartovel& doc, TControlFlota& f, IDCcoord&) {
         EXPECT_TRUE(f.AnyadePuntos(0, FlotaPrueba::Fix(2.17, 41.38)));
         EXPECT_EQ(1, f.TieneHijos());
         ASSERT_NE(nullptr, f[0].vuelo);
         EXPECT_EQ(f[0].vuelo, doc.Busca_Vuelo(f[0].vuelo));
         EXPECT_TRUE(f.EsActivoPos());
         EXPECT_NEAR(2.17, f.Ultimo().x, 1e-9);
       }},
      {"the own receiver's recorded positions ask for their place, a named mobile's do not",
       [](TDatos_Kartovel&, TControlFlota& f, IDCcoord&) {
         // The first fix starts the track; the second is committed as its
         // second point.
         EXPECT_TRUE(f.AnyadePuntos(0, FlotaPrueba::Fix(2.17, 41.38, 100, "", 20)));
         EXPECT_FALSE(f[0].geocode_pendiente);
         EXPECT_TRUE(f.AnyadePuntos(0, FlotaPrueba::Fix(2.1702, 41.38, 100, "", 10)));
         EXPECT_TRUE(f[0].geocode_pendiente);
         EXPECT_TRUE(f.AnyadePuntos(2, FlotaPrueba::Fix(2.0, 41.0, 100, "ALFA", 20)));
         EXPECT_TRUE(f.AnyadePuntos(2, FlotaPrueba::Fix(2.0002, 41.0, 100, "ALFA", 10)));
         ASSERT_EQ(2, f.TieneHijos());
         EXPECT_FALSE(f[1].geocode_pendiente);
       }},
      {"a named fix whose track was closed replaces the mobile at the end, selection unchanged",
       [](TDatos_Kartovel& doc, TControlFlota& f, IDCcoord&) {
         bool creado = false;
         ASSERT_EQ(1, f.NumMovil_APRS(2, "ALFA", creado, nullptr));
         EXPECT_TRUE(creado);
         ASSERT_EQ(2, f.NumMovil_APRS(2, "BRAVO", creado, nullptr));
         TDatosMovilMovingMap* bravo = &f[2];
         f.Cambia_Seleccionado(1);
         Cierra_Track(doc, f, f[1].vuelo);
         EXPECT_EQ(nullptr, f[1].vuelo);
         creado = true;
         EXPECT_EQ(2, f.NumMovil_APRS(2, "ALFA", creado, nullptr));
         EXPECT_FALSE(creado);
         ASSERT_EQ(3, f.TieneHijos());
         EXPECT_EQ(bravo, &f[1]);
         EXPECT_STREQ("ALFA", f[2].identificador.c_str());
         EXPECT_NE(nullptr, f[2].vuelo);
         EXPECT_EQ(1, f.nMovilSeleccionado());
       }},
      {"a station's new track has the moving map's width; its open track is found again by file name, case "
       "ignored",
       [](TDatos_Kartovel& doc, TControlFlota& f, IDCcoord&) {
         struct Ancho {
           double antes = config_global.Espesor_m_Track_MovingMap;
           Ancho() { config_global.Espesor_m_Track_MovingMap = 12.5; }
           ~Ancho() { config_global.Espesor_m_Track_MovingMap = antes; }
         } ancho;
         bool creado = false;
         ASSERT_EQ(1, f.NumMovil_APRS(2, "ECHO", creado, nullptr));
         TVolGPS* t = f[1].vuelo;
         ASSERT_NE(nullptr, t);
         EXPECT_EQ(0, t->puntos.Numero());
         EXPECT_DOUBLE_EQ(12.5, t->ancho_linea_m);
         EXPECT_EQ(&doc.vuelos, t->padre);
         // The station's mobile lets the track go, which stays open under
         // its file's name in upper case: the station's next fix replaces
         // the mobile, which takes that track again.
         std::string mayusculas = t->nombre.c_str();
         for (char& c : mayusculas) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
         ASSERT_NE(mayusculas, t->nombre.c_str());
         t->Cambia_Nombre(TStringNomFitx(mayusculas.c_str()));
         f.Suelta_Objeto(*t);
         ASSERT_EQ(nullptr, f[1].vuelo);
         EXPECT_EQ(1, f.NumMovil_APRS(2, "ECHO", creado, nullptr));
         EXPECT_EQ(t, f[1].vuelo);
         EXPECT_EQ(1, doc.vuelos.vuelos.Numero());
       }},
      {"names differing in case make two mobiles; the same name one",
       [](TDatos_Kartovel&, TControlFlota& f, IDCcoord&) {
         EXPECT_TRUE(f.AnyadePuntos(2, FlotaPrueba::Fix(2.0, 41.0, 10, "n0call", 2)));
         EXPECT_TRUE(f.AnyadePuntos(2, FlotaPrueba::Fix(2.1, 41.0, 10, "N0CALL", 2)));
         EXPECT_TRUE(f.AnyadePuntos(2, FlotaPrueba::Fix(2.1001, 41.0, 10, "N0CALL", 1)));
         ASSERT_EQ(3, f.TieneHijos());
         EXPECT_STREQ("n0call", f[1].identificador.c_str());
         EXPECT_STREQ("N0CALL", f[2].identificador.c_str());
         EXPECT_NEAR(2.0, f[1].Ultimo().x, 1e-9);
         EXPECT_NEAR(2.1001, f[2].Ultimo().x, 1e-9);
         // Their file names differ in case only, which names one file: the
         // second records into a file of its own.
         ASSERT_NE(nullptr, f[2].vuelo);
         EXPECT_NE(f[1].vuelo, f[2].vuelo);
         EXPECT_EQ(1, f.VueloPropio(f[1].vuelo));
         EXPECT_EQ(2, f.VueloPropio(f[2].vuelo));
       }},
      {"with one mobile MovilSeleccionado answers it after Activate",
       [](TDatos_Kartovel&, TControlFlota& f, IDCcoord&) {
         f.Activate(-1, nullptr, nullptr);
         EXPECT_EQ(-1, f.nMovilSeleccionado());  // no fix: no recent mobile
         EXPECT_EQ(&f[0], f.MovilSeleccionado());
         f.Activate(-1, nullptr, nullptr);
         EXPECT_EQ(&f[0], f.MovilSeleccionado());
       }},
      {"several mobiles: the most recent is chosen, a future fix is not",
       [](TDatos_Kartovel&, TControlFlota& f, IDCcoord&) {
         f.AnyadePuntos(0, FlotaPrueba::Fix(2.0, 41.0, 10, "", 30));
         f.AnyadePuntos(2, FlotaPrueba::Fix(2.0, 41.0, 10, "OLD", 60));
         f.AnyadePuntos(2, FlotaPrueba::Fix(2.0, 41.0, 10, "NEW", 5));
         f.AnyadePuntos(2, FlotaPrueba::Fix(2.0, 41.0, 10, "FUTURE", -3600));
         f.Activate(-1, nullptr, nullptr);
         EXPECT_EQ(2, f.Movil_Mas_Reciente());
         EXPECT_EQ(&f[2], f.MovilSeleccionado());
         f.Cambia_Seleccionado(7);
         EXPECT_EQ(2, f.nMovilSeleccionado());
         f.Cambia_Seleccionado(&f[1]);
         EXPECT_EQ(1, f.nMovilSeleccionado());
       }},
      {"after Desactiva_Todos the list is empty until the next fix",
       [](TDatos_Kartovel&, TControlFlota& f, IDCcoord& dc) {
         f.AnyadePuntos(0, FlotaPrueba::Fix(2.0, 41.0));
         f.AnyadePuntos(2, FlotaPrueba::Fix(2.0, 41.0, 10, "X"));
         f.Desactiva_Todos(dc);
         EXPECT_EQ(0, f.TieneHijos());
         EXPECT_EQ(nullptr, f.MovilSeleccionado());
         EXPECT_EQ(nullptr, f.MovilPropio());
         EXPECT_EQ(-1, f.nMovilSeleccionado());
         EXPECT_FALSE(f.EsActivo());
         EXPECT_FALSE(f.EsActivoPos());
         DString r;
         f.MensajeKartovelAPI_F("2", r);
         EXPECT_STREQ("0", r.c_str());
         EXPECT_EQ(TPuntoCoord().x, f.Ultimo().x);
         bool creado = false;
         EXPECT_EQ(0, f.NumMovil_APRS(0, "", creado, nullptr));
         EXPECT_TRUE(creado);
         EXPECT_EQ(1, f.TieneHijos());
         EXPECT_EQ(0, f.nMovilSeleccionado());
       }},
      {"Vacia brings back the own mobile alone",
       [](TDatos_Kartovel&, TControlFlota& f, IDCcoord&) {
         f.AnyadePuntos(1, FlotaPrueba::Fix(2.0, 41.0));
         f.Vacia();
         ASSERT_EQ(1, f.TieneHijos());
         EXPECT_EQ(0, f[0].puerto);
         EXPECT_FALSE(f[0].EsActivo());
       }},
      {"a lone mobile's extent grows by 500 m",
       [](TDatos_Kartovel&, TControlFlota& f, IDCcoord&) {
         TRectCoord vacio;
         EXPECT_TRUE(f.Incre_Extremos(vacio));
         EXPECT_FALSE(vacio.rellenado);
         f.AnyadePuntos(0, FlotaPrueba::Fix(2.17, 41.38));
         TRectCoord r;
         EXPECT_TRUE(f.Incre_Extremos(r));
         ASSERT_TRUE(r.rellenado);
         // 500 m each side as TRectCoord::Amplia counts metres (degrees of
         // a 6300 km sphere, so east-west shrinks with the latitude).
         TRectCoord esperado;
         esperado.Incre_Punto(TPuntoCoord(2.17, 41.38), 0.0, false);
         EXPECT_LT(esperado.Alto(), 1.0);
         esperado.Amplia(500.0);
         EXPECT_NEAR(esperado.Alto(), r.Alto(), 0.01);
         EXPECT_NEAR(esperado.Ancho(), r.Ancho(), 0.01);
         EXPECT_NEAR(1000.0, r.Alto(), 15.0);
       }},
      {"the replay mobile: selected, active, ended by Fin_Simulador",
       [](TDatos_Kartovel&, TControlFlota& f, IDCcoord& dc) {
         f.AnyadePuntos(2, FlotaPrueba::Fix(2.0, 41.0, 10, "X"));
         f.Desactivate(-1, dc);
         EXPECT_FALSE(f.EsActivo());
         EXPECT_EQ(0, f.Ini_Simulador());
         EXPECT_TRUE(f.EsActivoSim());
         EXPECT_FALSE(f.EsActivoNoSim());
         EXPECT_EQ(0, f.nMovilSeleccionado());
         TEnumCampo c = 330;
         EXPECT_FALSE(f.CampoActivo(c));  // no position yet
         c = 48;
         EXPECT_TRUE(f.CampoActivo(c));
         f.Fin_Simulador();
         EXPECT_FALSE(f.EsActivo());
         EXPECT_EQ(-1, f.Indice_Simulador());
         // No active mobile to select: the most recent one answers.
         EXPECT_EQ(1, f.nMovilSeleccionado());
       }},
      {"navigation fields are active only while the selected mobile navigates",
       [](TDatos_Kartovel&, TControlFlota& f, IDCcoord&) {
         f.AnyadePuntos(0, FlotaPrueba::Fix(2.0, 41.0));
         f.Cambia_Seleccionado(0);
         TEnumCampo nav = 310, otro = 20;
         EXPECT_FALSE(f.CampoActivo(nav));
         EXPECT_TRUE(f.CampoActivo(otro));
         TBaliza destino(nullptr);
         f[0].baliza_objetivo = &destino;
         f[0].distancia_objetivo = 12.0;
         EXPECT_TRUE(f.CampoActivo(nav));
         // Removing the target ends the navigation.
         f.Elimina_Objeto(destino);
         EXPECT_EQ(nullptr, f[0].baliza_objetivo);
         EXPECT_EQ(-1.0, f[0].distancia_objetivo);
         EXPECT_FALSE(f.CampoActivo(nav));
       }},
      {"the resets reach the selected mobile only",
       [](TDatos_Kartovel&, TControlFlota& f, IDCcoord&) {
         f.AnyadePuntos(2, FlotaPrueba::Fix(2.0, 41.0, 10, "X"));
         f[0].velocidad_maxima = f[1].velocidad_maxima = 9.0;
         f[0].altura_maxima = f[1].altura_maxima = 900.0;
         f[0].odometro_parcial = f[1].odometro_parcial = 50.0;
         f.Cambia_Seleccionado(-1);
         f.Reset_Velocidad_Maxima();
         EXPECT_EQ(9.0, f[1].velocidad_maxima);
         f.Cambia_Seleccionado(1);
         f.Reset_Velocidad_Maxima();
         f.Reset_Altura_Maxima();
         f.Reset_Odometro_Parcial();
         EXPECT_EQ(0.0, f[1].velocidad_maxima);
         EXPECT_EQ(0.0, f[1].altura_maxima);
         EXPECT_EQ(0.0, f[1].odometro_parcial);
         EXPECT_EQ(9.0, f[0].velocidad_maxima);
         EXPECT_EQ(900.0, f[0].altura_maxima);
         EXPECT_EQ(50.0, f[0].odometro_parcial);
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    config_global.LastGPSPosition = "";  // the own mobile's fixes store it
    doc_ = std::make_unique<TDatos_Kartovel_Quivet>(nullptr);
    kt_test::LienzoMapa lienzo(100, 100, 0.05);
    c.prueba(*doc_, Flota(), lienzo.dc);
  }
}

TEST_F(ControlFlota, StoredLastPositionStartsTheOwnMobile) {
  // The text the per-fix update stores.
  DString guardado;
  TPuntoCoord(2.25, 41.5, 0.0f).Graba_Str(guardado, ",", PROY_LATLON);
  struct {
    const char* legend;
    const char* texto;
    bool posicion;
  } casos[] = {
      {"a stored position", guardado.c_str(), true},
      {"garbage is ignored", "north,east", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    config_global.LastGPSPosition = c.texto;
    TControlFlota f(nullptr);
    const TPuntVol& u = f[0].UltimoV();
    EXPECT_EQ(c.posicion, !u.tiempo.Es_NULL());
    if (c.posicion) {
      EXPECT_NEAR(2.25, u.coord.x, 1e-9);
      EXPECT_NEAR(41.5, u.coord.y, 1e-9);
    }
  }
}

// The stored position only places the own mobile until its first fix: from
// that fix on, the mobile is what it would be had it started without one.
// The stored point carries the time the mobile was made, and is no fix of
// the receiver: a first fix of that same millisecond (a receiver already
// sending as the program starts, or a fix whose old date was taken for now)
// is no repeat of it, and the way from it to the first fix (a drive with the
// program off) is neither distance run nor speed.
TEST_F(ControlFlota, TheFirstFixTakesTheStoredPositionsPlace) {
  DString guardado;
  TPuntoCoord(2.25, 41.5, 0.0f).Graba_Str(guardado, ",", PROY_LATLON);
  struct {
    const char* legend;
    double lat;
    double antes;  // [s] the stored point's time before the fix's
    float velocidad;  // of the fix; < 0: none
  } casos[] = {
      {"the same millisecond", 41.5001, 0.0, 2.0f},
      {"3 km away a minute on, no speed", 41.527, 60.0, -1.0f},
      {"3 km away a minute on, with a speed", 41.527, 60.0, 1.5f},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    struct Resultado {
      TPuntoCoord u;
      double velocidad, parcial, total;
    } r[2];
    for (int guardada = 0; guardada < 2; ++guardada) {
      config_global.LastGPSPosition = guardada ? guardado.c_str() : "";
      TControlFlota f(nullptr);
      TDatosGPSActual fix = Fix(2.2506, c.lat);
      fix.Velocidad = c.velocidad;
      if (guardada) {
        TCriticalSectionQOREntra b(f[0].buffer.Bloqueo_Puntos());
        TPuntVol& u = f[0].buffer.puntos[f[0].buffer.puntos.Numero() - 1];
        u.tiempo = fix.Hora;
        u.tiempo -= TDifTemps(c.antes);
      }
      f[0].Anyade(true, fix);
      EXPECT_TRUE(f[0].Posicion_Ok());
      r[guardada] = {f[0].Ultimo(), f[0].velocidad, f[0].odometro_parcial, f[0].odometro_total};
    }
    EXPECT_NEAR(2.2506, r[1].u.x, 1e-9) << "the fix's place, not the stored one";
    EXPECT_NEAR(c.lat, r[1].u.y, 1e-9);
    EXPECT_EQ(r[0].velocidad, r[1].velocidad);
    EXPECT_EQ(r[0].parcial, r[1].parcial) << "no distance run from the stored point";
    EXPECT_EQ(r[0].total, r[1].total);
  }
}

// The stored position places the own mobile until its first fix; it is no
// place the receiver has been this session. A recording begins at the
// first fix however plotting was switched before it: the file's first B
// record, the track's extent (which the view is fitted to without a map)
// and its mean speed are those of the fixes alone.
TEST_F(ControlFlota, ARecordingBeginsAtTheFirstFixNotAtTheStoredPosition) {
  const bool gravar = config_global.GravarTrack_MovingMap;
  const int formato = config_global.Default_Track_Format;
  config_global.Default_Track_Format = 0;  // IGC
  DString guardado;  // the last session's place, 2,600 km away
  TPuntoCoord(18.0, 59.3, 0.0f).Graba_Str(guardado, ",", PROY_LATLON);
  struct {
    const char* legend;
    bool gravar;     // plotting at start
    int cambios;     // plotting switched this many times before the first fix
  } casos[] = {
      {"recording from the start", true, 0},
      {"recording switched on before the first fix", false, 1},
      {"recording switched off and on before the first fix", true, 2},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    config_global.LastGPSPosition = guardado.c_str();
    config_global.GravarTrack_MovingMap = c.gravar;
    doc_ = std::make_unique<TDatos_Kartovel_Quivet>(nullptr);
    TControlFlota& f = Flota();
    {
      // The own receiver's first sentence gives it its track; no fix yet.
      bool creado = false;
      ASSERT_EQ(0, f.NumMovil_APRS(0, "", creado, nullptr));
      TBloqueoFlota guarda(f);
      ASSERT_NE(nullptr, f[0].vuelo);
      ASSERT_FALSE(f[0].Posicion_Ok());
      ASSERT_NEAR(59.3, f[0].Ultimo().y, 1e-9) << "the mobile starts at the stored position";
      for (int k = 0; k < c.cambios; ++k) f[0].Activa_Desactiva_Ploteo(nullptr);
      ASSERT_TRUE(config_global.GravarTrack_MovingMap);
    }
    // Fixes in Madrid after the stored point's time (the mobile's making),
    // 1 s and 11 m apart; the second commits the first, which the minute
    // save writes.
    const TDatosGPSActual primero = Fix(-3.6527, 40.3977, 695.0f, "", -20);
    EXPECT_TRUE(f.AnyadePuntos(0, primero));
    EXPECT_TRUE(f.AnyadePuntos(0, Fix(-3.6527, 40.3978, 695.0f, "", -21)));
    TBloqueoFlota guarda(f);
    TVolGPS& t = *f[0].vuelo;
    {
      TCriticalSectionQOREntra b(t.Bloqueo_Puntos());
      ASSERT_GE(t.puntos.Numero(), 1);
      EXPECT_NEAR(40.3977, t.puntos[0].coord.y, 1e-9) << "the track begins at the first fix";
      EXPECT_EQ(primero.Hora, t.puntos[0].tiempo);
    }
    TRectCoord r;
    ASSERT_TRUE(t.Incre_Extremos(r));
    double x1, y1, x2, y2;
    r.Obten_Limites_Grados(x1, y1, x2, y2);
    EXPECT_LT(std::fabs(y2 - y1), 0.01) << "the track's extent, " << y1 << " to " << y2;
    EXPECT_LT(f[0].velocidad_aproximacion, 50.0) << "the mean speed [m/s] of the recording";
    // The file's first B record: 40 deg 23.862' N, 3 deg 39.162' W.
    const std::string igc = kt_test::ReadFile(kt_platform::ToSystemPath(t.nombre.c_str()));
    const size_t b = igc.find("\r\nB");
    ASSERT_NE(std::string::npos, b) << igc;
    EXPECT_EQ("4023862N00339162W", igc.substr(b + 9, 17));
  }
  config_global.GravarTrack_MovingMap = gravar;
  config_global.Default_Track_Format = formato;
}
