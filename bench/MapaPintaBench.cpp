// Drawing a calibrated 4000 x 3000 map picture (16 bits per pixel, held in
// memory) into an 800 x 480 map view over a 16-bit back buffer (UTM zone 31),
// one frame per iteration, the clear of the back buffer included:
//   - upright: one view pixel per map pixel, a plain stretch of the visible
//     part;
//   - turned: the map turned 0.3 rad in the view, placed pixel by pixel
//     through the rasterizer's image-to-view matrix;
//   - whole: the whole map fitted into the view (a 5 to 1 reduction).
// Time per iteration is the time per frame; undrawn_px counts the view
// pixels the map left white in the last frame (0 when it covers the view).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "DatumsBench.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kAncho = 800, kAlto = 480, kImgW = 4000, kImgH = 3000;

using kt_bench::Lee_Datums;

TProyeccion Utm31() {
  TProyeccion p;
  p.SetProyeccion(new TProyeccionUTM(31, true));
  return p;
}

// The map: 1 m per pixel, its centre pixel at `centro` [UTM m], turned by
// `giro` [rad] about it.
std::unique_ptr<TMapa> Mapa(const vector2D& centro, double giro) {
  auto m = std::make_unique<TMapa>(nullptr);
  m->nombre = "C:\\maps\\bench.imp";
  m->nombre_imagen = "C:\\maps\\bench.bmp";
  m->ancho = kImgW;
  m->alto = kImgH;
  m->proyeccion = Utm31();
  while (m->puntos.Numero() < 3) m->puntos.Anyade();
  const vector2D px[3] = {vector2D(0, 0), vector2D(kImgW, 0), vector2D(0, kImgH)};
  for (int i = 0; i < 3; ++i) {
    const double dx = px[i].x - kImgW / 2, dy = -(px[i].y - kImgH / 2);
    const vector2D plano(centro.x + dx * std::cos(giro) - dy * std::sin(giro),
                         centro.y + dx * std::sin(giro) + dy * std::cos(giro));
    TPuntoCoord c;
    m->proyeccion.Proyeccion_a_Coords2D(plano, c, -1);
    m->puntos[i].pixel = px[i];
    m->puntos[i].coord = TPuntoCoordE(c);
  }
  DString error;
  m->Ajusta_Proyeccion(error);
  m->Crea_Matriz_Transformacion();
  m->imagen = new TDibIGformat;
  m->imagen->Crea(kImgW, -kImgH, 16);
  for (int y = 0; y < kImgH; ++y)
    for (int x = 0; x < kImgW; ++x)
      m->imagen->SetPixel(x, y, TColorIG((x * 8) % 248, (y * 4) % 252, (x + y) % 248));
  return m;
}

void Pinta_Frames(benchmark::State& state, double giro, double escala) {
  Lee_Datums();
  IDC_Kartovel dc;
  dc.usa_rect_fijo = true;
  dc.rect_fijo = TRectIG(0, 0, kAncho, kAlto);
  dc.matriz_base.m[1][1] = -1.0;
  TProyeccion utm = Utm31();
  dc.Set_Proyeccion(utm);
  dc.Centra_En(TPuntoCoord(2.17, 41.385), escala);
  const vector2D centro = dc.inversa * vector2D(kAncho / 2, kAlto / 2);
  auto m = Mapa(centro, giro);
  dc.BeginPaintDib(TRectIG(0, 0, kAncho, kAlto), nullptr);
  DString error;
  bool ok = m->Pinta_Mapa(dc, error, nullptr,
                          nullptr);  // the picture's surface made once, as after the first frame
  for (auto _ : state) {
    dc.Clear(TColoresIG::F_White());
    ok &= m->Pinta_Mapa(dc, error, nullptr, nullptr);
    benchmark::ClobberMemory();
  }
  if (!ok) state.SkipWithError("the map was not drawn");
  TDibIG dib;
  dc.EndPaintDib(dib);
  // The picture holds no pure white: every white pixel is one left undrawn.
  int blancos = 0;
  for (int y = 0; y < kAlto; ++y)
    for (int x = 0; x < kAncho; ++x) blancos += dib.GetPixel(x, y).Col16bits() == 0xFFFF;
  state.counters["undrawn_px"] = blancos;
}

void BM_PintaMapa4000x3000_Derecho(benchmark::State& state) { Pinta_Frames(state, 0.0, 1.0); }
void BM_PintaMapa4000x3000_Girado(benchmark::State& state) { Pinta_Frames(state, 0.3, 1.0); }
void BM_PintaMapa4000x3000_Entero(benchmark::State& state) { Pinta_Frames(state, 0.0, 0.16); }

}  // namespace

BENCHMARK(BM_PintaMapa4000x3000_Derecho)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PintaMapa4000x3000_Girado)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PintaMapa4000x3000_Entero)->Unit(benchmark::kMillisecond);
