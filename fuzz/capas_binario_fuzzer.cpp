// The binary layer-set record of a vector map's layer section: read, and
// what was read written again.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "base/FicheroQORdatos.hpp"
#include "maps/vector/CapaPolilineas.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Carpeta_Programa();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  kt_fuzz::SinError([&] {
    TCapasPolilineas set(nullptr);
    TFicheroQORdatos f(FQ_READ | FQ_BINARY, bytes.data(), static_cast<int>(bytes.size()));
    DString error;
    if (!set.Lee(f, error, nullptr)) return;
    TFicheroQORdatos out(FQ_WRITE | FQ_BINARY, 1000);
    set.Graba(out);
    int n = 0;
    delete[] static_cast<char*>(out.Cierra_Retornando_Ptr(n));
  });
  return 0;
}
