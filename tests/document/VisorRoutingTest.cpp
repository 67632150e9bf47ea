// On-road navigation kept up to date on every fix: a mobile of the fleet
// follows "NavigationRoute.rte", computed on a small road map made by the
// map writer; its fixes go through the real-time path. Off its route for
// more than 4 s it gets a new route from the routing thread (computing on
// the same map), followed from point 1; otherwise the route's turn
// instructions grow ahead of it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <tuple>

#include "data/routes/Ruta.hpp"
#include "data/routes/RutaOnRoad.hpp"
#include "document/EstadoBoton.hpp"
#include "services/Config.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/GeoCode.hpp"
#include "gps/ThreadRouting.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/Mapa.hpp"
#include "maps/vector/BusquedaCamino.hpp"
#include "maps/vector/MapaRutasSupport.hpp"
#include "movingmap/FlotaPrueba.hpp"
#include "platform/Window.hpp"

using namespace kt_rutas_test;

namespace {

// The view whose routing thread computes on the test map and counts its
// calculations.
class VisorRutas : public TVisor_KartovelQuivet {
 public:
  std::unique_ptr<TThreadRouting> Crea_Thread_Routing() override {
    creados++;
    return std::make_unique<TThreadRouting>([this](TDadesCamiCurt& d) {
      // Held while the test acts on the view (at most 30 s).
      for (int i = 0; i < 30000 && retenido; i++) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const bool ok = mapa->Calcula_Ruta(d, mapa);
      rumbo_pedido = d.rumbo;
      calculos++;
      return ok;
    });
  }
  TMapaVectorialFast* mapa = nullptr;
  int creados = 0;
  std::atomic<int> calculos{0};
  std::atomic<double> rumbo_pedido{0.0};
  std::atomic<bool> retenido{false};
};

class VisorRouting : public kt_test::FlotaPrueba {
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
    // On Carrer B, east of node 1.
    ASSERT_TRUE(Flota().AnyadePuntos(0, Fix(7.0203, 45.0052, 100.0f, "", 120.0)));
    Flota().Cambia_Seleccionado(0);
    movil = Flota().MovilSeleccionado();
    ASSERT_NE(movil, nullptr);
  }
  void TearDown() override {
    Flota().Cancela_Navegacion();
    doc_->visor = nullptr;
    FlotaPrueba::TearDown();
  }

  // "NavigationRoute.rte" from Carrer B to the end of Carrer D, with turn
  // instructions for its first `instrucciones` points, followed from point 1.
  TRuta* Navega(int instrucciones) {
    auto* ruta = new TRuta(&doc_->rutas);
    TDadesCamiCurt d;
    d.inicio = TPuntoCoord(7.0203, 45.0052);
    d.destino = TPuntoCoord(7.0102, 45.0149);
    d.limite_instrucciones = instrucciones;
    d.ruta = ruta;
    EXPECT_TRUE(mapa_->Calcula_Ruta(d, mapa_.get())) << d.error.c_str();
    ruta->nombre = "NavigationRoute.rte";
    doc_->rutas.Inserta(ruta, -1);
    Flota().Ini_Navegacion(ruta, 1, true);
    return ruta;
  }
  // A fix `atras` seconds old through the real-time path (no repaint).
  void Fija(double lon, double lat, double atras = 0.0) {
    visor.Nuevo_Punto_Moving_Map(0, false, Fix(lon, lat, 100.0f, "", atras), false);
  }
  // Moves the moment the mobile left its route `segundos` back.
  void Fuera_Desde(double segundos) {
    movil->tiempo_fuera_ruta.Set_Ahora();
    movil->tiempo_fuera_ruta -= TDifTemps(segundos);
  }

  std::unique_ptr<TMapaVectorialFast> mapa_;  // outlives the view's routing thread
  kt_platform::VentanaHeadless ventana{240, 320};
  VisorRutas visor;
  TDatosMovilMovingMap* movil = nullptr;
};

