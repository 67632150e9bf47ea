// Batched writes of the settings store: over the input as the store file, a
// batch (with a nested one) writes three values, among them the input's
// first bytes as a value and a name the input holds; reads inside the batch
// find the values kept in memory, and after the batch the file holds them
// as they were written, next to the input's values that the batch did not
// touch. A value that does not come back as it was written is a finding.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

#include "FuzzSupport.hpp"
#include "platform/RegistryStore.hpp"

namespace {

namespace kp = kt_platform;

const char kClave[] = "HKLM\\SOFTWARE\\Kartovel\\Lote";

// The first key line of the input ("[...]") and the first quoted name
// after it.
void Primera_Clave(const std::string& texto, std::string& clave, std::string& nombre) {
  const size_t abre = texto.find('[');
  const size_t cierra = abre == std::string::npos ? abre : texto.find(']', abre);
  if (cierra == std::string::npos) return;
  clave = texto.substr(abre + 1, cierra - abre - 1);
  const size_t comilla = texto.find('"', cierra);
  const size_t fin = comilla == std::string::npos ? comilla : texto.find('"', comilla + 1);
  if (fin != std::string::npos) nombre = texto.substr(comilla + 1, fin - comilla - 1);
}

void Espera(const char* cuando, const std::string& clave, const std::string& nombre, const std::string& valor) {
  std::string leido;
  if (kp::RegistryRead(clave, nombre, leido) && leido == valor) return;
  std::fprintf(stderr, "settings store %s: [%s] \"%s\" reads \"%s\", not \"%s\"\n", cuando, clave.c_str(),
               nombre.c_str(), leido.c_str(), valor.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("KARTOVEL_REGISTRY", (kt_fuzz::Carpeta() / "registry").string().c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto = kt_fuzz::Texto(data, size);
  kt_fuzz::Escribe("registry", data, size);
  std::string clave_vieja, nombre_viejo, viejo;
  Primera_Clave(texto, clave_vieja, nombre_viejo);
  const bool habia = !clave_vieja.empty() && kp::RegistryRead(clave_vieja, nombre_viejo, viejo);
  // Names are found ignoring case: one the input names is written again.
  const std::string nombre_suyo = nombre_viejo.empty() ? "otro" : nombre_viejo;
  const std::string valor = texto.substr(0, 64);
  kp::RegistryBeginBatch();
  kp::RegistryWrite(kClave, "valor", valor);
  kp::RegistryBeginBatch();
  kp::RegistryWrite(kClave, nombre_suyo, "x\"y\\z\r\n\x01\xFF");
  kp::RegistryWrite(kClave, "valor", valor + "2");
  if (!kp::RegistryEndBatch()) std::abort();  // an inner batch writes nothing
  Espera("in the batch", kClave, "valor", valor + "2");
  const bool escrito = kp::RegistryEndBatch();
  if (!escrito) return 0;
  Espera("after the batch", kClave, "valor", valor + "2");
  Espera("after the batch", kClave, nombre_suyo, "x\"y\\z\r\n\x01\xFF");
  // The input's own value, unless it is one of ours.
  if (habia && strcasecmp(clave_vieja.c_str(), kClave) != 0) Espera("untouched by the batch", clave_vieja, nombre_viejo, viejo);
  return 0;
}
