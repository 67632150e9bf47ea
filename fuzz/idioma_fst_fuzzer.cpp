// The language cache (IDIOMA.FST) the definition reader writes and later
// starts read instead of the definition. The definition file is absent, so
// the cache alone is read, whatever its header says.
#include <cstdint>
#include <filesystem>

#include "FuzzSupport.hpp"
#include "IdiomaComun.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Carpeta_Programa();
  std::filesystem::remove(kt_fuzz::Carpeta() / "idioma.def");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kt_fuzz::Escribe("IDIOMA.FST", data, size);
  kt_fuzz::SinError([&] { kt_fuzz::Lee_Idioma(0); });
  return 0;
}