TEST_F(VisorRouting, OffTheRouteANewRouteIsAskedForAfterFourSecondsAndFollowedFromPointOne) {
  TRuta* ruta = Navega(20);
  ASSERT_GT(ruta->Numero_Balizas(), 1);
  const TPuntoCoord destino = ruta->Punto(ruta->Numero_Balizas() - 1).pos;
  // On Carrer A, 400 m off the route: the mobile counts itself off it.
  Fija(7.010, 45.006, 60.0);
  ASSERT_GE(movil->cuenta_fuera_ruta, 1);
  EXPECT_EQ(visor.Thread_Routing(), nullptr) << "left the route just now";
  // 3 s off the route: still no request.
  Fuera_Desde(3.0);
  Fija(7.0101, 45.0061, 30.0);
  EXPECT_EQ(visor.Thread_Routing(), nullptr);
  EXPECT_EQ(visor.calculos, 0);
  // 5 s: the worker is made and asked, from the mobile's position.
  Fuera_Desde(5.0);
  visor.apuntado = ruta;
  Fija(7.0102, 45.0062);
  ASSERT_NE(visor.Thread_Routing(), nullptr);
  EXPECT_EQ(visor.creados, 1);
  // Collected on a later fix: the same route, new points from the mobile's
  // position to the same destination, followed from point 1.
  bool recogida = false;
  for (int i = 0; i < 2000 && !recogida; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    movil->cuenta_fuera_ruta = 0;  // back on a road: no more requests
    visor.Actualiza_Navegacion_Carretera(*movil);
    recogida = movil->indice_tramo_ruta == 0.0 && visor.apuntado == nullptr;
  }
  ASSERT_TRUE(recogida);
  EXPECT_EQ(visor.calculos, 1);
  EXPECT_EQ(visor.creados, 1);
  EXPECT_EQ(movil->ruta_navegada, ruta);
  EXPECT_TRUE(movil->opcion_en_carretera);
  EXPECT_NEAR(ruta->Punto(0).pos.x, 7.0102, 0.0005);
  const TPuntoCoord fin = ruta->Punto(ruta->Numero_Balizas() - 1).pos;
  EXPECT_NEAR(fin.x, destino.x, 1e-6);
  EXPECT_NEAR(fin.y, destino.y, 1e-6);
  TTempsUTC ahora;
  ahora.Set_Ahora();
  EXPECT_LT((ahora - movil->tiempo_fuera_ruta).segundos, 2.0) << "the off-route time is renewed";
  // The request carries the mobile's course as it is.
  EXPECT_NEAR(visor.rumbo_pedido, movil->rumbo, 1e-12);
}

