// The language definition file (idioma.def): every section, entry and
// macro, read for the first and the second language with no cache, as on a
// first start (the cache it writes is removed each time).
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.hpp"
#include "IdiomaComun.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Carpeta_Programa();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kt_fuzz::Escribe("idioma.def", data, size);
  for (int idioma : {0, 1}) {
    std::filesystem::remove(kt_fuzz::Carpeta() / "IDIOMA.FST");
    kt_fuzz::SinError([&] { kt_fuzz::Lee_Idioma(idioma); });
  }
  return 0;
}
