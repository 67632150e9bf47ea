// XML documents read from a memory file (documents received over HTTP or
// unpacked in memory), then written back.
#include <cstdint>
#include <vector>

#include "FuzzSupport.hpp"
#include "XmlComun.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The memory file reads the caller's block in place: exactly the input's
  // bytes, so a read past the end is seen by ASan.
  std::vector<uint8_t> bloque(data, data + size);
  kt_fuzz::SinError([&] {
    TFicheroQORdatos fichero(FQ_READ | FQ_TEXT, bloque.data(), static_cast<int>(bloque.size()));
    TItemXML raiz("");
    TDocumentoXML doc;
    DString error;
    doc.Lee_Raiz_XML(fichero, raiz, error);
    kt_fuzz::Reescribe_XML(raiz);
  });
  return 0;
}
