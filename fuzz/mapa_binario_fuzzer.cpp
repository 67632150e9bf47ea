// The binary calibration record of a map (map index entries): the input is
// one record; what was read is written again and read back.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "base/DString.hpp"
#include "base/FicheroQORdatos.hpp"
#include "maps/raster/Mapa.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  kt_fuzz::SinError([&] {
    TMapa m(nullptr);
    DString error;
    TFicheroQORdatos f(FQ_READ | FQ_BINARY, bytes.data(), static_cast<int>(bytes.size()));
    if (!Lee_IMP_Binario(m, f, error)) return;
    TFicheroQORdatos out(FQ_WRITE | FQ_BINARY, 1000);
    if (!m.Graba_IMP_Binario(out)) return;
    int n = 0;
    char* p = static_cast<char*>(out.Cierra_Retornando_Ptr(n));
    TMapa otra(nullptr);
    TFicheroQORdatos g(FQ_READ | FQ_BINARY, p, n);
    Lee_IMP_Binario(otra, g, error);
    delete[] p;
  });
  return 0;
}
