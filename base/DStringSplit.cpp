// DString search and splitting into words.
#include <cstring>

#include "base/DString.hpp"
#include "base/TextoTablas.hpp"
#include "base/VectorI.hpp"

namespace {

// Word characters for whole-word matches; the digit 0 is not one.
bool Es_De_Palabra(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '1' && c <= '9') || c == '_';
}

// Folding comes before the case change, so a letter that folds to a-z is still raised when upper
// is set.
char Prepara(char c, bool upper, bool fold) {
  if (fold) c = kt_texto::Pliega_Busqueda(c);
  if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return c;
}

}  // namespace

// Returns the index of the first match at or after start, or -1. Only this string goes through
// Prepara; s is compared as given, so with upper or fold the caller must pass it already in that
// form.
int CDString::strstrpos(const char* s, int start, bool whole_word, bool upper, bool fold) const {
  if (!str || !s) return -1;
  int len = strlen(), ls = static_cast<int>(std::strlen(s));
  if (start < 0) start = 0;
  if (start > len) return -1;
  if (!whole_word && !upper && !fold) {
    const char* q = std::strstr(str + start, s);
    return q ? static_cast<int>(q - str) : -1;
  }
  for (int i = start; i <= len - ls; i++) {
    int j = 0;
    while (j < ls && Prepara(str[i + j], upper, fold) == s[j]) j++;
    if (j < ls) continue;
    // Both neighbours must be non-word characters: "cat" in "concat cat" is refused at 3 and found
    // at 7. Reading str[i + ls] is within bounds, since the loop limit makes it the NUL at the
    // furthest.
    if (whole_word && ((i > 0 && Es_De_Palabra(str[i - 1])) || Es_De_Palabra(str[i + ls]))) {
      continue;
    }
    return i;
  }
  return -1;
}

// Gives the index where the next word starts, or -1 when none follows. Separators between double
// quotes do not end a word: for "a b" c, quotes included, with a space as separator, the result is
// 6.
int CDString::Obten_Siguiente_Palabra(const char* separators) const {
  if (!str || !separators) return -1;
  bool comillas = false;
  int i = 0;
  for (; str[i]; i++) {
    if (str[i] == '"') comillas = !comillas;
    if (!comillas && std::strchr(separators, str[i])) break;
  }
  while (str[i] && std::strchr(separators, str[i])) i++;
  return str[i] ? i : -1;
}

// Splits at the first '=', so a=b=c gives "a" and "b=c". Without '=' or with nothing before it,
// both outputs stay untouched.
bool CDString::Separa_Por_Asignacion(DString& name, DString& value) const {
  int k = strchr('=');
  if (k <= 0) return false;
  name = SubString(0, k);
  value = str + k + 1;
  return true;
}

bool CDString::Separa_En_Palabras(const char* separators, Vector<DString>& words, int max,
                                  bool keep_empty) const {
  words.Borra_Todo(true);
  if (!separators) separators = "";
  int len = strlen(), start = 0;
  for (int i = 0; i < len; i++) {
    if (!std::strchr(separators, str[i]) || !str[i]) continue;
    if (i == 0 && !keep_empty) continue;
    if (max >= 0 && words.Numero() >= max) break;
    // Neighbouring separators make an empty word only with keep_empty: "a,,b" gives two words
    // without it and three with it.
    if (start < i || keep_empty) {
      DString w = SubString(start, i);
      words.Inserta(&w);
    }
    start = i + 1;
  }
  // With max 2, "a,b,c,d" stops at the second comma after "b" with start at 4; appending from
  // start - 1 makes the last word "b,c,d".
  if (max >= 0 && words.Numero() >= max) {
    // The rest, with the separator that ended the last word, joins it.
    if (start < len) words.Ultimo() += str + start - 1;
  } else if (start != len) {
    DString w(str + start);
    words.Inserta(&w);
  }
  return true;
}

bool CDString::Separa_En_Palabras_SinEspacios(const char* separators, Vector<DString>& words,
                                              int max) const {
  // Trimming follows the split, so a word of spaces alone stays in the list as an empty one.
  Separa_En_Palabras(separators, words, max, false);
  for (int i = 0; i < words.Numero(); i++) words[i].Saca_Espacios_AntesDespues();
  return true;
}
