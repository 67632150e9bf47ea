// The main view's window paint (Repintate) into an 800 x 480 headless window,
// one frame per iteration: a calibrated 2000 x 1500 map picture held in
// memory (1 m per pixel, UTM zone 31) under a 100,000-point track, the view
// showing the whole map. Time per iteration is the time per frame;
// painted_ms is the view's own stopwatch of the last frame.
//
// The pan: the same view with 200 waypoints over it, dragged with the pen a
// few pixels an iteration (to and fro, so it stays over the map), each step
// repainted whole as the main page does (target: under 16 ms, one frame at
// 60 Hz).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>

#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "base/Temps.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "document/DatosKartovelQuivet.hpp"
#include "document/VisorKartovelQuivet.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/Mapa.hpp"
#include "MapaBench.hpp"
#include "platform/Paths.hpp"
#include "platform/Window.hpp"

namespace {

constexpr int kAncho = 800, kAlto = 480, kImgW = 2000, kImgH = 1500, kPuntos = 100000;

// A wandering loop over the map.
TVolGPS* Track(TElementoGPS* padre, const TMapa& mapa) {
  auto* t = new TVolGPS(padre);
  t->Reserva_Puntos(kPuntos, -1, -1);
  TPuntoCoord centro;
  mapa.Pixel_a_Coords(vector2D(kImgW / 2, kImgH / 2), centro);
  const TTempsUTC inicio(2020, 6, 1, 8, 0, 0);
  for (int i = 0; i < kPuntos; i++) {
    auto* p = new TPuntVol;
    const double a = i * 0.0007, b = i * 0.00013;
    p->coord.x = centro.x + 0.008 * std::sin(a) + 0.001 * std::sin(11 * b);
    p->coord.y = centro.y + 0.005 * std::sin(1.7 * a + 0.3) + 0.0005 * std::cos(7 * b);
    p->tiempo = inicio + TDifTemps(static_cast<double>(i));
    t->Anyade_Punto(p, -1, false);
  }
  t->Recalculate();
  return t;
}

// Waypoints on a grid over the map, each with its flag and proximity circle.
TBalizas* Balizas(TDatos_Kartovel_Quivet& doc, const TMapa& mapa) {
  auto* b = new TBalizas(&doc.balizas, BALIZAS_NORMAL);
  b->nombre = "C:\\maps\\bench.wpt";
  for (int i = 0; i < 200; ++i) {
    auto* w = new TBaliza(b);
    w->nom.Dsprintf("WP%03d", i);
    mapa.Pixel_a_Coords(vector2D(100 + (i % 20) * 90, 100 + (i / 20) * 130), w->pos);
    w->radio = 60;
    b->Anyade(*w, -1, false);
  }
  return b;
}

// The view over the map and the track (and the waypoints when asked),
// showing the whole map; `listo` is false when something was not added.
struct Escena {
  explicit Escena(bool con_balizas) : ventana(kAncho, kAlto), doc(nullptr) {
    kt_bench::Lee_Datums();
    visor.datos = &doc;
    doc.visor = &visor;
    visor.Init(&ventana);
    TMapa* mapa = kt_bench::Mapa_UTM31(doc.charts, kImgW, kImgH);
    DString error;
    unsigned char falta = 0;
    listo = doc.charts.Anyade_Mapa(mapa, 0, error, falta, nullptr) && visor.Anyadir_Vuelo_GPS(Track(&doc.vuelos, *mapa)) &&
            (!con_balizas || doc.Anyade_Archivo_Balizas(Balizas(doc, *mapa)));
    visor.Calcula_Matrices();
    visor.VerTodo();
    hdc = ventana.GetDC();
  }
  ~Escena() { doc.visor = nullptr; }
  kt_platform::VentanaHeadless ventana;
  TDatos_Kartovel_Quivet doc;
  TVisor_KartovelQuivet visor;
  kt_platform::ContextoDispositivo* hdc = nullptr;
  bool listo = false;
};

void BM_RepintateMapaYTrack(benchmark::State& state) {
  Escena e(false);
  if (!e.listo) {
    state.SkipWithError("the map or the track was not added");
    return;
  }
  for (auto _ : state) {
    e.visor.Repintate(e.hdc, nullptr);
    benchmark::ClobberMemory();
  }
  state.counters["painted_ms"] = e.visor.duracion_pintado * 1000.0;
}

void BM_PanMapaTrackBalizas(benchmark::State& state) {
  Escena e(true);
  if (!e.listo) {
    state.SkipWithError("the map, the track or the waypoints were not added");
    return;
  }
  e.visor.Repintate(e.hdc, nullptr);
  int x = kAncho / 2, paso = 6;
  e.visor.MouseDown(x, kAlto / 2, 1);
  for (auto _ : state) {
    if (x > kAncho / 2 + 60 || x < kAncho / 2 - 60) paso = -paso;
    x += paso;
    e.visor.MouseMove(x, kAlto / 2, 1);
    e.visor.Repintate(e.hdc, nullptr);
    benchmark::ClobberMemory();
  }
  e.visor.MouseUp(x, kAlto / 2, 1);
  state.counters["painted_ms"] = e.visor.duracion_pintado * 1000.0;
}

}  // namespace

BENCHMARK(BM_RepintateMapaYTrack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanMapaTrackBalizas)->Unit(benchmark::kMillisecond);
