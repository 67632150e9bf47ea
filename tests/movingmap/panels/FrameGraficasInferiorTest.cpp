// The profile graph panels: zoom steps, when a growing track is rendered
// again (device clock moved forward), the route panel's window around the
// mobile, what is shown without a selected mobile or without any element,
// copies, and reviewed pictures of the route panel over a terrain cut and
// of the track panel of a recorded flight.
#include "movingmap/panels/FrameGraficasInferior.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "CamposPrueba.hpp"
#include "VistaMapaPrueba.hpp"
#include "base/ValCampo.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/VectorComandas.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "data/graphs/GraficaElemento.hpp"
#include "data/routes/PolilineaCoords.hpp"
#include "movingmap/ModelosTerreno.hpp"
#include "platform/Paths.hpp"
#include "platform/Reloj.hpp"

namespace kp = kt_platform;

namespace {

// Ground rising evenly from 900 m by 60 m a kilometre under every cut, a
// sample every `paso` metres (a fake elevation model, as in the terrain
// tests).
void Suelo_Rampa(TDatos_Kartovel*, const TPuntoCoord& desde, const TPuntoCoord& hasta, TPolilineaCoords& corte,
                 double paso) {
  const double largo = desde.Distancia(hasta, 1);
  const double rumbo = desde.Calcula_Rumbo(hasta);
  for (int i = 0; i * paso <= largo + 0.5; i++) {
    TPuntoCoord p;
    desde.Punto_a_Rumbo_Distancia(p, rumbo, i * paso);
    p.altura = static_cast<float>(900.0 + 0.06 * i * paso);
    corte.puntos.Inserta(new TPuntoCoord(p), -1);
  }
}

// The device clock `s` seconds ahead of the host's.
void Adelanta_Reloj(double s) {
  kp::Anula_Correccion_Hora();
  TTempsUTC t;
  t.Set_Ahora();
  t.SetSegs1970(t.Segs1970() + s);
  kp::Fija_Hora_UTC(kp::FechaHora{t.anyo, t.mes, t.dia, t.hora, t.minuto, static_cast<int>(t.segundos), 0});
}

class Perfiles : public kt_test::PanelesPrueba {
protected:
  void TearDown() override {
    Registra_Corte_Terreno(nullptr);
    kp::Anula_Correccion_Hora();
    if (movil_) movil_->ruta_navegada = nullptr;
    PanelesPrueba::TearDown();
  }
  // A route of `largo` metres due north from the test position, with
  // points every 1000 m, at altitudes rising and falling unless `plana`.
  TRuta* Ruta(double largo, bool plana = false) {
    // The route measures its legs its own way: the step is scaled so that
    // a first try's length comes out as `largo`.
    const TPuntoCoord a(3.0, 45.0, 500);
    double paso = 1000.0;
    for (int intento = 0; intento < 2; intento++) {
      TRuta prueba(nullptr);
      for (int i = 0; i * 1000.0 <= largo; i++) {
        TPuntoCoord p;
        a.Punto_a_Rumbo_Distancia(p, 0.0, i * paso);
        p.altura = 500;
        prueba.Anyade_Punto_Nombre(p, "x");
      }
      paso *= largo / prueba.Longitud();
    }
    auto* r = new TRuta(nullptr);
    for (int i = 0; i * 1000.0 <= largo; i++) {
      TPuntoCoord p;
      a.Punto_a_Rumbo_Distancia(p, 0.0, i * paso);
      p.altura = static_cast<float>(plana ? 500 : 500 + 300 * std::sin(i * 0.8));
      DString nombre;
      nombre.Dsprintf("R%d", i);
      r->Anyade_Punto_Nombre(p, nombre);
    }
    doc_->rutas.Inserta(r, -1);
    return r;
  }
  // Host's order: Activado, then Actualiza and Repinta.
  void Pinta(TFrameGraficasInferior& p, kt_test::VistaMapaPrueba& v) {
    p.Activado();
    p.Actualiza();
    v.Dibuja([&](IDC_QuivetGPS& dc) { p.Repinta(dc, TRectIG(0, 0, v.Pixeles().width, v.Pixeles().height), true); });
  }
  // No mobile in the fleet: nothing is selected.
  void Sin_Moviles() {
    kt_test::VistaMapaPrueba v;
    Flota().Desactiva_Todos(v.dc);
    ASSERT_EQ(nullptr, Flota().MovilSeleccionado());
  }
};

}  // namespace

