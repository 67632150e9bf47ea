// Writer of whole fast vector map files (.mpvf) for tests and benchmarks:
// the header of versions 4 to 14, the layer set (its binary record is
// passed in, as the layer set's own writer makes it), the networks (written
// by EscritorRed), the address index (passed in as bytes), the levels with
// their tile directories and the tile blocks (passed in as bytes).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "EscritorRed.hpp"

namespace kt_mpvf {

struct Nivel {
  int columnas = 1;
  int filas = 1;
  double umbral = 0.0;               // [map units per pixel]
  std::vector<std::string> teselas;  // columnas x filas blocks, row by row; "" = none (position 0)
  bool ausente = false;              // offset 0 in the level list
};

struct Mapa {
  int version = 14;
  std::string datum = "WGS 84";
  double esquina_a[3] = {0, 0, 0};  // longitude, latitude, altitude
  double esquina_b[3] = {1, 1, 0};
  std::string proyeccion;  // projection line (the IMP form)
  double x0 = 0, y0 = 0, x1 = 1, y1 = 1;
  double resolucion = 0.0;      // v >= 11
  int32_t atributos = 1;        // v >= 14
  std::string capas;            // v >= 6: binary layer-set record
  std::vector<Red> redes;       // v >= 6: none = no network
  int32_t almacenamiento = 0;   // v >= 7
  int32_t reservado = -1;       // v >= 9
  std::string texto_reservado;  // v >= 9
  bool con_geocodes = false;    // v >= 10
  std::string geocodes;         // the index's bytes (S = size + 4)
  std::vector<Nivel> niveles;
  int32_t num_niveles = -1;  // the level count written; -1 = niveles.size()
};

// The file's bytes.
std::string Escribe_Mapa(const Mapa& m);

}  // namespace kt_mpvf
