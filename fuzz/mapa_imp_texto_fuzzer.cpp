// The calibration text handed over in memory (as the own raster format's
// extra data and the map plug-ins give it): TMapa::Lee_IMP2_Texto on the
// input, read as the sectioned form, calibration included.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "maps/raster/Mapa.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums_ED50();  // WGS 84 configured
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1 << 20)) return 0;
  const DString texto(kt_fuzz::Texto(data, size).c_str());
  const TStringNomFitx fichero(kt_fuzz::Nombre((kt_fuzz::Carpeta() / "memoria.rmap").string()));
  kt_fuzz::SinError([&] {
    TMapa m(nullptr);
    DString error;
    bool resultado = true;
    m.Lee_IMP2_Texto(fichero, texto, error, resultado);
  });
  return 0;
}
