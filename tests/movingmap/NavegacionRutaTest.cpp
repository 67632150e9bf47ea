// Navigation along a real route end to end: the 16-point route of an
// OpenCPN file, driven by gpsbabel (interpolated every 50 m, a fix every
// 5 s) into NMEA that feeds the own mobile with the device clock following
// the fixes. The leg index climbs through every leg, every fix counts as
// off the straight legs (they have no path), passed points sound the
// alarm, and navigation ends at the last point; a copy of the route with two points moved aside, its legs given
// road paths, counts the fixes away from it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <mutex>
#include <regex>
#include <set>
#include <thread>
#include <string>
#include <vector>

#include "FijosNMEA.hpp"
#include "FlotaPrueba.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "data/routes/Ruta.hpp"
#include "services/ConfigPuertos.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/NMEAPty.hpp"
#include "gps/nmea/FixNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "platform/Reloj.hpp"
#include "platform/Sonido.hpp"

namespace {

class NavegacionRuta : public kt_test::FlotaPrueba {
protected:
  void TearDown() override {
    kt_platform::Anula_Correccion_Hora();
    FlotaPrueba::TearDown();
  }
};

class OidoFalso : public kt_platform::ReproductorSonido {
public:
  OidoFalso() { antes_ = kt_platform::Instala_Reproductor(this); }
  ~OidoFalso() override { kt_platform::Instala_Reproductor(antes_); }
  void Reproduce(const char* fichero) override {
    std::lock_guard<std::mutex> g(m_);
    oidos_.push_back(fichero);
  }
  void Pitido() override {}
  size_t Cuenta(const std::string& fin) {
    std::lock_guard<std::mutex> g(m_);
    return size_t(std::count_if(oidos_.begin(), oidos_.end(), [&](const std::string& s) {
      return s.size() >= fin.size() && s.compare(s.size() - fin.size(), fin.size(), fin) == 0;
    }));
  }

private:
  kt_platform::ReproductorSonido* antes_ = nullptr;
  std::mutex m_;
  std::vector<std::string> oidos_;
};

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

// The route points of the GPX file, in order.
std::vector<TPuntoCoord> Puntos_Ruta() {
  const std::string gpx = kt_test::ReadFile(kt_test::DataPath("gpx/opencpn.gpx"));
  const std::regex rtept("<rtept lat=\"([-0-9.]+)\" lon=\"([-0-9.]+)\"");
  std::vector<TPuntoCoord> r;
  for (auto it = std::sregex_iterator(gpx.begin(), gpx.end(), rtept); it != std::sregex_iterator(); ++it)
    r.emplace_back(std::stod((*it)[2]), std::stod((*it)[1]));
  return r;
}

struct Recorrido {
  std::set<int> tramos;        // leg indexes seen
  int max_fuera = 0;           // the longest off-route run
  bool vuelve_a_ruta = false;  // back to 0 after a run
  int fuera_antes_del_inicio = 0;
};

// Feeds the NMEA drive to the mobile, the device clock on each fix.
Recorrido Conduce(TDatosMovilMovingMap& m) {
  Recorrido r;
  const std::vector<TDatosGPSActual> fijos = kt_test::Fijos_NMEA("nmea/opencpn-ruta.nmea", true);
  EXPECT_FALSE(fijos.empty());
  for (TDatosGPSActual d : fijos) {  // one update per fix, with its altitude
    kt_platform::Fija_Hora_UTC(kt_platform::FechaHora{d.Hora.anyo, d.Hora.mes, d.Hora.dia, d.Hora.hora,
                                                      d.Hora.minuto, static_cast<int>(d.Hora.segundos), 0});
    d.Estado = ESTADO_GPS_DATOS;
    m.Anyade(true, d);
    if (!m.ruta_navegada) continue;
    const int i = static_cast<int>(m.indice_tramo_ruta);
    if (m.indice_tramo_ruta < 0) {
      r.fuera_antes_del_inicio = m.cuenta_fuera_ruta;
      continue;
    }
    r.tramos.insert(i);
    if (m.cuenta_fuera_ruta > 0 && m.cuenta_fuera_ruta > r.max_fuera) r.max_fuera = m.cuenta_fuera_ruta;
    if (m.cuenta_fuera_ruta == 0 && r.max_fuera > 0) r.vuelve_a_ruta = true;
  }
  return r;
}

void Comprueba_Fin(const TDatosMovilMovingMap& m) {
  EXPECT_EQ(nullptr, m.ruta_navegada);
  EXPECT_EQ(nullptr, m.baliza_objetivo);
  for (double v : {m.indice_tramo_ruta, m.distancia_en_ruta, m.distancia_objetivo, m.distancia_total, m.tiempo_objetivo,
                   m.tiempo_fin_ruta, m.velocidad_aproximacion, m.rumbo_objetivo})
    EXPECT_EQ(-1.0, v);
}

}  // namespace

// Straight legs give no path to be on: every fix counts as off the route
// and the count never returns to 0 (the legs with paths are the test
// below).
TEST_F(NavegacionRuta, AlongTheOpenCPNRoute) {
  OidoFalso oido;
  const std::string alarma = dir_.file("alarm.wav");
  std::ofstream(alarma) << "RIFF";
  kt_test::AjusteTexto sonido(config_global.Nombre_Fitx_Alarma, kt_platform::FromSystemPath(alarma).c_str());
  const std::vector<TPuntoCoord> puntos = Puntos_Ruta();
  ASSERT_EQ(16u, puntos.size());
  TRuta ruta(nullptr);
  for (size_t i = 0; i < puntos.size(); i++) ruta.Anyade_Punto_Nombre(puntos[i], DString(std::to_string(i).c_str()));

  TDatosMovilMovingMap m(nullptr, nullptr);
  m.Activate(0, nullptr);
  m.Ini_Navegacion(&ruta, 0);
  const Recorrido r = Conduce(m);
  for (int i = 0; i < 15; i++) EXPECT_EQ(1u, r.tramos.count(i)) << "leg " << i;
  EXPECT_GT(r.max_fuera, 100);
  EXPECT_FALSE(r.vuelve_a_ruta);
  Comprueba_Fin(m);
  // The sound thread plays the alarms it is handed (a new list replaces one
  // not played yet).
  for (int i = 0; i < 300 && oido.Cuenta("alarm.wav") == 0; i++)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_GE(oido.Cuenta("alarm.wav"), 1u);
}

TEST_F(NavegacionRuta, TwoPointsMovedAside) {
  const std::vector<TPuntoCoord> puntos = Puntos_Ruta();
  ASSERT_EQ(16u, puntos.size());
  TRuta ruta(nullptr);
  for (size_t i = 0; i < puntos.size(); i++) {
    TPuntoCoord p = puntos[i];
    if (i == 5 || i == 10) {
      // 200 m across the leg that arrives at the point.
      const double rumbo = puntos[i - 1].Calcula_Rumbo(puntos[i]);
      puntos[i].Punto_a_Rumbo_Distancia(p, rumbo + M_PI / 2, 200.0);
    }
    ruta.Anyade_Punto_Nombre(p, DString(std::to_string(i).c_str()));
  }
  Caminos_Por_Los_Tramos(ruta);
  TDatosMovilMovingMap m(nullptr, nullptr);
  m.Activate(0, nullptr);
  m.Ini_Navegacion(&ruta, 0);
  const Recorrido r = Conduce(m);
  EXPECT_GT(r.max_fuera, 0);
  EXPECT_TRUE(r.vuelve_a_ruta);
}
