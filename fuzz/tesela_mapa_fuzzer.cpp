// A tile block of a fast vector map. The first input byte chooses how the
// block is read (bit 0: zlib-compressed storage; bit 1: a block of a map of
// version 13 or later, with its presence byte); the rest is the block. The
// queries then run over what was decoded.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "base/FicheroQORdatos.hpp"
#include "maps/vector/DibVect.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Carpeta_Programa();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  kt_fuzz::SinError([&] {
    TFicheroQORdatos f(FQ_READ | FQ_BINARY, bytes.data(), static_cast<int>(bytes.size()));
    TDibVect d(0, 0, 0);
    if (!d.Lee_Bloque_Vectorial(f, data[0] & 1, nullptr, data[0] & 2 ? 9 : 0)) return;
    double posicion = 0;
    (void)d.Rasgo_Mas_Cercano((d.min_x + d.max_x) / 2, (d.min_y + d.max_y) / 2, posicion);
    for (int i = 0; i < static_cast<int>(d.rasgos.size()); i++) {
      (void)d.Codigo_Borde(i);
      (void)d.Nombre_Rasgo(i);
      (void)d.Busca_Rasgo(d.rasgos[i].id, i);
    }
    (void)d.Memoria();
  });
  return 0;
}
