// TTextoCompartido: a read-only text that every holder of the same
// characters shares, for a field that a great many records hold with few
// different values (the icon name of every waypoint of a file).
//
// Equal texts are stored once, in a table of the process, each with a count
// of its holders; the last holder to let it go takes it out of the table.
// A copy shares the text (one count more, no lock); making one from
// characters looks them up in the table under its lock. Any thread.
//
// Like DString, an empty text costs no storage, c_str() is never null and
// "" and the empty text are the same.
#pragma once

#include "platform/Export.hpp"

class CDString;

class KT_API TTextoCompartido {
public:
  TTextoCompartido() = default;
  TTextoCompartido(const char* s);
  TTextoCompartido(const CDString& s);
  TTextoCompartido(const TTextoCompartido& other) noexcept;
  TTextoCompartido(TTextoCompartido&& other) noexcept;
  ~TTextoCompartido();

  TTextoCompartido& operator=(const char* s);
  TTextoCompartido& operator=(const CDString& s);
  TTextoCompartido& operator=(const TTextoCompartido& other) noexcept;
  TTextoCompartido& operator=(TTextoCompartido&& other) noexcept;

  const char* c_str() const;
  operator const char*() const { return c_str(); }
  bool IsEmpty() const { return !texto_; }
  int strlen() const;
  void Vacia();

  // Same characters (the empty text equals null and "").
  bool operator==(const char* s) const;
  bool operator!=(const char* s) const { return !(*this == s); }
  bool operator==(const TTextoCompartido& other) const;
  bool operator!=(const TTextoCompartido& other) const { return !(*this == other); }

  // Distinct texts held in the table now (for the tests).
  static int Textos_En_Tabla();

  struct Entrada;  // a text of the table (TextoCompartido.cpp)

private:
  static Entrada* Busca_O_Crea(const char* s);
  static void Suelta(Entrada* e);

  Entrada* texto_ = nullptr;  // null: the empty text
};
