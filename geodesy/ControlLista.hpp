// A list or combo box as the geodesy's fill-and-read helpers see it. The user
// interface implements it over its own controls; tests use a fake.
#pragma once

#include "platform/Export.hpp"

class KT_API TControlLista {
public:
  virtual ~TControlLista() = default;
  // Removes every item.
  virtual void Vacia() = 0;
  // Adds an item (the control may sort its items); gives the item's index.
  virtual int Anade(const wchar_t* texto) = 0;
  // Selects an item; -1 selects none.
  virtual void Selecciona(int item) = 0;
  // Index of the selected item, -1 when none.
  virtual int Seleccionado() const = 0;
  // Copies at most max - 1 units of an item's text and a NUL into buf;
  // false when the item cannot be read.
  virtual bool Texto(int item, wchar_t* buf, int max) const = 0;
};
