// The command-list layout files (vnx, and the saved default copies vkd of
// the same format): the input is read as one; what was read is written
// again and read back.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "base/DString.hpp"
#include "services/VectorComandas.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Carpeta_Programa();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TStringNomFitx nombre = kt_fuzz::Nombre(kt_fuzz::Escribe("entrada.vnx", data, size));
  const TStringNomFitx copia = kt_fuzz::Nombre((kt_fuzz::Carpeta() / "copia.vnx").string());
  kt_fuzz::SinError([&] {
    TVectorComandas lista;
    DString error;
    if (!lista.Lee(nombre, error)) return;
    lista.Verifica_Teclas_Ok(error);
    lista.Guarda(copia);
    TVectorComandas otra;
    otra.Lee(copia, error);
  });
  return 0;
}
