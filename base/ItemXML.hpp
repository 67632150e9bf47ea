// The XML item tree: GPX, KML and other XML documents are read into and
// written from trees of TItemXML (base/DocumentoXML.hpp reads and writes).
//
// An item is an element or an attribute: name, value (8-bit CP1252 text,
// entities decoded, characters CP1252 lacks kept), an attribute flag and an
// ordered list of children in which attributes and elements share one
// sequence. A leaf item (no
// children vector) with the attribute flag set is written as an attribute of
// its parent; every other item as an element. The constructor sets the flag:
// code that builds an element leaf clears it (or adds it with
// Anyade_Atributo_XML(..., false)). In a tree that was read the flag has no
// meaning.
#pragma once

#include "base/DString.hpp"
#include "base/VectorI.hpp"
#include "platform/Export.hpp"

class TItemXML;

// The children of an item: owning, room for 20, growth by 1000 or the
// current size (doubling), whichever is more.
class KT_API TItemsGPX : public VectorP<TItemXML> {
public:
  TItemsGPX() : VectorP<TItemXML>(20, 1000, true) {}
};

class KT_API TItemXML {
public:
  explicit TItemXML(const char* nombre);
  ~TItemXML();
  TItemXML(const TItemXML&) = delete;
  TItemXML& operator=(const TItemXML&) = delete;

  // Deletes every child (the children vector goes too).
  void Borra_Hijos();

  DString nombre;       // element or attribute name; "" for a text-only item
  DString valor;        // attribute value or element text, CP1252, decoded
  bool atributo;        // written as an attribute when it is a leaf
  bool declaracion;     // read from a "<?" tag (declaration, processing instruction)
  TItemsGPX* hijos;     // null until the first child
};

// Appends a new child with that name and value; `atributo` as given (true
// for attributes such as lat, false for leaf elements such as ele).
KT_API TItemXML* Anyade_Atributo_XML(TItemXML& item, const char* nombre, const char* valor,
                                     bool atributo);
// Appends the child, which the item then owns; a null child raises the
// container error 16.
KT_API void Anyade_Hijo_XML(TItemXML& item, TItemXML* hijo);
// Children, attributes and elements together; 0 without a children vector.
KT_API int Numero_Items(const TItemXML& item);
KT_API bool Existe_Hijo_XML(const TItemXML& item, int i);
// The child at i; container errors 7 (index out of range) and 8 (empty slot).
KT_API TItemXML* Hijo_XML(const TItemXML& item, int i);

// Sets the item's value from a text of the document: entity references
// decoded ("lt" "gt" "amp" "apos" "quot"; numeric references "#233" and
// "#xE9" as their character; any other reference gives one space; a
// reference runs to the first ";" or to the end of the text), then UTF-8 to
// CP1252. A control character XML cannot carry (C0 but tab, LF and CR) is
// '?', as Valor_Escapado_XML would write it.
KT_API void Pon_Valor_Texto_XML(TItemXML& item, const char* texto);
// Appends one more piece of an element's text, decoded as above: text that a
// comment, a processing instruction or a child element interrupts, or that
// mixes CDATA sections and plain text, is one value.
KT_API void Anyade_Valor_Texto_XML(TItemXML& item, const char* texto);
// Appends the text of a CDATA section as it stands (no reference is
// decoded: "Tom &amp; Jerry" stays so), UTF-8 to CP1252, control characters
// as above.
KT_API void Anyade_Valor_CData_XML(TItemXML& item, const char* texto);
// A value as written in a document: the five special characters as entity
// references, tabs, line feeds and carriage returns as character references
// ("&#10;"), a blank at either end or after another blank as "&#32;" (so
// that the reader, which folds white space, gives the value back as it
// was), control characters that XML cannot carry as '?', then CP1252 to
// UTF-8.
KT_API void Valor_Escapado_XML(const char* valor, DString& out);

// CP1252 <-> UTF-8. Characters CP1252 lacks are kept in the 8-bit text
// (platform/Text.hpp), so that a document read and written again holds them;
// malformed UTF-8 bytes are taken as CP1252 characters.
KT_API void A_UTF8(const char* texto, DString& out);
KT_API void De_UTF8(const char* utf8, DString& out);