TEST_F(Perfiles, ZoomSteps) {
  Sin_Moviles();
  Ruta(8000);
  TFrameGraficasInferior_Ruta p;
  p.Init(doc_.get());
  kt_test::VistaMapaPrueba v(320, 60);
  Pinta(p, v);
  for (double f : {2.0, 4.0, 8.0, 16.0}) {
    EXPECT_TRUE(p.ZoomDins());
    EXPECT_EQ(f, p.Factor_Zoom());
  }
  EXPECT_FALSE(p.ZoomDins());
  EXPECT_EQ(16.0, p.Factor_Zoom());
  for (double f : {8.0, 4.0, 2.0, 1.0}) {
    EXPECT_TRUE(p.ZoomFora());
    EXPECT_EQ(f, p.Factor_Zoom());
  }
  EXPECT_FALSE(p.ZoomFora());
  EXPECT_EQ(1.0, p.Factor_Zoom());
}

TEST_F(Perfiles, RouteWindowAroundTheMobile) {
  TRuta* r = Ruta(8000, true);
  ASSERT_NEAR(8000.0, r->Longitud(), 1.0);
  Movil(false);
  movil_->ruta_navegada = r;
  TFrameGraficasInferior_Ruta p;
  p.Init(doc_.get());
  kt_test::VistaMapaPrueba v(320, 60);
  struct Caso {
    double movil, inicio, fin;
    bool al_inicio, al_final;
  };
  for (const Caso& c : {Caso{500, 0, 2000, true, false}, Caso{7900, 6000, 8000, false, true},
                        Caso{4000, 3000, 5000, false, false}}) {
    SCOPED_TRACE(c.movil);
    movil_->distancia_en_ruta = c.movil;
    while (p.ZoomFora()) {
    }
    Pinta(p, v);
    EXPECT_EQ(r, p.Elemento());
    EXPECT_EQ(c.movil, p.Posicion());
    ASSERT_TRUE(p.ZoomDins());
    ASSERT_TRUE(p.ZoomDins());
    EXPECT_NEAR(c.inicio, p.Ventana_Inicio(), 2.0);
    EXPECT_NEAR(c.fin, p.Ventana_Fin(), 2.0);
    EXPECT_EQ(c.al_inicio, p.Al_Inicio());
    EXPECT_EQ(c.al_final, p.Al_Final());
    // The graph plots the window: the mobile's column sits where its
    // distance falls inside it.
    const double x = p.Grafica()->Grafica_X_a_Pixel(c.movil);
    const double x0 = p.Grafica()->Grafica_X_a_Pixel(p.Ventana_Inicio());
    const double x1 = p.Grafica()->Grafica_X_a_Pixel(p.Ventana_Fin());
    EXPECT_NEAR((c.movil - p.Ventana_Inicio()) / (p.Ventana_Fin() - p.Ventana_Inicio()), (x - x0) / (x1 - x0), 0.01);
  }
  // At factor 1.5 or below the whole route shows.
  while (p.ZoomFora()) {
  }
  EXPECT_TRUE(p.Al_Inicio());
  EXPECT_TRUE(p.Al_Final());
  EXPECT_FALSE(p.Grafica()->Ventana_X_Valida());
}

