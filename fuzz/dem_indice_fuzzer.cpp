// The elevation-model record of the map index file (indexmap.dat).
#include <cstdint>

#include "FuzzSupport.hpp"
#include "base/FicheroQOR.hpp"
#include "maps/raster/Dem.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Runs once, before the first input, so the datum table and the chosen index 0 carry over to
  // every run.
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string ruta = kt_fuzz::Escribe("indice.bin", data, size);
  kt_fuzz::SinError([&] {
    TFicheroQOR f;
    if (!f.Abre(kt_fuzz::Nombre(ruta), FQ_READ | FQ_BINARY)) return;
    Tdem d(nullptr, nullptr);
    // The file has just been opened, so the input's first byte is the record's first byte, with no
    // index header before it.
    if (d.Lee_Indice(f)) {
      TPuntoCoord c;
      if (d.extension.Centro(c)) d.Tiene_Altura(c, true, false);
    }
  });
  return 0;
}
