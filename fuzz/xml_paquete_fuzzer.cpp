// XML documents read from an entry of a packet file (.hmap), the way map
// packets carry their descriptions, then written back. The input is the
// entry's data; the packet around it is well formed and has a second entry
// after it, so reading past the entry's end would read other bytes.
#include <cstdint>
#include <string>

#include "FuzzSupport.hpp"
#include "XmlComun.hpp"
#include "base/ArchivoMultipleRead.hpp"

namespace {

void PonLE(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Entry block: data size (8), name length (4), name, data.
void Bloque(std::string& out, const std::string& nombre, const std::string& datos) {
  PonLE(out, datos.size(), 8);
  PonLE(out, nombre.size(), 4);
  out += nombre + datos;
}

// Index entry: name as a binary text token (16-bit length, characters,
// NUL), block offset (8), data size (8).
void Entrada(std::string& out, const std::string& nombre, uint64_t offset, uint64_t size) {
  PonLE(out, nombre.size(), 2);
  out += nombre;
  out += '\0';
  PonLE(out, offset, 8);
  PonLE(out, size, 8);
}

std::string Paquete(const std::string& doc) {
  const std::string resto = "<b>another entry</b>";
  std::string bloques;
  Bloque(bloques, "doc.xml", doc);
  const uint64_t segundo = 38 + bloques.size();
  Bloque(bloques, "resto.xml", resto);
  std::string out(TArchivoMultipleRead::kMagic, TArchivoMultipleRead::kLongMagic - 1);
  out += '\0';
  PonLE(out, TArchivoMultipleRead::kVersion, 4);
  PonLE(out, 38 + bloques.size(), 8);
  out += bloques;
  PonLE(out, TArchivoMultipleRead::kMagicIndice, 4);
  PonLE(out, 2, 4);
  Entrada(out, "doc.xml", 38, doc.size());
  Entrada(out, "resto.xml", segundo, resto.size());
  return out;
}

TArchivoMultipleReadR gestor;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Set_MultipleFiles_Manager(&gestor);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string paquete = Paquete(kt_fuzz::Texto(data, size));
  const std::string ruta =
      kt_fuzz::Escribe("doc.hmap", reinterpret_cast<const uint8_t*>(paquete.data()), paquete.size());
  DString dentro(kt_fuzz::Nombre(ruta).c_str());
  dentro += "\\doc.xml";
  const TStringNomFitx nombre(dentro.c_str());
  kt_fuzz::SinError([&] {
    TItemXML raiz("");
    TDocumentoXML doc;
    DString error;
    doc.Lee_Documento_XML(nombre, raiz, error, nullptr);
    kt_fuzz::Reescribe_XML(raiz);
  });
  return 0;
}
