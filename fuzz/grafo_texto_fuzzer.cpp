// The road-graph text of `kt_mpvf` (tools/mpvf/EscritorRed.hpp,
// Lee_Grafo_Texto: N and A lines), read, and when it reads, written as a
// road-network section in the tool's default form and in the compact form
// of version 5 with cells of 4 nodes. The writer refuses a graph it cannot
// write with std::invalid_argument (std::out_of_range for a number the line
// reader cannot hold); nothing may crash.
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "EscritorRed.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  kt_mpvf::Red red;
  std::string error;
  try {
    if (!kt_mpvf::Lee_Grafo_Texto(in, red.grafo, error)) return 0;
    (void)kt_mpvf::Escribe_Seccion({red}, 2);
    red.opciones.formato = '5';
    red.opciones.nodos_por_celda = 4;
    (void)kt_mpvf::Escribe_Seccion({red}, 3);
  } catch (const std::invalid_argument&) {
  } catch (const std::out_of_range&) {
  }
  return 0;
}
