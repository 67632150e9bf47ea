// Port records as the settings store hands them back (the user can edit the
// store file): one record text read, described and written back, and the
// record list built over a store holding it at positions 0 and 2.
// Seeds (fuzz/corpus/config_puerto): ours, record texts of eight, nine and
// ten words, an automatic-search record and a truncated one.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.hpp"
#include "base/Configuracion.hpp"
#include "services/ConfigPuertos.hpp"
#include "platform/RegistryStore.hpp"

namespace {

const char kCom[] = "HKLM\\SOFTWARE\\Kartovel\\Com";
std::string ruta;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ruta = (kt_fuzz::Carpeta() / "registry").string();
  setenv("KARTOVEL_REGISTRY", ruta.c_str(), 1);
  kt_fuzz::Prepara_Carpeta_Programa();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  std::remove(ruta.c_str());
  if (!kt_platform::RegistryWrite(kCom, "config0", texto) || !kt_platform::RegistryWrite(kCom, "config2", texto) ||
      !kt_platform::RegistryWrite(kCom, "total_puertos", "3")) {
    return 0;
  }
  kt_fuzz::SinError([&] {
    TConfiguracion cfg("gps.ini");
    TConfigPuerto r(cfg);
    if (r.Lee(0)) {
      r.Descripcion();
      r.Guarda(1);
    }
    TConfigPuertos lista(cfg);
    for (int i = 0; i < lista.Numero(); ++i)
      if (lista.Existe(i)) lista[i].Texto();
    lista.Guarda();
  });
  return 0;
}
