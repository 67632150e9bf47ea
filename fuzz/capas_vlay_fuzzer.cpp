// The layer-definition text (vlay): one "<Layers>" block read into a set,
// written again and read back; the second reading must give the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "FuzzSupport.hpp"
#include "base/FicheroQORdatos.hpp"
#include "maps/vector/CapaPolilineas.hpp"

namespace {

std::string Texto_De(const TCapasPolilineas& set) {
  TFicheroQORdatos out(FQ_WRITE | FQ_TEXT, 1000);
  Guarda_Capas_XML(set, out);
  int n = 0;
  char* p = static_cast<char*>(out.Cierra_Retornando_Ptr(n));
  std::string s(p, static_cast<size_t>(n));
  delete[] p;
  return s;
}

void Lee(TCapasPolilineas& set, std::string& bytes) {
  TFicheroQORdatos f(FQ_READ | FQ_TEXT, bytes.data(), static_cast<int>(bytes.size()));
  TCapasPolilineas::Lee_Capas_XML(set, f, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kt_fuzz::Prepara_Carpeta_Programa();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  kt_fuzz::SinError([&] {
    TCapasPolilineas set(nullptr);
    Lee(set, bytes);
    std::string texto = Texto_De(set);
    // Past the opening line, as the map's reader hands the file over.
    std::string resto = texto.substr(texto.find('\n') + 1);
    TCapasPolilineas otra(nullptr);
    Lee(otra, resto);
    if (Texto_De(otra) != texto) std::abort();
  });
  return 0;
}
