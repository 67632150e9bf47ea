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

// One separator, empty words kept, no limit (the fields of a sentence): one
// pass, a comparison per character. The same words as the two passes below:
// a word starts after every separator but one that ends the text.
int TPalabrasStr::Separa_Campos(char* texto, int len, char separador) {
  char** tabla = en_linea_;
  tabla[0] = texto;
  count_ = 1;
  for (int i = 0; i < len; i++) {
    if (texto[i] != separador) continue;
    texto[i] = 0;
    if (i + 1 >= len) break;
    if (count_ == kEnLinea && !heap_) {
      // More words than the table in line holds: the rest counted once.
      int resto = 0;
      for (int k = i + 1; k < len - 1; k++) resto += texto[k] == separador;
      heap_ = new char*[static_cast<std::size_t>(count_ + 1 + resto)];
      for (int k = 0; k < count_; k++) heap_[k] = en_linea_[k];
      tabla = heap_;
    }
    tabla[count_++] = texto + i + 1;
  }
  return count_;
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
  if (keep_empty && max <= 0 && separators[0] && !separators[1]) return Separa_Campos(texto, len, separators[0]);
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
