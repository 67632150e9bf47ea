// Dialog templates: the input is read as a template; what was read is
// checked against the limits the reader promises. Seeds
// (fuzz/corpus/plantilla_dialogo): the shipped templates, the test fixture
// with every control kind and a bad file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dialogs/toolkit/PlantillaDialogo.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string texto(reinterpret_cast<const char*>(data), size);
  kt_dialogos::PlantillaDialogo p;
  std::string error;
  if (!kt_dialogos::LeePlantilla(texto, "fuzz.dlg", p, error)) {
    if (error.rfind("fuzz.dlg", 0) != 0) std::abort();
    return 0;
  }
  if (p.controles.size() > static_cast<size_t>(kt_dialogos::kMaxControles)) std::abort();
  for (const auto& c : p.controles)
    if (c.texto.size() > static_cast<size_t>(kt_dialogos::kMaxTexto) || c.ancho > kt_dialogos::kMaxCoordenada)
      std::abort();
  return 0;
}
