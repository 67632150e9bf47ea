// Writer of fast vector map tile blocks of every block version (1, 2, 4-9),
// plain or zlib-compressed, for tests and benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace kt_mpvf {

struct Rasgo {
  int capa = 0;        // layer code (14 bits; not stored before version 4)
  int id = 0;          // 24-bit signed identifier (version 4 on)
  int tipo = 0;        // 3 = area
  int banderas = 0;    // bits 28-31 of the feature word (version 8; version 9 bit 30)
  std::string nombre;  // "" = none (version 4 on)
  std::vector<std::pair<double, double>> puntos;  // [map units]
};

struct Etiqueta {
  float x = 0, y = 0;
  std::string texto;
  int capa = 0;  // version 7 on
};

struct Tesela {
  double min_x = 0, min_y = 0, max_x = 1, max_y = 1;
  std::vector<Rasgo> rasgos;
  std::vector<Etiqueta> etiquetas;
};

// One block. presencia: the map is of version 13 or later (a presence byte,
// block version 9 implied; an empty tile when `vacia`). comprimida: zlib
// with the two length words in front.
std::string Escribe_Tesela(const Tesela& t, int version, bool presencia = false,
                           bool comprimida = false, bool vacia = false);

// The 12-bit code of a version-9 coordinate (2 = min, 4093 = max).
int Codigo12(double v, double min, double max);

}  // namespace kt_mpvf
