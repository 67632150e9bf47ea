// The routing thread on a small road map made by the map writer, and route
// requests on a worker while the main thread extends a route's
// instructions and resolves addresses on the same map.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "base/MonitorProc.hpp"
#include "geodesy/GeoCode.hpp"
#include "gps/ThreadRouting.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/vector/BusquedaCamino.hpp"
#include "maps/vector/MapaRutasSupport.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"

using namespace kt_rutas_test;

namespace {

// A gate the fake calculations wait at.
class Puerta {
 public:
  void Abre() {
    std::lock_guard<std::mutex> g(m_);
    abierta_ = true;
    cv_.notify_all();
  }
  void Espera() {
    std::unique_lock<std::mutex> g(m_);
    cv_.wait(g, [&] { return abierta_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool abierta_ = false;
};

template <class F>
bool Hasta(F f, int ms = 20000) {
  for (int i = 0; i < ms / 5; i++) {
    if (f()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return f();
}

class ConcurrenciaRouting : public MapaAbierto {
 protected:
  void SetUp() override {
    MapaAbierto::SetUp();
    ASSERT_TRUE(Abre(Mapa(Vias_Cruce(), Grafo_Cruce())));
    seguida_.Anyade_Punto_Nombre(TPuntoCoord(7.0203, 45.0052), DString("A"));
    seguida_.Anyade_Punto_Nombre(TPuntoCoord(7.0102, 45.0149), DString("B"));
    seguida_.color = 0x123456;
    seguida_.ancho_linea = 3;
  }
  bool Calcula(TDadesCamiCurt& d) { return mapa_->Calcula_Ruta(d, mapa_.get()); }
  TRuta seguida_;
};

}  // namespace

TEST_F(ConcurrenciaRouting, TwoRequestsInOneCalculationGiveOneResult) {
  Puerta puerta;
  std::atomic<int> calculos{0};
  TThreadRouting hilo([&](TDadesCamiCurt& d) {
    calculos++;
    puerta.Espera();
    return Calcula(d);
  });
  ASSERT_TRUE(hilo.Pide_Calculo(&seguida_, TPuntoCoord(7.0203, 45.0052), -1.0));
  EXPECT_FALSE(hilo.Pide_Calculo(&seguida_, TPuntoCoord(7.0204, 45.0052), -1.0));
  EXPECT_EQ(hilo.Recoge_Ruta(), nullptr);
  puerta.Abre();
  TRuta* r = nullptr;
  ASSERT_TRUE(Hasta([&] { return (r = hilo.Recoge_Ruta()) != nullptr; }));
  EXPECT_EQ(r, &seguida_);
  EXPECT_EQ(calculos.load(), 1);
  ASSERT_NE(seguida_.puntos_onroad, nullptr);
  EXPECT_EQ(seguida_.Numero_Balizas(), 3);
  EXPECT_STREQ(seguida_.Punto(1).nom.c_str(), "Carrer C");
  EXPECT_EQ(seguida_.color, 0x123456u);
  EXPECT_EQ(seguida_.ancho_linea, 3);
  EXPECT_EQ(hilo.Recoge_Ruta(), nullptr) << "delivered once";
  // Idle again: the next request is taken.
  EXPECT_TRUE(hilo.Pide_Calculo(&seguida_, TPuntoCoord(7.0203, 45.0052), -1.0));
  ASSERT_TRUE(Hasta([&] { return hilo.Recoge_Ruta() != nullptr; }));
}

TEST_F(ConcurrenciaRouting, FailuresLeaveTheRouteAndTakeTheNextRequest) {
  // No map with a network at the start.
  TCjtoCharts vacio(nullptr);
  {
    TThreadRouting hilo(&vacio);
    ASSERT_TRUE(hilo.Pide_Calculo(&seguida_, TPuntoCoord(7.0203, 45.0052), -1.0));
    ASSERT_TRUE(Hasta([&] { return !hilo.Calculando(); }));
    EXPECT_EQ(hilo.Recoge_Ruta(), nullptr);
    EXPECT_STREQ(hilo.Error().c_str(), "Map not found in start position");
    EXPECT_EQ(seguida_.Numero_Balizas(), 2);
    EXPECT_EQ(seguida_.puntos_onroad, nullptr);
    EXPECT_TRUE(hilo.Pide_Calculo(&seguida_, TPuntoCoord(7.0203, 45.0052), -1.0));
    ASSERT_TRUE(Hasta([&] { return !hilo.Calculando(); }));
  }
  // A calculation that throws does not block the later ones.
  std::atomic<bool> lanza{true};
  TThreadRouting hilo([&](TDadesCamiCurt& d) {
    if (lanza) throw std::runtime_error("search");
    return Calcula(d);
  });
  ASSERT_TRUE(hilo.Pide_Calculo(&seguida_, TPuntoCoord(7.0203, 45.0052), -1.0));
  ASSERT_TRUE(Hasta([&] { return !hilo.Calculando(); }));
  EXPECT_EQ(hilo.Recoge_Ruta(), nullptr);
  EXPECT_FALSE(hilo.Error().IsEmpty());
  EXPECT_EQ(seguida_.Numero_Balizas(), 2);
  lanza = false;
  ASSERT_TRUE(hilo.Pide_Calculo(&seguida_, TPuntoCoord(7.0203, 45.0052), -1.0));
  ASSERT_TRUE(Hasta([&] { return hilo.Recoge_Ruta() != nullptr; }));
  EXPECT_EQ(seguida_.Numero_Balizas(), 3);
  EXPECT_TRUE(hilo.Error().IsEmpty());
}

TEST_F(ConcurrenciaRouting, DestructionDuringACalculationReturns) {
  std::atomic<bool> empezado{false};
  const auto t0 = std::chrono::steady_clock::now();
  {
    TThreadRouting hilo([&](TDadesCamiCurt& d) {
      empezado = true;
      // A long search: it ends when its monitor is asked to stop.
      while (!d.monitor->HayStop()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
      return false;
    });
    ASSERT_TRUE(hilo.Pide_Calculo(&seguida_, TPuntoCoord(7.0203, 45.0052), -1.0));
    ASSERT_TRUE(Hasta([&] { return empezado.load(); }));
  }
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  EXPECT_EQ(seguida_.Numero_Balizas(), 2);
}

TEST_F(ConcurrenciaRouting, RequestsWhileInstructionsAreExtendedAndAddressesResolved) {
  // A route whose guidance the main thread extends while a worker runs
  // requests on the same network.
  TRuta guiada;
  {
    TDadesCamiCurt d;
    d.inicio = TPuntoCoord(7.0062, 45.0052);
    d.destino = TPuntoCoord(7.0102, 45.0149);
    d.ruta = &guiada;
    d.limite_instrucciones = 1;
    ASSERT_TRUE(Calcula(d)) << d.error.c_str();
  }
  std::atomic<bool> fin{false};
  std::atomic<int> rutas{0};
  std::thread trabajador([&] {
    for (int i = 0; i < 20; i++) {
      TRuta r;
      TDadesCamiCurt d;
      d.inicio = TPuntoCoord(7.0203 + 0.0001 * (i % 5), 45.0052);
      d.destino = TPuntoCoord(7.0102, 45.0149);
      d.ruta = &r;
      if (Calcula(d)) rutas++;
    }
    fin = true;
  });
  int extensiones = 0;
  while (!fin) {
    if (Extiende_Instrucciones(guiada, guiada.puntos_onroad->puntos_procesados - 1)) extensiones++;
    TGeoCode g;
    mapa_->Coords_a_Geocode(TPuntoCoord(7.0101, 45.0151), g, 0);
    std::this_thread::yield();
  }
  trabajador.join();
  EXPECT_EQ(rutas.load(), 20);
  EXPECT_GE(guiada.puntos_onroad->puntos_procesados, 1);
}
