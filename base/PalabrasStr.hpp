// TPalabrasStr: splits a line in place into word pointers, without a string
// per word (the sentence and line parsers run it for every received line).
//
// Each separator that ends a word becomes a NUL in the caller's string, so
// the string must outlive the splitter and stay unedited while its words are
// used. Up to 50 words need no allocation; more take a heap table.
#pragma once

#include "platform/Export.hpp"

class DString;

class KT_API TPalabrasStr {
 public:
  TPalabrasStr();
  // max <= 0: no limit; with a limit the last word runs to the end of the
  // text, separators included.
  TPalabrasStr(DString& text, const char* separators, int max = 0, bool keep_empty = false);
  TPalabrasStr(const TPalabrasStr&) = delete;
  TPalabrasStr& operator=(const TPalabrasStr&) = delete;
  ~TPalabrasStr();

  // Splits text; returns the word count. Releases the table of an earlier
  // split. An empty text gives one empty word.
  int Separa(DString& text, const char* separators, int max = 0, bool keep_empty = false);
  // Word i; a word that is not there (outside 0..count-1) reads as "".
  char* Trozo(int i);
  // Number of words; -1 before the first split.
  int Numero() const { return count_; }
  void Reset();

 private:
  static const int kEnLinea = 50;

  int Primera_Pasada(char* texto, int len, const char* separators, int max, bool keep_empty);
  int Separa_Campos(char* texto, int len, char separador);
  char** Tabla() { return heap_ ? heap_ : en_linea_; }

  int count_;
  char* en_linea_[kEnLinea];
  char** heap_;
  char vacio_;  // the empty word handed out for an empty text or a missing word
};
