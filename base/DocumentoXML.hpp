// Reading and writing XML documents as TItemXML trees (base/ItemXML.hpp).
//
// The reader is a hand-written tokenizer over the file object's character
// interface: tolerant of layout, strict about tag nesting. It knows
// elements, attributes (double or single quoted), text, CDATA sections,
// declarations and processing instructions (skipped), comments and document
// type declarations (skipped), the five predefined entities, numeric
// character references and UTF-8 (converted to CP1252). Runs of white space
// in texts and attribute values read as one space. Nesting deeper than
// kProfundidadMaximaXML elements fails with "Err9".
//
// The writer prints a tree with two spaces of indentation per level and
// CR LF line ends (an element's text runs on into its first child's tag,
// since a line break there would read back as a blank of the text), under
// the declaration
//   <?xml version="1.0" encoding="UTF-8" standalone="no" ?>
//
// Error texts of the reader: "EOF" (end of file inside the document),
// "Canceled!" (the monitor was stopped), "Err1" (no name after "<"), "Err2"
// ("/" in a start tag not followed by ">"), "Err4" (closing tag of another
// element), "Err5" (closing tag name not followed by ">"), "Err6" (text
// where a start tag was expected), "Err7" (attribute without "=" or name),
// "Err8" (attribute value not quoted), "Err9" (nesting too deep).
//
// Streaming: a listener (TOyenteXML, TDocumentoXML::oyente) is told of every
// element as soon as the reader has read it whole, and may have it dropped
// at once, so that a reader of long documents (a GPX track of a million
// points) takes each item and never holds the whole tree.
//
// One document object serves one read or write at a time, on one thread.
#pragma once

#include "platform/Export.hpp"

class DString;
class TFicheroQOR;
class TItemXML;
class TMonitorProc;
class TStringNomFitx;
class TIdiomaSeccion;

// Deepest element nesting the reader accepts (the root is level 0).
constexpr int kProfundidadMaximaXML = 200;

// The listener of a streaming read.
// The language section whose lines 50 and 51 word the errors of a file that
// cannot be opened or created (the engine's "DodadEDI" section, which the
// engine names when it builds its sections); without one the English texts.
KT_API void Set_Idioma_Errores_XML(TIdiomaSeccion* seccion);

class KT_API TOyenteXML {
public:
  virtual ~TOyenteXML();
  // camino[0] is the root, camino[nivel] the element just read whole (its
  // attributes, text and children), which its parent camino[nivel - 1]
  // holds as its last child. Answer true to have the reader delete it from
  // its parent at once; false keeps it in the tree. The root itself is not
  // reported. Not called for declarations and processing instructions.
  virtual bool Item_Completo_XML(TItemXML* const* camino, int nivel) = 0;
};

class KT_API TDocumentoXML {
public:
  explicit TDocumentoXML(TMonitorProc* m = nullptr) : monitor(m) {}

  // Reads the file (text mode, so files inside packet containers are found
  // too) into raiz. When the file cannot be opened, error is the language
  // text "cannot open for reading" with the file name, and the answer false.
  // A failed read leaves in raiz what was read before the failure.
  bool Lee_Documento_XML(const TStringNomFitx& nombre, TItemXML& raiz, DString& error,
                         TMonitorProc* monitor);
  // Writes the declaration line and raiz. When the file cannot be created,
  // or a write fails, error is the language text "cannot create" with the
  // file name, and the answer false.
  bool Guarda_Cabecera_XML(const TStringNomFitx& nombre, TItemXML& raiz, DString& error);

  // The same over a file already open for reading text / writing text with
  // separator 0 (memory files, containers).
  bool Lee_Raiz_XML(TFicheroQOR& fichero, TItemXML& raiz, DString& error);
  void Guarda_Item_XML(TFicheroQOR& fichero, TItemXML& item, int nivel);
  // The declaration line and raiz, as Guarda_Cabecera_XML writes them.
  void Guarda_Documento_XML(TFicheroQOR& fichero, TItemXML& raiz);

  TMonitorProc* monitor;  // progress of the current read; null when none
  TOyenteXML* oyente = nullptr;  // told of each element read; not owned
};
