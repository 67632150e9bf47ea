// Navigation of a mobile: the targets the user sets, stepping along a
// route, the approach speed and time estimates, the alarms of passed route
// points on the sound thread, the Home waypoint and the fleet's starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "FlotaPrueba.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"
#include "gps/NMEAPty.hpp"
#include "platform/Sonido.hpp"

namespace {

class NavegacionMovil : public kt_test::FlotaPrueba {};

// Records the files the sound thread plays.
class OidoFalso : public kt_platform::ReproductorSonido {
public:
  OidoFalso() { antes_ = kt_platform::Instala_Reproductor(this); }
  ~OidoFalso() override { kt_platform::Instala_Reproductor(antes_); }
  void Reproduce(const char* fichero) override {
    std::string f(fichero);
    const size_t barra = f.find_last_of("/\\");
    std::lock_guard<std::mutex> g(m_);
    oidos_.push_back(barra == std::string::npos ? f : f.substr(barra + 1));
  }
  void Pitido() override {}
  std::vector<std::string> Espera(size_t n) {
    for (int i = 0; i < 500; i++) {
      {
        std::lock_guard<std::mutex> g(m_);
        if (oidos_.size() >= n) return oidos_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::lock_guard<std::mutex> g(m_);
    return oidos_;
  }

private:
  kt_platform::ReproductorSonido* antes_ = nullptr;
  std::mutex m_;
  std::vector<std::string> oidos_;
};

// A straight route of n points 200 m apart northwards from (2.0, 41.0).
void Ruta_Norte(TRuta& r, int n) {
  for (int i = 0; i < n; i++) {
    TPuntoCoord p;
    TPuntoCoord(2.0, 41.0).Punto_a_Rumbo_Distancia(p, 0.0, 200.0 * i);
    r.Anyade_Punto_Nombre(p, DString(("P" + std::to_string(i)).c_str()));
  }
}

// Gives every leg of r a road path along the leg itself (its start, its
// middle, its end), as a route computed on roads carries: the mobile is on
// the route while it is near that path.
void Caminos_Por_Los_Tramos(TRuta& r) {
  for (int i = 0; i + 1 < r.Numero_Balizas(); i++) {
    const TPuntoCoord a = r.Punto(i).pos, b = r.Punto(i + 1).pos;
    auto* tramo = new TPolilineaCoords();
    *tramo->puntos.Nuevo() = TPuntoCoord((a.x + b.x) / 2, (a.y + b.y) / 2);
    *tramo->puntos.Nuevo() = b;
    r.Pon_Polilinea_Tramo(tramo, i);
  }
}

TDatosGPSActual Fix_En(const TPuntoCoord& p, double segundos) {
  TDatosGPSActual d;
  d.Punto = TPuntoCoord(p.x, p.y, 100.0f);
  TTempsUTC t;
  t.Set_Ahora();
  d.Hora.SetSegs1970(std::floor(t.Segs1970()) - 1000 + segundos);
  d.Posicion_Valida = true;
  return d;
}

}  // namespace

TEST_F(NavegacionMovil, TargetsAndSteps) {
  TRuta ruta(nullptr);
  Ruta_Norte(ruta, 5);
  TRuta otra(nullptr);
  Ruta_Norte(otra, 3);
  TBaliza fuera(nullptr);
  struct Caso {
    const char* legend;
    std::function<void(TDatosMovilMovingMap&)> prueba;
  } casos[] = {
      {"a waypoint that is the route's third point: leg 1",
       [&](TDatosMovilMovingMap& m) {
         m.Ini_Navegacion(&ruta, 0);
         m.Ini_Navegacion(&ruta.Punto(2));
         EXPECT_EQ(&ruta, m.ruta_navegada);
         EXPECT_EQ(1.0, m.indice_tramo_ruta);
         EXPECT_EQ(&ruta.Punto(2), m.baliza_objetivo);
       }},
      {"a waypoint outside the route drops the route",
       [&](TDatosMovilMovingMap& m) {
         m.Ini_Navegacion(&ruta, 2);
         m.Ini_Navegacion(&fuera);
         EXPECT_EQ(nullptr, m.ruta_navegada);
         EXPECT_EQ(&fuera, m.baliza_objetivo);
         EXPECT_TRUE(m.Navegacion_Activada());
       }},
      {"the same route again keeps the leg; another starts anew",
       [&](TDatosMovilMovingMap& m) {
         m.Ini_Navegacion(&ruta, 3);
         EXPECT_EQ(2.0, m.indice_tramo_ruta);
         m.Ini_Navegacion(&ruta, 0);
         EXPECT_EQ(2.0, m.indice_tramo_ruta);
         m.Ini_Navegacion(&otra, 0);
         EXPECT_EQ(-1.0, m.indice_tramo_ruta);
         m.baliza_objetivo = &fuera;
         m.Ini_Navegacion(nullptr, 0);
         EXPECT_FALSE(m.Navegacion_Activada());
       }},
      {"stepping back five legs from 1.0 stops at -1.0; without a route nothing",
       [&](TDatosMovilMovingMap& m) {
         m.indice_tramo_ruta = 1.0;
         m.Navegacion_Cambia_Baliza(-5);
         EXPECT_EQ(1.0, m.indice_tramo_ruta);
         m.Ini_Navegacion(&ruta, 2);
         m.Navegacion_Cambia_Baliza(-5);
         EXPECT_EQ(-1.0, m.indice_tramo_ruta);
         m.Navegacion_Cambia_Baliza(2);
         // Recomputed at once: somewhere on leg 1.
         EXPECT_EQ(1, int(m.indice_tramo_ruta));
       }},
      {"a 5-point route goes on from leg 2.0, not from 3.0",
       [&](TDatosMovilMovingMap& m) {
         EXPECT_FALSE(m.Puede_Navegar_Siguiente());
         EXPECT_FALSE(m.Puede_Navegar_Atras());
         m.Ini_Navegacion(&ruta, 0);
         EXPECT_FALSE(m.Puede_Navegar_Atras());
         m.indice_tramo_ruta = 2.0;
         EXPECT_TRUE(m.Puede_Navegar_Siguiente());
         EXPECT_TRUE(m.Puede_Navegar_Atras());
         m.indice_tramo_ruta = 3.0;
         EXPECT_FALSE(m.Puede_Navegar_Siguiente());
       }},
      {"Reset_Navegacion ends everything",
       [&](TDatosMovilMovingMap& m) {
         m.Ini_Navegacion(&ruta, 2);
         m.distancia_objetivo = 5.0;
         m.Reset_Navegacion();
         EXPECT_FALSE(m.Navegacion_Activada());
         EXPECT_EQ(-1.0, m.indice_tramo_ruta);
         EXPECT_EQ(-1.0, m.distancia_objetivo);
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.legend);
    TDatosMovilMovingMap m(nullptr, nullptr);
    c.prueba(m);
  }
}

TEST_F(NavegacionMovil, ApproachSpeedAndTimes) {
  TBaliza destino(nullptr);
  TPuntoCoord origen(2.0, 41.0);
  origen.Punto_a_Rumbo_Distancia(destino.pos, 0.0, 1050.0);
  struct {
    const char* legend;
    double paso;  // [m] towards the target every second
  } casos[] = {{"standing still", 0.0}, {"5 m/s", 5.0}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.legend);
    TDatosMovilMovingMap m(nullptr, nullptr);
    m.Activate(0, nullptr);
    m.Ini_Navegacion(&destino);
    for (int i = 0; i <= 10; i++) {
      TPuntoCoord p;
      origen.Punto_a_Rumbo_Distancia(p, 0.0, c.paso * i);
      m.Anyade(true, Fix_En(p, i));
    }
    EXPECT_NEAR(1050.0 - 10 * c.paso, m.distancia_objetivo, 2.0);
    EXPECT_NEAR(m.distancia_objetivo, m.distancia_total, 1e-9);
    // Northwards (the UTM grid's north, 0.66 degrees off true north at 2 E).
    EXPECT_NEAR(0.0, std::remainder(m.rumbo_objetivo, 2 * M_PI), 0.02);
    if (c.paso == 0) {
      EXPECT_EQ(0.0, m.velocidad_aproximacion);
      EXPECT_EQ(-1.0, m.tiempo_objetivo);
      EXPECT_EQ(-1.0, m.tiempo_fin_ruta);
    } else {
      EXPECT_NEAR(5.0, m.velocidad_aproximacion, 0.01);
      EXPECT_NEAR(200.0, m.tiempo_objetivo, 0.5);
      EXPECT_DOUBLE_EQ(m.distancia_objetivo / m.velocidad_aproximacion, m.tiempo_objetivo);
    }
  }
}

TEST_F(NavegacionMovil, PassingARoutePointSoundsItAndTheNearNextOne) {
  OidoFalso oido;
  // The linked WAVs exist beside the program.
  for (const char* n : {"uno.wav", "dos.wav"}) std::ofstream(dir_.file(n)) << "RIFF";
  TRuta ruta(nullptr);
  Ruta_Norte(ruta, 2);
  for (int i = 0; i < 2; i++) {
    ruta.Punto(i).contenedor = new TContenedor(&ruta.Punto(i));
    ruta.Punto(i).contenedor->Anyade(i == 0 ? "uno.wav" : "dos.wav", "", 0);
  }
  TDatosMovilMovingMap m(nullptr, nullptr);
  m.Activate(0, nullptr);
  m.Ini_Navegacion(&ruta, 0);
  // Two fixes south of point 0, the third on it.
  for (int i = 0; i < 3; i++) {
    TPuntoCoord p;
    ruta.Punto(0).pos.Punto_a_Rumbo_Distancia(p, 3.14159265, 10.0 * (2 - i));
    m.Anyade(true, Fix_En(p, i));
  }
  EXPECT_GE(m.indice_tramo_ruta, 0.0);
  EXPECT_GT(m.cuenta_fuera_ruta, 0);  // a straight leg has no path to be on
  const std::vector<std::string> oidos = oido.Espera(3);
  ASSERT_EQ(3u, oidos.size());
  EXPECT_EQ("uno.wav", oidos[0]);
  TStringNomFitx luego;
  ASSERT_TRUE(Genera_Aviso_Voz(600, luego));
  EXPECT_EQ(std::string(luego.nom_fitx_ext()), oidos[1]);
  EXPECT_EQ("dos.wav", oidos[2]);
}

// A route computed on roads: point 1, 600 m ahead, turns right, with the
// prompt and the announcement distances the instructions give it (800, 300
// and 40 m). Driving towards it at 5 m/s announces it three times, each
// when the mobile (5 s ahead) comes within the distance: with the distance
// while farther than 55 m, then the turn alone. The fixes are 590, 570...
// m away: 565 m ahead is said "500", 285 m "200" (hundreds rounded down).
TEST_F(NavegacionMovil, ApproachingAGuidedTurnAnnouncesItAtEachDistance) {
  OidoFalso oido;
  TRuta ruta(nullptr);
  for (double d : {0.0, 600.0, 800.0}) {
    TPuntoCoord p;
    TPuntoCoord(2.0, 41.0).Punto_a_Rumbo_Distancia(p, 0.0, d);
    ruta.Anyade_Punto_Nombre(p, DString("P"));
  }
  ruta.puntos_onroad = new TVectorOnRoad;
  Caminos_Por_Los_Tramos(ruta);
  TBaliza& giro = ruta.Punto(1);
  giro.simbolo = MANIOBRA_DERECHA;
  TListaSonidos aviso(4, 4);
  ASSERT_TRUE(Genera_Aviso_Voz_Rotonda(MANIOBRA_DERECHA, aviso));
  giro.contenedor = new TContenedor(&giro);
  giro.contenedor->Anyade(aviso[0].c_str(), "", 0);
  for (double d : {800.0, 300.0, 40.0}) giro.contenedor->Tiempos().Inserta(&d, -1);

  TDatosMovilMovingMap m(nullptr, nullptr);
  m.Activate(0, nullptr);
  m.Ini_Navegacion(&ruta, 1);
  // A fix every 4 s, 20 m apart, from 10 m past point 0 to 10 m short of
  // point 1; each announcement heard before the next fix.
  size_t oidos = 0;
  for (int i = 0; i < 30; i++) {
    TPuntoCoord p;
    ruta.Punto(0).pos.Punto_a_Rumbo_Distancia(p, 0.0, 10.0 + 20.0 * i);
    const int antes = giro.contenedor->Tiempos().Numero();
    m.Anyade(true, Fix_En(p, 4.0 * i));
    if (giro.contenedor->Tiempos().Numero() < antes) oidos = oido.Espera(oidos + 1).size();
  }
  EXPECT_EQ(0, giro.contenedor->Tiempos().Numero());
  const std::vector<std::string> esperados = {"after.wav", "500.wav", "meters.wav", "TurnRight.wav",
                                              "after.wav", "200.wav", "meters.wav", "TurnRight.wav",
                                              "TurnRight.wav"};
  EXPECT_EQ(esperados, oido.Espera(esperados.size()));
}

// A straight leg (no path): the target is the next route point itself, and
// every fix counts as off route. P0 at 1000 m, P1 2000 m north at 900 m;
// the mobile flies north at 1100 m and is 1000 m short of P1 at the end:
// altitude over the target 200 m, glide ratio to it 1000 / 200 = 5.
TEST_F(NavegacionMovil, AStraightLegTargetsTheNextPointItself) {
  TRuta ruta(nullptr);
  Ruta_Norte(ruta, 2);
  ruta.Punto(0).pos.altura = 1000.0f;
  TPuntoCoord p1;
  ruta.Punto(0).pos.Punto_a_Rumbo_Distancia(p1, 0.0, 2000.0);
  ruta.Punto(1).pos = TPuntoCoord(p1.x, p1.y, 900.0f);
  TDatosMovilMovingMap m(nullptr, nullptr);
  m.Activate(0, nullptr);
  m.Ini_Navegacion(&ruta, 1);
  const int fijos = 6;
  for (int i = 0; i < fijos; i++) {
    TPuntoCoord p;
    ruta.Punto(0).pos.Punto_a_Rumbo_Distancia(p, 0.0, 500.0 + 100.0 * i);
    TDatosGPSActual d = Fix_En(p, 10.0 * i);
    d.Punto.altura = 1100.0f;
    m.Anyade(true, d);
    SCOPED_TRACE(i);
    EXPECT_EQ(&ruta.Punto(1), m.baliza_objetivo);
    EXPECT_EQ(i + 1, m.cuenta_fuera_ruta);
  }
  TPuntoCoord ultimo;
  ruta.Punto(0).pos.Punto_a_Rumbo_Distancia(ultimo, 0.0, 500.0 + 100.0 * (fijos - 1));
  EXPECT_NEAR(ultimo.Distancia(ruta.Punto(1).pos, 1), m.distancia_objetivo, 1e-6);
  EXPECT_NEAR(1000.0, m.distancia_objetivo, 2.0);
  TValCampo v;
  ASSERT_TRUE(m.Retorna_Val_Campo_Global(312, v, true, false));
  EXPECT_NEAR(200.0, v.numero, 1e-3);
  ASSERT_TRUE(m.Retorna_Val_Campo_Global(315, v, true, false));
  EXPECT_NEAR(5.0, v.numero, 0.01);
}

TEST_F(NavegacionMovil, HomeAtTheFirstFixAndTheFleetsStarts) {
  kt_test::AjusteBool home(config_global.Mark_Home_WPT, true);
  TControlFlota& f = Flota();
  f.AnyadePuntos(0, Fix(2.5, 41.5));
  TDatosMovilMovingMap& m = f[0];
  ASSERT_NE(nullptr, m.baliza_home);
  EXPECT_STREQ("Home", m.baliza_home->nom.c_str());
  EXPECT_STREQ("Residence 2", m.baliza_home->icono.c_str());
  EXPECT_NEAR(2.5, m.baliza_home->pos.x, 1e-9);
  EXPECT_EQ(m.baliza_home, m.baliza_objetivo);

  TBaliza mercado(nullptr);
  mercado.nom = "Market";
  mercado.pos = TPuntoCoord(2.6, 41.6);
  f.Ini_Navegacion(&mercado);
  EXPECT_EQ(&mercado, m.baliza_objetivo);
  ASSERT_NE(nullptr, f.GetUltimaBalizaHistorics());
  EXPECT_STREQ("Market", f.GetUltimaBalizaHistorics()->nom.c_str());

  TRuta ruta(nullptr);
  Ruta_Norte(ruta, 3);
  f.Ini_Navegacion(&ruta, 1, true);
  EXPECT_EQ(&ruta, m.ruta_navegada);
  EXPECT_EQ(0.0, m.indice_tramo_ruta);
  EXPECT_TRUE(m.opcion_en_carretera);
  f.Cancela_Navegacion();  // the selected mobile: none is selected
  f.Cambia_Seleccionado(0);
  f.Cancela_Navegacion();
  EXPECT_FALSE(m.Navegacion_Activada());
}
