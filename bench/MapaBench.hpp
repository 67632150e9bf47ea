// Benchmark helpers: the datum table (DatumsBench.hpp) and a 1 m per pixel map of w x h pixels whose centre pixel lies at
// (430000, 4582000) in UTM zone 31, with a patterned 16-bit image.
#pragma once

#include <cstdio>

#include "DatumsBench.hpp"
#include "base/DString.hpp"
#include "base/StringNomFitx.hpp"
#include "geodesy/ListaDatums.hpp"
#include "geodesy/ProyeccionUTM.hpp"
#include "graphics/bitmaps/DibIGformat.hpp"
#include "maps/raster/CjtoCharts.hpp"
#include "maps/raster/Mapa.hpp"
#include "platform/Paths.hpp"

namespace kt_bench {

inline TMapa* Mapa_UTM31(TCjtoCharts& charts, int w, int h) {
  auto* m = new TMapa(&charts);
  m->nombre = "C:\\maps\\bench.imp";
  m->nombre_imagen = "C:\\maps\\bench.bmp";
  m->ancho = w;
  m->alto = h;
  m->proyeccion.SetProyeccion(new TProyeccionUTM(31, true));
  while (m->puntos.Numero() < 3) m->puntos.Anyade();
  const vector2D px[3] = {vector2D(0, 0), vector2D(w, 0), vector2D(0, h)};
  for (int i = 0; i < 3; ++i) {
    const vector2D plano(430000 + px[i].x - w / 2, 4582000 - (px[i].y - h / 2));
    TPuntoCoord c;
    m->proyeccion.Proyeccion_a_Coords2D(plano, c, -1);
    m->puntos[i].pixel = px[i];
    m->puntos[i].coord = TPuntoCoordE(c);
  }
  DString error;
  m->Ajusta_Proyeccion(error);
  m->Crea_Matriz_Transformacion();
  m->imagen = new TDibIGformat;
  m->imagen->Crea(w, -h, 16);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      m->imagen->SetPixel(x, y, TColorIG((x * 8) % 248, (y * 4) % 252, (x + y) % 248));
  return m;
}

}  // namespace kt_bench
