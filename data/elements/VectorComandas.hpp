// The command list an element fills for its popup menu (SetMenuPopup). The
// view implements it over its command catalogue, which gives the names,
// captions and actions of the command ids; tests use a recording fake.
#pragma once

#include "platform/Export.hpp"

// Command ids are the catalogue's numbers; 10 is the separator.
enum : int { COMANDA_SEPARADOR = 10 };

class KT_API TVectorComandas {
public:
  virtual ~TVectorComandas();
  // Appends a command; a null caption or second text takes the catalogue's.
  virtual void Anyade_Comanda(int id, bool marcada, const char* texto, const char* texto2) = 0;
  // Appends a sub-list under a title; the list takes ownership of it.
  virtual void Anyade_Popup(const char* titulo, TVectorComandas* sublista) = 0;
  // A new empty list of the same kind, for a sub-list (owned by the caller
  // until handed to Anyade_Popup).
  virtual TVectorComandas* Nueva_Sublista() = 0;
};
