// Settings values as the settings store hands them back (the user can edit
// the store file): the stored-text decoding of every text setting, the font
// form, a list of texts and the recent-files list, each read from the store
// and written back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.hpp"
#include "base/ConfigRecent.hpp"
#include "base/Configuracion.hpp"
#include "base/FontConfig.hpp"
#include "platform/RegistryStore.hpp"

namespace {

// The stored-text coding of the text settings, reached as a setting class
// reaches it.
struct Codigo : TvarConfig {
  using TvarConfig::Codifica;
  using TvarConfig::Decodifica;
};

const char kFiles[] = "HKLM\\SOFTWARE\\Kartovel\\Files";
std::string ruta;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ruta = (kt_fuzz::Carpeta() / "registry").string();
  setenv("KARTOVEL_REGISTRY", ruta.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::SinError([&] {
    const DString claro = Codigo::Decodifica(texto.c_str());
    Codigo::Codifica(claro.c_str());
  });
  kt_fuzz::SinError([&] {
    TLogFont fuente;
    TFontConfig::Lee_Fuente(texto.c_str(), fuente);
    TFontConfig::Texto_Fuente(fuente);
  });
  std::remove(ruta.c_str());
  if (!kt_platform::RegistryWrite(kFiles, "Otros", texto) || !kt_platform::RegistryWrite(kFiles, "Recientes", texto)) {
    return 0;
  }
  kt_fuzz::SinError([&] {
    TConfiguracion cfg("Kartovel");
    TVecConfig<DString> lista(true, "Files", "Otros", cfg, 5, DString("d"));
    for (int i = 0; i < lista.Numero(); ++i) lista.Valor(i);
    lista.Grava();
    TConfigRecent recientes(true, "Recientes", cfg);
    recientes.Nuevo_Archivo("\\Storage\\ruta.wpt");
    TConfigRecent otra_vez(true, "Recientes", cfg);
  });
  return 0;
}
