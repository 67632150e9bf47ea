// The binary record of a fast vector map's layer set, as the layer set's
// own writer makes it, for map files written by tests and benchmarks: one
// layer per entry with its code and style.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/FicheroQORdatos.hpp"
#include "maps/vector/CapaPolilineas.hpp"

namespace kt_test {

struct Capa {
  int codigo;
  uint32_t borde, relleno;
  int estilo;
  float ancho_m;    // -1: none
  float opacidad;   // -1: opaque
};

// The record of a layer set as its writer makes it.
inline std::string Bytes_Capas(TCapasPolilineas& set) {
  TFicheroQORdatos out(FQ_WRITE | FQ_BINARY, 1000);
  set.Graba(out);
  int n = 0;
  char* p = static_cast<char*>(out.Cierra_Retornando_Ptr(n));
  std::string bytes(p, n);
  delete[] p;
  return bytes;
}

inline std::string Capas(const std::vector<Capa>& lista) {
  TCapasPolilineas set(nullptr);
  for (const Capa& c : lista) {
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
  return Bytes_Capas(set);
}

}  // namespace kt_test
