// Painting a 100,000-point track into an 800 x 480 map view context over a
// 16-bit back buffer (UTM zone 31, north up), one frame per iteration:
//   - whole: the view fitted to the track's extent (every point on screen,
//     most of them skipped as closer than 10 pixels to the last drawn one);
//   - zoomed: the view zoomed in 20 times about the centre, most points
//     off screen.
// The track is a wandering line of one point a second, about 5 m apart.
// Time per iteration is the time per frame (the clear of the back buffer
// included), in milliseconds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "DatumsBench.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "data/tracks/VolGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kAncho = 800, kAlto = 480, kPuntos = 100000;

using kt_bench::Lee_Datums;

std::unique_ptr<TVolGPS> Track() {
  auto t = std::make_unique<TVolGPS>(nullptr);
  t->Reserva_Puntos(kPuntos, -1, -1);
  const TTempsUTC inicio(2020, 6, 1, 8, 0, 0);
  for (int i = 0; i < kPuntos; i++) {
    auto* p = new TPuntVol;
    const double a = i * 0.0007, b = i * 0.00013;
    // A wandering loop about 0.3 x 0.2 degrees wide.
    p->coord.x = 2.0 + 0.15 * std::sin(a) + 0.02 * std::sin(11 * b);
    p->coord.y = 41.3 + 0.10 * std::sin(1.7 * a + 0.3) + 0.01 * std::cos(7 * b);
    p->tiempo = inicio + TDifTemps(static_cast<double>(i));
    t->Anyade_Punto(p, -1, false);
  }
  t->Recalculate();
  return t;
}

void Pinta_Frames(benchmark::State& state, double zoom) {
  Lee_Datums();
  auto t = Track();
  IDC_Kartovel dc;
  dc.usa_rect_fijo = true;
  dc.rect_fijo = TRectIG(0, 0, kAncho, kAlto);
  dc.matriz_base.m[1][1] = -1.0;
  TProyeccion utm;
  utm.SetProyeccion(new TProyeccionUTM(31, true));
  dc.Set_Proyeccion(utm);
  dc.Zoom_A_Rect(t->extension, true);
  if (zoom != 1.0) dc.Zoom_Escala(zoom, nullptr);
  dc.BeginPaintDib(TRectIG(0, 0, kAncho, kAlto), nullptr);
  t->Pinta_Vuelo(0, dc, 0, -1, nullptr, false);  // the points projected once, as after the first frame
  for (auto _ : state) {
    dc.Clear(TColoresIG::F_White());
    t->Pinta_Vuelo(0, dc, 0, -1, nullptr, false);
    benchmark::ClobberMemory();
  }
  TDibIG dib;
  dc.EndPaintDib(dib);
}

void BM_PintaTrack100k_Entero(benchmark::State& state) { Pinta_Frames(state, 1.0); }
BENCHMARK(BM_PintaTrack100k_Entero)->Unit(benchmark::kMillisecond);

void BM_PintaTrack100k_Zoom20(benchmark::State& state) { Pinta_Frames(state, 20.0); }
BENCHMARK(BM_PintaTrack100k_Zoom20)->Unit(benchmark::kMillisecond);

}  // namespace
