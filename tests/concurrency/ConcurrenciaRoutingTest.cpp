// The routing thread on a small road map made by the map writer, and route
// requests on a worker while the main thread extends a route's
// instructions and resolves addresses on the same map; and the view's
// re-routes (a new route from the routing thread swapped into the
// navigation route) while it paints the route, the search's progress and
// a selected route point, and a port thread navigates the route.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "EncuentroHilos.hpp"
#include "base/MonitorProc.hpp"
#include "document/EstadoBoton.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/GeoCode.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "gps/ThreadRouting.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/vector/BusquedaCamino.hpp"
#include "maps/vector/MapaRutasSupport.hpp"
#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "movingmap/FlotaPrueba.hpp"
#include "platform/Window.hpp"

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

namespace {

// The view's routing thread computes on the test map; each calculation,
// once its search is done, waits for two more paints of the view, which
// draw its progress meanwhile. The wait reads the stop word alone: the
// monitors' lock (HayStop) would order the search's writes before the
// paints.
class VisorRutas : public TVisor_KartovelQuivet {
 public:
  std::unique_ptr<TThreadRouting> Crea_Thread_Routing() override {
    return std::make_unique<TThreadRouting>([this](TDadesCamiCurt& d) {
      const bool ok = mapa->Calcula_Ruta(d, mapa);
      const int vista = pinturas.load();
      const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (pinturas.load() < vista + 2 && !d.monitor->Lee_Stop() && std::chrono::steady_clock::now() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      return ok;
    });
  }
  TMapaVectorialFast* mapa = nullptr;
  std::atomic<int> pinturas{0};
};

class ReRuta : public kt_test::FlotaPrueba {
 protected:
  void SetUp() override {
    FlotaPrueba::SetUp();
    const std::string fichero = dir_.file("rutas.mpvf");
    kt_test::WriteFile(fichero, Mapa(Vias_Cruce(), Grafo_Cruce()));
    mapa_ = std::make_unique<TMapaVectorialFast>(nullptr);
    DString error;
    ASSERT_TRUE(mapa_->Lee_Mapa(TStringNomFitx(fichero.c_str()), error, nullptr, nullptr, false)) << error.c_str();
    visor.mapa = mapa_.get();
    visor.datos = doc_.get();
    doc_->visor = &visor;
    visor.Init(&ventana);
    TProyeccion utm;
    utm.SetProyeccion(new TProyeccionUTM(32, true));
    visor.dc_propio.Set_Proyeccion(utm);
    visor.dc_propio.Centra_En(TPuntoCoord(7.013, 45.010), 0.2);
    ASSERT_TRUE(Flota().AnyadePuntos(0, Fix(7.0203, 45.0052, 100.0f, "", 120.0)));
    Flota().Cambia_Seleccionado(0);
    // "NavigationRoute.rte" from Carrer B to the end of Carrer D, followed
    // from point 1.
    ruta = new TRuta(&doc_->rutas);
    TDadesCamiCurt d;
    d.inicio = TPuntoCoord(7.0203, 45.0052);
    d.destino = TPuntoCoord(7.0102, 45.0149);
    d.limite_instrucciones = 20;
    d.ruta = ruta;
    ASSERT_TRUE(mapa_->Calcula_Ruta(d, mapa_.get())) << d.error.c_str();
    ruta->nombre = "NavigationRoute.rte";
    doc_->rutas.Inserta(ruta, -1);
    Flota().Ini_Navegacion(ruta, 1, true);
  }
  void TearDown() override {
    Flota().Cancela_Navegacion();
    doc_->visor = nullptr;
    FlotaPrueba::TearDown();
  }

  std::unique_ptr<TMapaVectorialFast> mapa_;  // outlives the view's routing thread
  kt_platform::VentanaHeadless ventana{240, 320};
  VisorRutas visor;
  TRuta* ruta = nullptr;
};

}  // namespace

TEST_F(ReRuta, NewRoutesSwappedInWhileTheViewPaintsTheRouteAndItsSelection) {
  TTempsUTC ahora;
  ahora.Set_Ahora();
  const double t0 = std::floor(ahora.Segs1970()) - 5000;
  constexpr int kFijos = 300;
  kt_test::EncuentroHilos encuentro(1);
  std::thread puerto([&] {
    for (int i = 0; i < kFijos; i++) {
      encuentro.AntesDelFijo(i, kFijos);
      // Along Carrer A, 400 m off the route.
      TDatosGPSActual d = Fix(7.010 + 0.00001 * (i % 50), 45.006);
      d.Hora.SetSegs1970(t0 + i);
      Flota().AnyadePuntos(0, d);
    }
    encuentro.PuertoTerminado();
  });
  TDibIG imagen;
  int recogidas = 0;
  TElementoGPS* elegido = nullptr;  // the route point selected on the last pass
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (encuentro.OtraVuelta() || (recogidas < 2 && std::chrono::steady_clock::now() < limite)) {
    {
      // Off the route for 5 s: a request when idle, a collection when done.
      TBloqueoFlota guarda(Flota());
      TDatosMovilMovingMap* movil = Flota().MovilSeleccionado();
      if (!movil) {
        ADD_FAILURE() << "no mobile";
        break;
      }
      movil->cuenta_fuera_ruta = 1;
      movil->tiempo_fuera_ruta.Set_Ahora();
      movil->tiempo_fuera_ruta -= TDifTemps(5.0);
      visor.apuntado = ruta;
      visor.Actualiza_Navegacion_Carretera(*movil);
    }
    if (visor.Get_Objeto_Senyalado() == nullptr) {
      recogidas++;
      EXPECT_EQ(visor.Elemento_Seleccionado(), nullptr) << "the selected point went with the old route";
    } else if (elegido) {
      EXPECT_EQ(visor.Elemento_Seleccionado(), elegido);
    }
    visor.dc_propio.BeginPaintDib(TRectIG(0, 0, 240, 320), nullptr);
    visor.Pinta();
    visor.dc_propio.EndPaintDib(imagen);
    visor.pinturas++;
    {
      TCriticalSectionQOREntra puntos(ruta->Bloqueo_Puntos());
      elegido = ruta->Numero_Balizas() > 0 ? &ruta->Punto(ruta->Numero_Balizas() / 2) : nullptr;
      visor.seleccionado = elegido;
    }
    int tipo = 0;
    bool marcado = false, visible = false, activo = false;
    Obten_Estado_Boton(TComandasKartovel(1906), tipo, marcado, visible, activo, &visor, doc_.get(), nullptr);
    encuentro.VueltaHecha();
  }
  puerto.join();
  EXPECT_GE(recogidas, 2);
  TBloqueoFlota guarda(Flota());
  EXPECT_EQ(Flota().MovilSeleccionado()->ruta_navegada, ruta);
  TCriticalSectionQOREntra puntos(ruta->Bloqueo_Puntos());
  EXPECT_GT(ruta->Numero_Balizas(), 1);
}
