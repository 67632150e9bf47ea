// One moving-map frame of mobiles into an 800 x 480 map view context over a
// 16-bit back buffer (UTM zone 31, north up): ten mobiles with every
// overlay switched on (rings, heading line and parallels, turn circle,
// vectors, wind arrow, labels), the own one recording into a 100,000-point
// track that grows by one fix a frame and is painted incrementally.
// Time per iteration is the time per frame (the clear included), in
// microseconds.
//
// The side panels in the same 800 x 480 view: one refresh (Actualiza and
// Repinta) of the data-fields panel over the own mobile, as a bar of its
// default five fields along the bottom 34 pixels and as the full-screen
// grid of its default seven fields. The track profile panel along the
// bottom 60 pixels over a 100,000-point track: a paint that copies its
// back buffer, and a full rendering of the graph into it (a zoom step).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "DatumsBench.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/Config.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "movingmap/ControlFlota.hpp"
#include "movingmap/DatosMovilMovingMap.hpp"
#include "movingmap/panels/FrameCamposMovingMap.hpp"
#include "movingmap/panels/FrameGraficasInferior.hpp"
#include "platform/Paths.hpp"
#include "platform/TextoFreeType.hpp"

namespace {

constexpr int kAncho = 800, kAlto = 480, kPuntos = 100000, kMoviles = 10;

using kt_bench::Lee_Datums;

TPuntoCoord Pos(int i) {
  const double a = i * 0.0007;
  return TPuntoCoord(2.0 + 0.02 * std::sin(a), 41.3 + 0.015 * std::sin(1.7 * a + 0.3), 500);
}

TDatosGPSActual Fix(const TPuntoCoord& p, double t) {
  TDatosGPSActual d;
  d.Punto = p;
  d.Hora.SetSegs1970(t);
  d.Posicion_Valida = true;
  d.Estado = ESTADO_GPS_DATOS;
  d.Sentencia_Posicion = "GPGGA";
  return d;
}

void BM_PintaDiezMoviles_Track100k(benchmark::State& state) {
  Lee_Datums();
  const std::string recursos = std::string(KARTOVEL_SOURCE_DIR) + "/resources";
  TStringNomFitx::Set_Path_Exe((kt_platform::FromSystemPath(recursos) + "\\prog").c_str());
  config_global.dir_icons__movingmap_2 = kt_platform::FromSystemPath(recursos + "/symbols/movingmap/").c_str();
  config_global.Nom_Bitmap_MovingMap = "A1_red.bmp";
  config_global.Usar_Anillo_Variable = true;
  config_global.Radio_Anillo_Variable = 300.0;
  config_global.Numero_Anillos_Variable = 3;
  config_global.Usar_Anillo_Fijo = true;
  config_global.Radio_Anillo_Fijo = 500.0;
  config_global.Usar_Linea_Proa = true;
  config_global.Usar_Paralelas_Proa = true;
  config_global.Pixels_Linea_Proa = -2000;
  config_global.Mostrar_Radio_Giro = true;
  config_global.Mostrar_Vectores_Vel_Accel = true;
  config_global.View_Wind_Arrow = true;
  config_global.Elastic_Line = true;

  TVolGPS track(nullptr);
  track.Reserva_Puntos(kPuntos + 100000, -1, -1);
  const double t0 = 1.6e9;
  for (int i = 0; i < kPuntos; i++) {
    auto* p = new TPuntVol;
    p->coord = Pos(i);
    p->tiempo.SetSegs1970(t0 + i);
    track.Anyade_Punto(p, -1, false);
  }
  track.Recalculate();
  std::vector<std::unique_ptr<TDatosMovilMovingMap>> moviles;
  for (int k = 0; k < kMoviles; k++) {
    auto m = std::make_unique<TDatosMovilMovingMap>(nullptr, nullptr);
    m->Activate(0, nullptr);
    if (k > 0) m->identificador = DString("UNIT") + DString(std::to_string(k).c_str());
    m->Anyade(true, Fix(Pos(kPuntos - 1 - 3000 * k), t0 + kPuntos));
    m->rumbo = 0.3 * k;
    m->velocidad = 15;
    m->radio_giro = 400 + 50 * k;
    m->acel_longitudinal = 0.4;
    m->acel_lateral = -0.5;
    m->viento_velocidad = 6;
    m->viento_direccion = 1.0 + k;
    moviles.push_back(std::move(m));
  }
  moviles[0]->vuelo = &track;

  IDC_Kartovel dc;
  dc.usa_rect_fijo = true;
  dc.rect_fijo = TRectIG(0, 0, kAncho, kAlto);
  dc.matriz_base.m[1][1] = -1.0;
  TProyeccion utm;
  utm.SetProyeccion(new TProyeccionUTM(31, true));
  dc.Set_Proyeccion(utm);
  dc.Centra_En(moviles[0]->Ultimo(), 0.2);
  dc.BeginPaintDib(TRectIG(0, 0, kAncho, kAlto), nullptr);
  int n = kPuntos;
  for (auto _ : state) {
    dc.Clear(TColoresIG::F_White());
    auto* p = new TPuntVol;
    p->coord = Pos(n);
    p->tiempo.SetSegs1970(t0 + n);
    track.Anyade_Punto(p, -1, false);
    n++;
    for (int k = 0; k < kMoviles; k++) moviles[k]->Pinta(dc, k == 1, true);
    benchmark::ClobberMemory();
  }
  state.counters["track_points"] = n;
  moviles[0]->vuelo = nullptr;
  TDibIG dib;
  dc.EndPaintDib(dib);
}
BENCHMARK(BM_PintaDiezMoviles_Track100k)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The data-fields panel of a document whose own mobile has a fix; `pantalla`
// the full-screen grid over the whole view, else the bar at the bottom.
void Refresco_Panel_Campos(benchmark::State& state, bool pantalla) {
  Lee_Datums();
  kt_platform::Asegura_DibujanteTexto();
  TDatos_Kartovel_Quivet doc(nullptr);
  TDatosGPSActual fix = Fix(Pos(0), 1.6e9);
  TTempsUTC ahora;
  ahora.Set_Ahora();
  fix.Hora = ahora;
  doc.control_flota.AnyadePuntos(0, fix);
  TFrameCamposMovingMap panel(pantalla);
  panel.Init(&doc);
  IDC_Kartovel dc;
  dc.usa_rect_fijo = true;
  dc.rect_fijo = TRectIG(0, 0, kAncho, kAlto);
  dc.BeginPaintDib(TRectIG(0, 0, kAncho, kAlto), nullptr);
  const TRectIG r = pantalla ? TRectIG(0, 0, kAncho, kAlto) : TRectIG(0, kAlto - 34, kAncho, kAlto);
  for (auto _ : state) {
    panel.Actualiza();
    panel.Repinta(dc, r, true);
    benchmark::ClobberMemory();
  }
  state.counters["cells"] = panel.Numero_Celdas();
  TDibIG dib;
  dc.EndPaintDib(dib);
}

void BM_PanelCampos_Barra(benchmark::State& state) { Refresco_Panel_Campos(state, false); }
void BM_PanelCampos_PantallaCompleta(benchmark::State& state) { Refresco_Panel_Campos(state, true); }
BENCHMARK(BM_PanelCampos_Barra)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PanelCampos_PantallaCompleta)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The track profile panel of a document whose first track holds kPuntos
// points; `renderiza` renders the graph again on every iteration.
void Panel_Perfil_Track(benchmark::State& state, bool renderiza) {
  Lee_Datums();
  kt_platform::Asegura_DibujanteTexto();
  TDatos_Kartovel_Quivet doc(nullptr);
  auto* track = new TVolGPS(nullptr);
  track->Reserva_Puntos(kPuntos, -1, -1);
  const double t0 = 1.6e9;
  for (int i = 0; i < kPuntos; i++) {
    auto* p = new TPuntVol;
    p->coord = Pos(i);
    p->coord.altura = static_cast<float>(500 + 300 * std::sin(i * 0.001));
    p->tiempo.SetSegs1970(t0 + i);
    track->Anyade_Punto(p, -1, false);
  }
  track->Recalculate();
  doc.vuelos.Anyade(track, -1);
  TFrameGraficasInferior_Track panel;
  panel.Init(&doc);
  IDC_Kartovel dc;
  dc.usa_rect_fijo = true;
  dc.rect_fijo = TRectIG(0, 0, kAncho, kAlto);
  dc.BeginPaintDib(TRectIG(0, 0, kAncho, kAlto), nullptr);
  const TRectIG r(0, kAlto - 60, kAncho, kAlto);
  panel.Activado();
  panel.Repinta(dc, r, true);
  for (auto _ : state) {
    if (renderiza) {
      if (!panel.ZoomDins()) panel.ZoomFora();
    } else {
      panel.Actualiza();
      panel.Repinta(dc, r, true);
    }
    benchmark::ClobberMemory();
  }
  state.counters["renders"] = panel.Renderizados();
  TDibIG dib;
  dc.EndPaintDib(dib);
}

void BM_PerfilTrack_CopiaBuffer(benchmark::State& state) { Panel_Perfil_Track(state, false); }
void BM_PerfilTrack_Render100k(benchmark::State& state) { Panel_Perfil_Track(state, true); }
BENCHMARK(BM_PerfilTrack_CopiaBuffer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PerfilTrack_Render100k)->Unit(benchmark::kMicrosecond);

}  // namespace
