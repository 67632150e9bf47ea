// The binary record of a polyline: the first input byte picks the record
// version (1 to 24) and the second the coordinate kind (UTM or degrees);
// the rest is the record. What was read is written again with the same
// version.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "base/FicheroQORdatos.hpp"
#include "data/routes/PolilineaCoords.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Datums();
  TListaDatums::Pon_Indice_Configurado(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int version = 1 + data[0] % 24;
  const EProyeccion kind = data[1] % 2 ? PROY_LATLON : PROY_UTM;
  std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  kt_fuzz::SinError([&] {
    TPolilineaCoords p;
    TFicheroQORdatos f(FQ_READ | FQ_BINARY, bytes.data(), static_cast<int>(bytes.size()));
    f.version = version;
    if (!p.Lee(f, kind, version)) return;
    TFicheroQORdatos out(FQ_WRITE | FQ_BINARY, 1000);
    out.version = version;
    p.Graba(out, kind, version);
    int n = 0;
    delete[] static_cast<char*>(out.Cierra_Retornando_Ptr(n));
  });
  return 0;
}
