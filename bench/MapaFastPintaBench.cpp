// Drawing a fast vector map made by the file writer into an 800 x 480 map
// view over a 16-bit back buffer (UTM zone 31, 1 m per pixel), one frame per
// iteration, the clear of the back buffer included. The view covers the 4
// tiles of the map's level (zlib-compressed blocks of version 9), about
// 5,000 features: double-line roads, plain streets, half-opaque and opaque
// areas, named points and labels.
//   - warm: the tiles stay in the tile cache between frames;
//   - cold: the level's tiles are dropped before each frame, so every frame
//     reads and inflates the 4 blocks again.
// features_in_view counts the features of the 4 tiles.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "DatumsBench.hpp"
#include "EscritorMapa.hpp"
#include "EscritorTesela.hpp"
#include "base/DString.hpp"
#include "base/FicheroQORdatos.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "maps/vector/DibVect.hpp"
#include "maps/vector/MapaVectorialFast.hpp"
#include "platform/Paths.hpp"

namespace {

constexpr int kAncho = 800, kAlto = 480;
constexpr double kLado = 1000.0;  // map grid [m], 2 x 2 tiles
constexpr int kRasgosTesela = 1250;

using kt_bench::Lee_Datums;

TProyeccion Utm31() {
  TProyeccion p;
  p.SetProyeccion(new TProyeccionUTM(31, true));
  return p;
}

std::string Capas() {
  TCapasPolilineas set(nullptr);
  struct C {
    int codigo;
    uint32_t borde, relleno;
    int estilo;
    float ancho_m, opacidad;
  };
  const C capas[] = {{1, 0x000000, 0x40C0FF, 6, 9.0f, -1}, {2, 0x606060, 0xFFFFFF, 0, 3.0f, -1},
                     {3, 0x208020, 0x80E080, 0, -1, -1},   {4, 0x802020, 0xF0A0A0, 0, -1, 0.5f},
                     {5, 0x000000, 0xFFFFFF, 0, -1, -1}};
  for (const C& c : capas) {
    auto* capa = new TCapaPolilineas(&set);
    capa->categoria = c.codigo;
    capa->atributos.color_borde = c.borde;
    capa->atributos.color_relleno = c.relleno;
    capa->atributos.estilo_linea = static_cast<int16_t>(c.estilo);
    capa->atributos.ancho_m = c.ancho_m;
    capa->atributos.ancho_minimo = 1;
    capa->atributos.opacidad = c.opacidad;
    set.capas.Inserta_En_VectorP(capa, -1);
  }
  TFicheroQORdatos out(FQ_WRITE | FQ_BINARY, 1000);
  set.Graba(out);
  int n = 0;
  char* p = static_cast<char*>(out.Cierra_Retornando_Ptr(n));
  std::string bytes(p, n);
  delete[] p;
  return bytes;
}

kt_mpvf::Tesela Tesela(double x0, double y0, double x1, double y1, unsigned semilla) {
  std::mt19937 g(semilla);
  std::uniform_real_distribution<double> ux(x0 + 20, x1 - 20), uy(y0 + 20, y1 - 20), paso(-40, 40);
  kt_mpvf::Tesela t;
  t.min_x = x0;
  t.min_y = y0;
  t.max_x = x1;
  t.max_y = y1;
  auto Dentro = [&](double v, double a, double b) { return std::min(std::max(v, a), b); };
  for (int i = 0; i < kRasgosTesela; i++) {
    kt_mpvf::Rasgo r;
    r.id = i;
    const int clase = i % 10;
    double x = ux(g), y = uy(g);
    if (clase < 2 || clase >= 8) {  // roads and streets of 6 points
      r.capa = clase < 2 ? 1 : 2;
      for (int k = 0; k < 6; k++) {
        r.puntos.push_back({x, y});
        x = Dentro(x + paso(g), x0, x1);
        y = Dentro(y + paso(g), y0, y1);
      }
      r.nombre = clase == 9 ? "Street" : "";
    } else if (clase < 6) {  // areas
      r.capa = clase < 5 ? 3 : 4;
      r.tipo = 3;
      const double s = 8 + (i % 7) * 3;
      r.puntos = {{x, y}, {Dentro(x + s, x0, x1), y}, {Dentro(x + s, x0, x1), Dentro(y + s, y0, y1)},
                  {x, Dentro(y + s, y0, y1)}};
    } else {  // named points
      r.capa = 5;
      r.nombre = "Poi " + std::to_string(i);
      r.puntos = {{x, y}};
    }
    t.rasgos.push_back(r);
  }
  for (int i = 0; i < 60; i++)
    t.etiquetas.push_back({static_cast<float>(ux(g)), static_cast<float>(uy(g)), "Label " + std::to_string(i), 0});
  return t;
}

struct Escena {
  Escena() {
    char plantilla[] = "/tmp/kartovel-bench-XXXXXX";
    const char* d = mkdtemp(plantilla);
    dir = d ? d : "/tmp";
  }
  ~Escena() {
    mapa.reset();
    if (dir != "/tmp") std::filesystem::remove_all(dir);
  }
  std::string dir;
  std::unique_ptr<TMapaVectorialFast> mapa;
  IDC_Kartovel dc;
  int rasgos = 0;
};

std::unique_ptr<Escena> Prepara() {
  Lee_Datums();
  auto e = std::make_unique<Escena>();
  e->dc.usa_rect_fijo = true;
  e->dc.rect_fijo = TRectIG(0, 0, kAncho, kAlto);
  e->dc.matriz_base.m[1][1] = -1.0;
  TProyeccion utm = Utm31();
  e->dc.Set_Proyeccion(utm);
  e->dc.Centra_En(TPuntoCoord(2.17, 41.385), 1.0);
  const vector2D c = e->dc.inversa * vector2D(kAncho / 2, kAlto / 2);
  kt_mpvf::Mapa m;
  m.version = 14;
  m.esquina_a[0] = 2.1;
  m.esquina_a[1] = 41.3;
  m.esquina_b[0] = 2.3;
  m.esquina_b[1] = 41.5;
  DString linea;
  utm.Guarda_IMP(linea);
  m.proyeccion = linea.c_str();
  m.x0 = c.x - kLado / 2;
  m.y0 = c.y - kLado / 2;
  m.x1 = c.x + kLado / 2;
  m.y1 = c.y + kLado / 2;
  m.capas = Capas();
  m.almacenamiento = 1;
  kt_mpvf::Nivel n;
  n.columnas = n.filas = 2;
  for (int f = 0; f < 2; f++)
    for (int k = 0; k < 2; k++) {
      const double x0 = m.x0 + k * kLado / 2, y0 = m.y0 + f * kLado / 2;
      n.teselas.push_back(
          kt_mpvf::Escribe_Tesela(Tesela(x0, y0, x0 + kLado / 2, y0 + kLado / 2, 17u + f * 2 + k), 9, true, true));
      e->rasgos += kRasgosTesela;
    }
  m.niveles = {n};
  const std::string ruta = e->dir + "/bench.mpvf";
  FILE* out = std::fopen(ruta.c_str(), "wb");
  const std::string bytes = kt_mpvf::Escribe_Mapa(m);
  if (out) {
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  e->mapa = std::make_unique<TMapaVectorialFast>(nullptr);
  DString error;
  if (!e->mapa->Lee_Mapa(TStringNomFitx(ruta.c_str()), error, nullptr, nullptr, false)) {
    std::fprintf(stderr, "map: %s\n", error.c_str());
    e->mapa.reset();
  }
  return e;
}

void Pinta_Frames(benchmark::State& state, bool frio) {
  std::unique_ptr<Escena> e = Prepara();
  if (!e->mapa) {
    state.SkipWithError("the map was not read");
    return;
  }
  IDC_Kartovel& dc = e->dc;
  dc.BeginPaintDib(TRectIG(0, 0, kAncho, kAlto), nullptr);
  e->mapa->Pinta_Mapa(dc);
  for (auto _ : state) {
    if (frio) Cache_Celdas_MPVF().Elimina_Celdas_Nivel(&e->mapa->niveles[0]);
    dc.Clear(TColoresIG::F_White());
    e->mapa->Pinta_Mapa(dc);
    benchmark::ClobberMemory();
  }
  TDibIG dib;
  dc.EndPaintDib(dib);
  int blancos = 0;
  for (int y = 0; y < kAlto; ++y)
    for (int x = 0; x < kAncho; ++x) blancos += dib.GetPixel(x, y).Col16bits() == 0xFFFF;
  state.counters["features_in_view"] = e->rasgos;
  state.counters["white_px"] = blancos;
}

void BM_PintaMapaFast_Caliente(benchmark::State& state) { Pinta_Frames(state, false); }
void BM_PintaMapaFast_Frio(benchmark::State& state) { Pinta_Frames(state, true); }

}  // namespace

BENCHMARK(BM_PintaMapaFast_Caliente)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PintaMapaFast_Frio)->Unit(benchmark::kMillisecond);
