// Benchmark helper: a fast vector map written by the file writer into a
// temporary folder and read back, centred in an 800 x 480 map view over a
// 16-bit back buffer (UTM zone 31, 1 m per pixel). The map is one level of
// 2 x 2 tiles covering 1 km x 1 km; the caller makes each tile's features
// and labels. Layers: 1 double-line road, 2 street, 3 opaque area, 4
// half-opaque area, 5 named point.
#pragma once

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "CapasPrueba.hpp"
#include "DatumsBench.hpp"
#include "EscritorMapa.hpp"
#include "EscritorTesela.hpp"
#include "base/DString.hpp"
#include "base/FicheroQORdatos.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/Proyeccion.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "graphics/bitmaps/DibIG.hpp"
#include "graphics/context/IDC_Kartovel.hpp"
#include "maps/vector/DibVect.hpp"
#include "maps/vector/MapaVectorialFast.hpp"

namespace kt_bench {

constexpr int kAnchoVista = 800, kAltoVista = 480;
constexpr double kLadoMapa = 1000.0;  // map grid [m], 2 x 2 tiles

inline std::string Capas_Mapa_Fast() {
  return kt_test::Capas({{1, 0x000000, 0x40C0FF, 6, 9.0f, -1},
                         {2, 0x606060, 0xFFFFFF, 0, 3.0f, -1},
                         {3, 0x208020, 0x80E080, 0, -1, -1},
                         {4, 0x802020, 0xF0A0A0, 0, -1, 0.5f},
                         {5, 0x000000, 0xFFFFFF, 0, -1, -1}});
}

struct EscenaMapaFast {
  EscenaMapaFast() {
    char plantilla[] = "/tmp/kartovel-bench-XXXXXX";
    const char* d = mkdtemp(plantilla);
    dir = d ? d : "/tmp";
  }
  ~EscenaMapaFast() {
    mapa.reset();
    if (dir != "/tmp") std::filesystem::remove_all(dir);
  }
  std::string dir;
  std::unique_ptr<TMapaVectorialFast> mapa;
  IDC_Kartovel dc;
  int rasgos = 0, etiquetas = 0;
};

// The tile of grid cell (fila, columna) covering [x0, x1] x [y0, y1].
using HazTesela = std::function<kt_mpvf::Tesela(double x0, double y0, double x1, double y1, int fila, int columna)>;

// The scene with the map read back; mapa stays null when it was not read.
inline std::unique_ptr<EscenaMapaFast> Prepara_Mapa_Fast(const HazTesela& haz) {
  Lee_Datums();
  auto e = std::make_unique<EscenaMapaFast>();
  e->dc.usa_rect_fijo = true;
  e->dc.rect_fijo = TRectIG(0, 0, kAnchoVista, kAltoVista);
  e->dc.matriz_base.m[1][1] = -1.0;
  TProyeccion utm;
  utm.SetProyeccion(new TProyeccionUTM(31, true));
  e->dc.Set_Proyeccion(utm);
  e->dc.Centra_En(TPuntoCoord(2.17, 41.385), 1.0);
  const vector2D c = e->dc.inversa * vector2D(kAnchoVista / 2, kAltoVista / 2);
  kt_mpvf::Mapa m;
  m.version = 14;
  m.esquina_a[0] = 2.1;
  m.esquina_a[1] = 41.3;
  m.esquina_b[0] = 2.3;
  m.esquina_b[1] = 41.5;
  DString linea;
  utm.Guarda_IMP(linea);
  m.proyeccion = linea.c_str();
  m.x0 = c.x - kLadoMapa / 2;
  m.y0 = c.y - kLadoMapa / 2;
  m.x1 = c.x + kLadoMapa / 2;
  m.y1 = c.y + kLadoMapa / 2;
  m.capas = Capas_Mapa_Fast();
  m.almacenamiento = 1;
  kt_mpvf::Nivel n;
  n.columnas = n.filas = 2;
  for (int f = 0; f < 2; f++)
    for (int k = 0; k < 2; k++) {
      const double x0 = m.x0 + k * kLadoMapa / 2, y0 = m.y0 + f * kLadoMapa / 2;
      const kt_mpvf::Tesela t = haz(x0, y0, x0 + kLadoMapa / 2, y0 + kLadoMapa / 2, f, k);
      e->rasgos += static_cast<int>(t.rasgos.size());
      e->etiquetas += static_cast<int>(t.etiquetas.size());
      n.teselas.push_back(kt_mpvf::Escribe_Tesela(t, 9, true, true));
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

// One frame per iteration into the view's back buffer (its clear
// included; `antes` runs before each frame); the pixels of value `valor`
// in the last frame.
inline int Pinta_Frames_Mapa_Fast(benchmark::State& state, EscenaMapaFast& e, uint16_t valor,
                                  const std::function<void()>& antes = {}) {
  IDC_Kartovel& dc = e.dc;
  dc.BeginPaintDib(TRectIG(0, 0, kAnchoVista, kAltoVista), nullptr);
  e.mapa->Pinta_Mapa(dc);
  for (auto _ : state) {
    if (antes) antes();
    dc.Clear(TColoresIG::F_White());
    e.mapa->Pinta_Mapa(dc);
    benchmark::ClobberMemory();
  }
  TDibIG dib;
  dc.EndPaintDib(dib);
  int n = 0;
  for (int y = 0; y < kAltoVista; ++y)
    for (int x = 0; x < kAnchoVista; ++x) n += dib.GetPixel(x, y).Col16bits() == valor;
  return n;
}

}  // namespace kt_bench
