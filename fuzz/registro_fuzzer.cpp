// The settings store file (registry keys and quoted values): the store is
// read by a look-up, then one value is written, which re-reads the whole
// store, formats it again and replaces the file; the written store is read
// once more.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.hpp"
#include "platform/RegistryStore.hpp"

namespace {

std::string ruta;

// The first key line of the input ("[...]") and the first quoted name
// after it, so look-ups also hit what the input holds.
void Primera_Clave(const std::string& texto, std::string& clave, std::string& nombre) {
  const size_t abre = texto.find('[');
  const size_t cierra = abre == std::string::npos ? abre : texto.find(']', abre);
  if (cierra == std::string::npos) return;
  clave = texto.substr(abre + 1, cierra - abre - 1);
  const size_t comilla = texto.find('"', cierra);
  const size_t fin = comilla == std::string::npos ? comilla : texto.find('"', comilla + 1);
  if (fin != std::string::npos) nombre = texto.substr(comilla + 1, fin - comilla - 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ruta = (kt_fuzz::Carpeta() / "registry").string();
  setenv("KARTOVEL_REGISTRY", ruta.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kt_fuzz::Escribe("registry", data, size);
  std::string clave = "HKLM\\SOFTWARE\\Kartovel\\General", nombre = "Path_EXE", valor;
  Primera_Clave(kt_fuzz::Texto(data, size), clave, nombre);
  kt_platform::RegistryKeyExists(clave);
  kt_platform::RegistryRead(clave, nombre, valor);
  kt_platform::RegistryWrite("HKLM\\SOFTWARE\\Kartovel\\Fuzz", "valor", "x\"y\\z\r\n\x01");
  kt_platform::RegistryRead(clave, nombre, valor);
  kt_platform::RegistryRead("HKLM\\SOFTWARE\\Kartovel\\Fuzz", "valor", valor);
  return 0;
}