TEST_F(Perfiles, GrowingTrackRendersAgainOnlyAfter9Seconds) {
  auto* t = new TVolGPS(nullptr);
  TTempsUTC t0;
  t0.Set_Ahora();
  for (int i = 0; i < 20; i++) {
    auto* q = new TPuntVol;
    q->coord = TPuntoCoord(3.0 + i * 0.001, 45.0, 400 + 10 * i);
    q->tiempo.SetSegs1970(t0.Segs1970() - 100 + i);
    t->Anyade_Punto(q, -1, false);
  }
  doc_->vuelos.Anyade(t, -1);
  TFrameGraficasInferior_Track p;
  p.Init(doc_.get());
  kt_test::VistaMapaPrueba v(320, 60);
  Pinta(p, v);
  EXPECT_EQ(t, p.Elemento());
  EXPECT_EQ(1, p.Renderizados());
  struct Paso {
    const char* que;
    double reloj;  // device clock ahead [s]
    bool punto;    // a new point first
    int renders;
  };
  const Paso pasos[] = {
      {"unchanged", 0, false, 1},        {"a new point at once", 0, true, 1},
      {"8 s later", 8, false, 1},        {"10 s later", 10, false, 2},
      {"unchanged after that", 10, false, 2}, {"a new point 5 s later", 15, true, 2},
      {"20 s later", 20, false, 3},
  };
  for (const Paso& s : pasos) {
    SCOPED_TRACE(s.que);
    if (s.punto) {
      auto* q = new TPuntVol;
      q->coord = TPuntoCoord(3.05, 45.0, 700);
      q->tiempo.SetSegs1970(t0.Segs1970());
      t->Anyade_Punto(q, -1, false);
    }
    Adelanta_Reloj(s.reloj);
    Pinta(p, v);
    EXPECT_EQ(s.renders, p.Renderizados());
  }
}

TEST_F(Perfiles, WithoutMobileOrElement) {
  kt_test::VistaMapaPrueba v(320, 60);
  // Nothing at all: each panel fills its background.
  TFrameGraficasInferior_Ruta ruta;
  TFrameGraficasInferior_Track track;
  for (TFrameGraficasInferior* p : {static_cast<TFrameGraficasInferior*>(&ruta), static_cast<TFrameGraficasInferior*>(&track)}) {
    p->Init(doc_.get());
    EXPECT_FALSE(p->Activado());
    Pinta(*p, v);
    EXPECT_EQ(nullptr, p->Elemento());
  }
  EXPECT_EQ(320 * 60, v.Cuenta(v.En565(TColoresIG::F_Yellow())));
  // Without a selected mobile the route panel shows the first open route
  // and draws no position lines.
  TRuta* r = Ruta(8000);
  Sin_Moviles();
  EXPECT_TRUE(ruta.Activado());
  Pinta(ruta, v);
  EXPECT_EQ(r, ruta.Elemento());
  EXPECT_EQ(-1.0, ruta.Posicion());
  EXPECT_EQ(0, v.Cuenta(v.En565(TColoresIG::F_LtRed())));
  EXPECT_GT(v.Cuenta(v.En565(TColoresIG::F_Black())), 100);
  // The route goes: the graph is released and the background painted.
  doc_->rutas.rutas.Quita(0);
  Pinta(ruta, v);
  EXPECT_EQ(nullptr, ruta.Grafica());
  EXPECT_EQ(320 * 60, v.Cuenta(v.En565(TColoresIG::F_White())));
}

TEST_F(Perfiles, InterfaceDefaultsAndCopies) {
  Sin_Moviles();
  TRuta* r = Ruta(3000);
  TFrameGraficasInferior_Ruta p;
  p.Init(doc_.get());
  EXPECT_EQ(60, p.AlturaIdeal());
  TVectorComandas menu;
  p.Retorna_Comandas_Popup(TPointIG(1, 1), menu);
  ASSERT_EQ(1, menu.Numero());
  EXPECT_EQ(236, menu[0].id);
  EXPECT_FALSE(p.EjecutaComanda(static_cast<TComandasKartovel>(236)));
  ASSERT_TRUE(p.Activado());
  ASSERT_TRUE(p.ZoomDins());
  // A copy shows the same element at the same zoom with a graph of its own.
  TFrameGraficasInferior_Ruta c(p);
  EXPECT_EQ(r, c.Elemento());
  EXPECT_EQ(2.0, c.Factor_Zoom());
  ASSERT_NE(nullptr, c.Grafica());
  EXPECT_NE(p.Grafica(), c.Grafica());
  TFrameGraficasInferior_Track t1, t2;
  t1.Init(doc_.get());
  t2 = t1;
  EXPECT_EQ(nullptr, t2.Grafica());
  EXPECT_EQ(-1, t2.puntos_ultimo);
  kt_test::VistaMapaPrueba v(200, 60);
  Pinta(c, v);
  Pinta(p, v);  // each renders its own buffer
  EXPECT_EQ(1, c.Renderizados());
}

