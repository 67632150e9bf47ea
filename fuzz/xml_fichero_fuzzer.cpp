// XML documents read from a regular file (GPX, KML and the system's own XML
// files), then written back.
#include <cstdint>

#include "FuzzSupport.hpp"
#include "XmlComun.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const TStringNomFitx nombre = kt_fuzz::Nombre(kt_fuzz::Escribe("doc.xml", data, size));
  kt_fuzz::SinError([&] {
    TItemXML raiz("");
    TDocumentoXML doc;
    DString error;
    doc.Lee_Documento_XML(nombre, raiz, error, nullptr);
    kt_fuzz::Reescribe_XML(raiz);
  });
  return 0;
}