TEST_F(VisorRouting, InstructionsGrowAheadOfTheMobileOnlyOnFixesWithoutRequestOrCollection) {
  const struct {
    const char* caso;
    double tramo;
    int fuera;             // off-route count
    double fuera_desde;    // [s]
    bool crecen;
  } casos[] = {
      {"within 5 points of the first without instructions", 0.0, 0, 0.0, true},
      {"more than 5 points behind it", -4.0, 0, 0.0, false},
      {"off the route 3 s: no request", 0.0, 1, 3.0, true},
      {"off the route 5 s: a request", 0.0, 1, 5.0, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Flota().Cancela_Navegacion();
    TRuta* ruta = Navega(1);
    ASSERT_NE(ruta->puntos_onroad, nullptr);
    const int antes = ruta->puntos_onroad->puntos_procesados;
    const int puntos = ruta->Numero_Balizas();
    ASSERT_LT(antes, puntos);
    movil->indice_tramo_ruta = c.tramo;
    movil->cuenta_fuera_ruta = c.fuera;
    Fuera_Desde(c.fuera_desde);
    visor.Actualiza_Navegacion_Carretera(*movil);
    if (c.crecen) {
      // Every point instructed; the straight ones without a manoeuvre
      // drop out.
      EXPECT_EQ(ruta->puntos_onroad->puntos_procesados, ruta->Numero_Balizas());
      EXPECT_LT(ruta->Numero_Balizas(), puntos);
    } else {
      EXPECT_EQ(ruta->puntos_onroad->puntos_procesados, antes);
      EXPECT_EQ(ruta->Numero_Balizas(), puntos);
    }
  }
  // Let a request still running end before the map closes.
  if (TThreadRouting* hilo = visor.Thread_Routing())
    for (int i = 0; i < 2000 && (hilo->Calculando() || visor.calculos == 0); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

TEST_F(VisorRouting, StraightOrOffRoadNavigationIsLeftAlone) {
  TBaliza destino;
  destino.pos = TPuntoCoord(7.0102, 45.0149);
  const struct {
    const char* caso;
    bool con_ruta, en_carretera;
  } casos[] = {{"to a waypoint", false, false}, {"a route not computed on roads", true, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Flota().Cancela_Navegacion();
    if (c.con_ruta) {
      TRuta* ruta = Navega(20);
      Flota().Ini_Navegacion(nullptr, 0, false);
      Flota().Ini_Navegacion(ruta, 1, c.en_carretera);
    } else {
      Flota().Ini_Navegacion(&destino);
    }
    movil->cuenta_fuera_ruta = 3;
    Fuera_Desde(60.0);
    Fija(7.010, 45.006);
    EXPECT_EQ(visor.Thread_Routing(), nullptr);
  }
}

// A new route computed in the background leads to the destination of its
// request. A new destination given meanwhile (written into the same
// route), or navigation cancelled, drops it when it is ready: before, it
// replaced the route to the new destination, or started the cancelled
// navigation again.
TEST_F(VisorRouting, ABackgroundRouteToAnOldDestinationIsDropped) {
  auto* m = new TMapa(&doc_->charts);
  DString error;
  ASSERT_TRUE(m->Lee(TStringNomFitx(dir_.file("rutas.mpvf").c_str()), error, nullptr)) << error.c_str();
  unsigned char falta = 0;
  ASSERT_TRUE(doc_->charts.Anyade_Mapa(m, 0, error, falta, nullptr)) << error.c_str();
  const int modo = config_global.OffRoadOnRoadMode;
  config_global.OffRoadOnRoadMode = 1;
  TBaliza nuevo;
  nuevo.pos = TPuntoCoord(7.0203, 45.0052);  // back on Carrer B
  nuevo.nom = "B";
  const struct {
    const char* caso;
    bool nuevo_destino;
  } casos[] = {{"a new destination", true}, {"navigation cancelled", false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Flota().Cancela_Navegacion();
    TRuta* ruta = Navega(20);
    const TPuntoCoord viejo = ruta->Punto(ruta->Numero_Balizas() - 1).pos;
    visor.retenido = true;
    const int antes = visor.calculos;
    // On Carrer A, off the route for 5 s: a request, held.
    Fija(7.010, 45.006, 60.0);
    Fuera_Desde(5.0);
    Fija(7.0102, 45.0062);
    ASSERT_NE(visor.Thread_Routing(), nullptr);
    ASSERT_EQ(visor.Thread_Routing()->Ruta_Pedida(), ruta);
    if (c.nuevo_destino) {
      visor.Moving_Map_Goto_Waypoint(&nuevo);
      ASSERT_EQ(movil->ruta_navegada, ruta) << "the same route, rewritten";
    } else {
      Flota().Cancela_Navegacion();
    }
    visor.retenido = false;
    for (int i = 0; i < 6000 && (visor.calculos == antes || visor.Thread_Routing()->Calculando()); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(visor.calculos, antes + 1);
    for (int i = 0; i < 3; i++) {
      movil->cuenta_fuera_ruta = 0;
      visor.Actualiza_Navegacion_Carretera(*movil);
    }
    EXPECT_EQ(visor.Thread_Routing()->Ruta_Pedida(), nullptr) << "idle again";
    if (c.nuevo_destino) {
      ASSERT_EQ(movil->ruta_navegada, ruta);
      ASSERT_GT(ruta->Numero_Balizas(), 1);
      const TPuntoCoord fin = ruta->Punto(ruta->Numero_Balizas() - 1).pos;
      EXPECT_LT(fin.Distancia(nuevo.pos, 1), 50.0) << "the route still leads to the new destination";
      EXPECT_GT(fin.Distancia(viejo, 1), 500.0);
    } else {
      EXPECT_EQ(movil->ruta_navegada, nullptr) << "navigation stays cancelled";
    }
  }
  config_global.OffRoadOnRoadMode = modo;
}

// "Go to" a point of the navigation route itself: the new route takes the
// place of the route that holds the point. The point's place was read after
// the route was emptied, from freed memory.
TEST_F(VisorRouting, GoingToAPointOfTheNavigationRouteItself) {
  auto* m = new TMapa(&doc_->charts);
  DString error;
  ASSERT_TRUE(m->Lee(TStringNomFitx(dir_.file("rutas.mpvf").c_str()), error, nullptr)) << error.c_str();
  unsigned char falta = 0;
  ASSERT_TRUE(doc_->charts.Anyade_Mapa(m, 0, error, falta, nullptr)) << error.c_str();
  const int modo = config_global.OffRoadOnRoadMode;
  config_global.OffRoadOnRoadMode = 1;
  TBaliza d;
  d.pos = TPuntoCoord(7.0102, 45.0149);  // the end of Carrer D
  d.nom = "D";
  visor.Moving_Map_Goto_Waypoint(&d);
  TRuta* ruta = movil->ruta_navegada;
  ASSERT_NE(ruta, nullptr);
  ASSERT_GT(ruta->Numero_Balizas(), 2);
  TBaliza* medio = &ruta->Punto(ruta->Numero_Balizas() / 2);
  const TPuntoCoord p = medio->pos;
  visor.Moving_Map_Goto_Waypoint(medio);
  ASSERT_EQ(movil->ruta_navegada, ruta) << "the same route, rewritten";
  ASSERT_GT(ruta->Numero_Balizas(), 1);
  EXPECT_LT(ruta->Punto(ruta->Numero_Balizas() - 1).pos.Distancia(p, 1), 50.0);
  EXPECT_GT(ruta->Punto(ruta->Numero_Balizas() - 1).pos.Distancia(d.pos, 1), 100.0);
  config_global.OffRoadOnRoadMode = modo;
}

// A point of the navigation route selected and pointed at in the view,
// then the route computed again: by "Go to" that very point (the route
// emptied and filled on the spot) and by a new route from the background
// (its points swapped in on a fix, the old ones freed). The view drops
// both with the point: the command states read the selection before the
// next paint checks it.
TEST_F(VisorRouting, ASelectedPointOfTheNavigationRouteIsDroppedWhenTheRouteIsComputedAgain) {
  auto* m = new TMapa(&doc_->charts);
  DString error;
  ASSERT_TRUE(m->Lee(TStringNomFitx(dir_.file("rutas.mpvf").c_str()), error, nullptr)) << error.c_str();
  unsigned char falta = 0;
  ASSERT_TRUE(doc_->charts.Anyade_Mapa(m, 0, error, falta, nullptr)) << error.c_str();
  const int modo = config_global.OffRoadOnRoadMode;
  config_global.OffRoadOnRoadMode = 1;
  enum Camino { IR_AL_PUNTO, EN_SEGUNDO_PLANO };
  const struct {
    const char* caso;
    Camino camino;
  } casos[] = {{"Go to this waypoint on the point", IR_AL_PUNTO}, {"a new route from the background", EN_SEGUNDO_PLANO}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    Flota().Cancela_Navegacion();
    TRuta* ruta = Navega(20);
    ASSERT_GT(ruta->Numero_Balizas(), 2);
    TBaliza* medio = &ruta->Punto(ruta->Numero_Balizas() / 2);
    visor.seleccionado = medio;
    visor.punto_seleccionado = -1;
    visor.apuntado = medio;
    if (c.camino == IR_AL_PUNTO) {
      visor.Moving_Map_Goto_Waypoint(medio);
      ASSERT_EQ(movil->ruta_navegada, ruta);
    } else {
      const int antes = visor.calculos;
      Fija(7.010, 45.006, 60.0);
      Fuera_Desde(5.0);
      Fija(7.0102, 45.0062);
      ASSERT_NE(visor.Thread_Routing(), nullptr);
      for (int i = 0; i < 6000 && (visor.calculos == antes || visor.Thread_Routing()->Ruta_Pedida()); i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        movil->cuenta_fuera_ruta = 0;
        visor.Actualiza_Navegacion_Carretera(*movil);
      }
      ASSERT_EQ(visor.Thread_Routing()->Ruta_Pedida(), nullptr) << "the new route collected";
    }
    ASSERT_GT(ruta->Numero_Balizas(), 1) << "computed again";
    EXPECT_EQ(visor.Elemento_Seleccionado(), nullptr);
    EXPECT_EQ(visor.Get_Objeto_Senyalado(), nullptr);
    // The main page's command refresh, as after every command.
    int tipo = 0;
    bool marcado = false, visible = false, activo = true;
    Obten_Estado_Boton(TComandasKartovel(1906), tipo, marcado, visible, activo, &visor, doc_.get(), nullptr);
    EXPECT_FALSE(activo) << "nothing selected";
  }
  config_global.OffRoadOnRoadMode = modo;
}

}  // namespace

// With no router registered the view asks the document's map set, which
// routes on the road map it shows; a start no map covers gets its text.
TEST_F(VisorRouting, WithoutARouterTheDocumentsMapSetComputesTheRoute) {
  auto* m = new TMapa(&doc_->charts);
  DString error;
  ASSERT_TRUE(m->Lee(TStringNomFitx(dir_.file("rutas.mpvf").c_str()), error, nullptr)) << error.c_str();
  unsigned char falta = 0;
  ASSERT_TRUE(doc_->charts.Anyade_Mapa(m, 0, error, falta, nullptr)) << error.c_str();
  TRuta ruta(nullptr);
  ASSERT_TRUE(visor.Crea_Ruta_Routing(TPuntoCoord(7.0203, 45.0052), -1.0, TPuntoCoord(7.0102, 45.0149), ruta));
  EXPECT_GT(ruta.Numero_Balizas(), 2);
  EXPECT_FALSE(ruta.Sin_Datos_OnRoad());
  EXPECT_FALSE(visor.Crea_Ruta_Routing(TPuntoCoord(2.0, 41.0), -1.0, TPuntoCoord(7.0102, 45.0149), ruta));
  EXPECT_EQ(ruta.Numero_Balizas(), 0);
}

// Points of interest: the categories of the map under the mobile, and the
// points of one category nearest the mobile first.
TEST_F(VisorRouting, PointsOfInterestOfTheMapUnderTheMobileNearestFirst) {
  std::vector<std::pair<std::pair<int, int>, kt_mpvf::Rasgo>> puntos;
  for (const auto& [nombre, x, y, capa] : {std::tuple{"Far", 7.0290, 45.0090, 9}, std::tuple{"Near", 7.0210, 45.0055, 9},
                                            std::tuple{"Fuel", 7.0205, 45.0053, 4}}) {
    kt_mpvf::Rasgo r;
    r.capa = capa;
    r.id = 500 + capa;
    r.nombre = nombre;
    r.puntos = {{x, y}};
    puntos.push_back({{static_cast<int>((x - kX0) / kLado), static_cast<int>((y - kY0) / kLado)}, r});
  }
  const std::string fichero = dir_.file("pois.mpvf");
  kt_test::WriteFile(fichero, Mapa(Vias_Cruce(), Grafo_Cruce(), puntos, nullptr, {4, 9}));
  auto* m = new TMapa(&doc_->charts);
  DString error;
  ASSERT_TRUE(m->Lee(TStringNomFitx(fichero.c_str()), error, nullptr)) << error.c_str();
  unsigned char falta = 0;
  ASSERT_TRUE(doc_->charts.Anyade_Mapa(m, 0, error, falta, nullptr)) << error.c_str();

  VectorP<TCapaPolilineas> categorias(10, 10, false);
  visor.GetCategoriesPOIS(categorias);
  ASSERT_EQ(categorias.Numero(), 2);
  TCapaPolilineas* nueve = categorias[0].categoria == 9 ? &categorias[0] : &categorias[1];
  ASSERT_EQ(nueve->categoria, 9);
  VectorP<TGeoCode> lista(10, 10, true);
  visor.GetProximityPOIS(nueve, lista);
  ASSERT_EQ(lista.Numero(), 2);
  EXPECT_STREQ(lista[0].texto4.c_str(), "Near");
  EXPECT_STREQ(lista[1].texto4.c_str(), "Far");
  EXPECT_LT(lista[0].metros, lista[1].metros);
  EXPECT_NEAR(lista[0].metros, TPuntoCoord(7.0203, 45.0052).Distancia(lista[0].punto, 1), 1.0);
  lista.Vacia(true);
  visor.GetProximityPOIS(nullptr, lista);
  EXPECT_EQ(lista.Numero(), 0) << "no category: nothing";
}
