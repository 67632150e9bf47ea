// The reply file of the HTTP relay program: the input is written as the reply
// file and read back through the engine's reader. Seeds
// (fuzz/corpus/respuesta_ficheros): answers a relay hands back.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "gps/PeticionFicheros.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string ruta = kt_fuzz::Escribe("KartovelRX.dat", data, size);
  kt_fuzz::SinError([&] {
    DString respuesta, error;
    Lee_Respuesta_HTTP_Fichero(ruta.c_str(), respuesta, error);
  });
  return 0;
}
