// The external-control library's readers of the program's replies: a
// query's reply and a mobile's position answer. The library's reader
// source is built into this target.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "control/RespuestaOstrel.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string r = kt_fuzz::Texto(data, size);
  std::string texto, nombre, resto;
  if (kt_ostrel::Lee_Respuesta_Consulta(r, texto) != 0) return 0;
  double lon = 0, lat = 0, alt = 0;
  kt_ostrel::Lee_Posicion_Movil(texto, lon, lat, alt, nombre, resto);
  return 0;
}
