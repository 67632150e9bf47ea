// Calibration texts (.imp), both forms: the whole reader, calibration included.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "maps/raster/Mapa.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  // Set once, before the first input.
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string ruta = kt_fuzz::Escribe("fuzz.imp", data, size);
  kt_fuzz::SinError([&] {
    // A new map for each input keeps one calibration out of the next.
    TMapa m(nullptr);
    DString error;
    // The error text goes unread, so a refused calibration is no finding.
    m.Lee_IMP(kt_fuzz::Nombre(ruta), error);
  });
  return 0;
}
