// Painting a track into an 800 x 480 map view context over a 16-bit back
// buffer (UTM zone 31, north up), for tracks of 10,000 to 1,000,000 points
// (first argument) and three views (second argument, metres per pixel): 0
// the whole track fitted into the view, 20 and 2 about the track's centre.
// At 2 m/px some 700 points are on screen whatever the track's length (from
// 100,000 points on, the track covers the screen).
//
// The track is a drive, one point a second about 10 m apart, in runs of
// 5,000 points north and south, 200 m apart, read into packed storage as
// the file readers do.
//   BM_PintaTrack       one frame: the back buffer cleared, the track painted
//   BM_PintaTrackPaneo  one pan step: the view moved 8 pixels (40 steps one
//                       way, then back), then a frame
// The first frame (the points projected, the block summary built) is made
// before the timing. Counters: points; visible, the points whose kept
// screen position lies on the screen; m_per_px of the view.
//
// BM_PintaTrack100k_Entero and _Zoom20 are the earlier pair, kept as they
// were for the history (doc/performance.md): a wandering loop of 100,000
// points about 0.3 x 0.2 degrees, the view fitted to it and zoomed in 20
// times about its centre, frames without keeping screen positions.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

#include "DatumsBench.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "base/TMatriz3.hpp"
#include "data/tracks/VolGPS.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kAncho = 800, kAlto = 480;
constexpr int kPorPasada = 5000;

using kt_bench::Lee_Datums;

TVolGPS& Track(int n) {
  // Kept to the end of the process, never destroyed (the elements' global
  // objects may be gone by then).
  static auto* hechos = new std::map<int, std::unique_ptr<TVolGPS>>;
  std::unique_ptr<TVolGPS>& t = (*hechos)[n];
  if (t) return *t;
  t = std::make_unique<TVolGPS>(nullptr);
  t->Reserva_Puntos(n, -1, -1);
  const TTempsUTC inicio(2020, 6, 1, 8, 0, 0);
  for (int i = 0; i < n; i++) {
    TPuntVol& p = *t->puntos.Nuevo();
    const int pasada = i / kPorPasada, k = i % kPorPasada;
    const double avance = (pasada % 2 ? kPorPasada - 1 - k : k) * 9.0e-5;  // [degrees] about 10 m
    p.coord.x = 2.0 + pasada * 2.4e-3 + 3.0e-5 * std::sin(k * 0.05);      // 200 m between runs
    p.coord.y = 41.0 + avance;
    p.tiempo = inicio + TDifTemps(static_cast<double>(i));
  }
  t->Recalculate();
  return *t;
}

struct Vista {
  IDC_Kartovel dc;
  TVolGPS& t;

  Vista(TVolGPS& track, double metros_pixel) : t(track) {
    dc.usa_rect_fijo = true;
    dc.rect_fijo = TRectIG(0, 0, kAncho, kAlto);
    dc.matriz_base.m[1][1] = -1.0;
    TProyeccion utm;
    utm.SetProyeccion(new TProyeccionUTM(31, true));
    dc.Set_Proyeccion(utm);
    dc.Zoom_A_Rect(t.extension, true);
    TPuntoCoord centro;
    if (metros_pixel > 0 && t.extension.Centro(centro)) dc.Centra_En(centro, 1.0 / metros_pixel);
    dc.BeginPaintDib(TRectIG(0, 0, kAncho, kAlto), nullptr);
    Frame();  // the points projected once and the summary built, as after the first frame
  }
  ~Vista() {
    TDibIG dib;
    dc.EndPaintDib(dib);
  }

  void Frame() {
    dc.Clear(TColoresIG::F_White());
    t.Pinta_Vuelo(0, dc, 0, -1, nullptr, true);
  }
  void Mueve(double dx) {
    dc.matriz_correccion = dc.matriz_correccion * TMatriz3Desp(vector2D(-dx, 0));
    dc.Calcula_Matriz_Vista();
  }
  int Visibles() {
    int n = 0;
    for (int i = 0; i < t.puntos.Numero(); i++) {
      const TPointIG p = t.Posicion_Pantalla(i);
      n += p.x >= 0 && p.x < kAncho && p.y >= 0 && p.y < kAlto;
    }
    return n;
  }
};

void Contadores(benchmark::State& state, Vista& v) {
  state.counters["points"] = static_cast<double>(v.t.puntos.Numero());
  state.counters["visible"] = v.Visibles();
  state.counters["m_per_px"] = static_cast<double>(state.range(1));
}

void BM_PintaTrack(benchmark::State& state) {
  Lee_Datums();
  Vista v(Track(static_cast<int>(state.range(0))), static_cast<double>(state.range(1)));
  for (auto _ : state) {
    v.Frame();
    benchmark::ClobberMemory();
  }
  Contadores(state, v);
}

void BM_PintaTrackPaneo(benchmark::State& state) {
  Lee_Datums();
  Vista v(Track(static_cast<int>(state.range(0))), static_cast<double>(state.range(1)));
  int paso = 0;
  for (auto _ : state) {
    v.Mueve(paso++ / 40 % 2 ? -8.0 : 8.0);
    v.Frame();
    benchmark::ClobberMemory();
  }
  Contadores(state, v);
}

void Argumentos(benchmark::internal::Benchmark* b) {
  for (int n : {10000, 100000, 1000000})
    for (int m : {0, 20, 2}) b->Args({n, m});
}

BENCHMARK(BM_PintaTrack)->Apply(Argumentos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PintaTrackPaneo)->Apply(Argumentos)->Unit(benchmark::kMillisecond);

constexpr int kLazo = 100000;

std::unique_ptr<TVolGPS> Lazo100k() {
  auto t = std::make_unique<TVolGPS>(nullptr);
  t->Reserva_Puntos(kLazo, -1, -1);
  const TTempsUTC inicio(2020, 6, 1, 8, 0, 0);
  for (int i = 0; i < kLazo; i++) {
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
  auto t = Lazo100k();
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