TEST_F(Perfiles, ReviewedPicturesOfTheRouteAhead) {
  // The route panel over the terrain cut ahead of a mobile with a glide
  // ratio of 10, heading north for a target 6.5 km ahead at 1200 m (1050 m
  // over the flat grid), 2 km along the cut.
  struct Caso {
    const char* que;
    const char* png;
    bool plano;    // the flat 1000 m grid of tests/data/dem among the document's models
    float altura;  // of the mobile [m]
    double lat;
  };
  const Caso casos[] = {
      // Ground rising from 900 m by 60 m a kilometre (a fake model): the
      // glide line reaches the 300 m margin (light green), then the ground.
      {"rising ground", "perfil_ruta.png", false, 1500.0f, 45.0},
      // The flat grid's graph spans 1000 to 1100 m: a mobile at 1090 m is
      // within 300 m already and meets the ground 900 m on.
      {"the flat grid", "perfil_ruta_plano.png", true, 1090.0f, 41.0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Vacia_Modelos_Terreno();
    if (c.plano) {
      Registra_Corte_Terreno(nullptr);
      doc_->Anyade_Chart_Lista_Marcos(
          TStringNomFitx(kp::FromSystemPath(kt_test::DataPath("dem/plano.hdr")).c_str()));
    } else {
      Registra_Corte_Terreno(Suelo_Rampa);
    }
    TDatosMovilMovingMap& m = Movil(true, c.altura, c.plano ? 2.0 : 3.0, c.lat);
    m.ultimo_dato.Hay_Fineza = true;
    m.ultimo_dato.Fineza = 10;
    TProyeccion utm;
    utm.SetProyeccion(new TProyeccionUTM(31, true));
    m.Recalcula_Corte_DEM(utm);
    ASSERT_NE(nullptr, m.corte.ruta);
    m.corte.distancia_recorrida = 2000;
    objetivo_.pos.SetAltura(c.plano ? 1050.0f : 1200.0f);
    m.distancia_objetivo = 6500;
    TFrameGraficasInferior_Ruta ruta;
    ruta.Init(doc_.get());
    kt_test::VistaMapaPrueba v(400, 80);
    Pinta(ruta, v);
    EXPECT_EQ(m.corte.ruta, ruta.Elemento());
    EXPECT_TRUE(m.corte.pedido);
    v.ComparaConDorada("movingmap", c.png, 40);
    if (!c.plano) {
      EXPECT_GT(v.Cuenta(v.En565(TColoresIG::F_LtGreen())), 20);
    }
    EXPECT_GT(v.Cuenta(v.En565(TColoresIG::F_LtRed())), 60);
    Vacia_Modelos_Terreno();
    Flota().Desactiva_Todos(v.dc);
    movil_ = nullptr;
  }
}

TEST_F(Perfiles, ReviewedPictureOfARecordedTrack) {
  // The track panel of a recorded flight (the first open track).
  Sin_Moviles();
  auto* t = new TVolGPS(nullptr);
  DString error;
  ASSERT_TRUE(t->Lee(TStringNomFitx(kp::FromSystemPath(kt_test::DataPath("igc/skydrop-2019-04-15.igc")).c_str()),
                     error, nullptr))
      << error.c_str();
  doc_->vuelos.Anyade(t, -1);
  TFrameGraficasInferior_Track track;
  track.Init(doc_.get());
  EXPECT_TRUE(track.Activado());
  kt_test::VistaMapaPrueba w(400, 80);
  Pinta(track, w);
  EXPECT_EQ(t, track.Elemento());
  w.ComparaConDorada("movingmap", "perfil_track.png", 40);
}
