// What the three XML targets share: the tree read is written back, through
// the writer, into a growing memory file.
#pragma once

#include "base/DocumentoXML.hpp"
#include "base/FicheroQORdatos.hpp"
#include "base/ItemXML.hpp"

namespace kt_fuzz {

inline void Reescribe_XML(TItemXML& raiz) {
  TFicheroQORdatos salida(FQ_WRITE | FQ_TEXT, 0);
  TDocumentoXML doc;
  doc.Guarda_Item_XML(salida, raiz, 0);
}

}  // namespace kt_fuzz
