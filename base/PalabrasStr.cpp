#include "base/PalabrasStr.hpp"

#include <cstring>

#include "base/DString.hpp"

TPalabrasStr::TPalabrasStr() : count_(-1), en_linea_(), heap_(nullptr), vacio_(0) {}

TPalabrasStr::TPalabrasStr(DString& text, const char* separators, int max, bool keep_empty)
    : TPalabrasStr() {
  Separa(text, separators, max, keep_empty);
}

TPalabrasStr::~TPalabrasStr() { delete[] heap_; }

void TPalabrasStr::Reset() {
  count_ = 0;
  delete[] heap_;
  heap_ = nullptr;
}

char* TPalabrasStr::Trozo(int i) {
  if (i < 0 || i >= count_) {
    vacio_ = 0;
    return &vacio_;
  }
  return Tabla()[i];
}

// Turns separators into NULs and counts the words they end; with a limit,
// stops after the separator that reaches it.
int TPalabrasStr::Primera_Pasada(char* texto, int len, const char* separators, int max,
                                 bool keep_empty) {
  int palabras = 1;
  char previo = 0;
  for (int i = 0; i < len; i++) {
    if (max > 0 && palabras >= max) break;  // the last word keeps the rest
    if (std::strchr(separators, texto[i])) texto[i] = 0;
    if (texto[i]) {
      previo = texto[i];
      continue;
    }
    if (keep_empty || (i != 0 && previo)) palabras++;
    previo = 0;
  }
  return palabras;
}

int TPalabrasStr::Separa(DString& text, const char* separators, int max, bool keep_empty) {
  Reset();
  if (!separators) separators = "";
  // The storage is the caller's own, writable text.
  char* texto = const_cast<char*>(text.c_ptr());
  int len = text.strlen();
  if (!texto) {
    vacio_ = 0;
    en_linea_[0] = &vacio_;
    return count_ = 1;
  }
  int palabras = len ? Primera_Pasada(texto, len, separators, max, keep_empty) : 1;
  if (palabras > kEnLinea) heap_ = new char*[static_cast<std::size_t>(palabras)];
  char** tabla = Tabla();

  int s = 0;
  if (!keep_empty) {
    while (s < len && !texto[s]) s++;
  }
  tabla[0] = texto + s;
  count_ = 1;
  if (s >= len) return count_;
  for (int i = s + 1; i < len && count_ < palabras; i++) {
    if (texto[i - 1] || (!keep_empty && !texto[i])) continue;
    tabla[count_++] = texto + i;
  }
  return count_;
}
