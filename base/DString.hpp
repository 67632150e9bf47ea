// DString: the one text type of the system (8-bit CP1252, NUL-terminated).
//
// A string is one pointer wide. A null pointer is the empty text and costs no
// storage. When set, the pointer points at the characters of a block
// obtained with new, laid out as
//     [header: capacity, initial size, float precision][characters][2 spare]
// so the header is found from the character pointer alone. Storage grows by
// about half again plus 11 characters and never shrinks.
//
// CDString is the read-only side: a view that copies only the pointer.
// Every operation accepts a null pointer and treats it as "".
#pragma once

#include <cstdarg>
#include <cstdio>

#include "platform/Export.hpp"

class DString;
template <class T>
class Vector;

class KT_API CDString {
 public:
  CDString(const CDString& other) = default;
  CDString& operator=(const CDString& other) = default;

  int strlen() const;
  bool is_null() const { return !str || !str[0]; }
  const char* c_str() const { return str ? str : Get_str_null(); }
  operator const char*() const { return c_str(); }
  const char* c_ptr() const { return str; }
  // Character i; the NUL of "" when null or i is not below the length.
  char operator[](int i) const;

  int strchr(char c) const;
  int strchr(int start, char c) const;
  int strchr_single(int start, char c) const { return strchr(start, c); }
  int strchr_inv(char c) const;
  int strchrs(int start, const char* set) const;
  int strstr(const char* s) const;
  int strncmp(const char* s, int n) const;
  int Cuenta_Caracter(char c) const;

  int atoi() const;
  int ahextoi() const;
  double atof(bool formula = false) const;
  double atof_formula() const;

  // Pointer-aware: a null text equals only a null argument; a set text
  // (even "") compares by strcmp and never equals a null argument.
  bool operator==(const char* s) const;
  bool operator!=(const char* s) const { return !(*this == s); }

  // Advances the view by one character (views only).
  CDString& operator++();

  // Characters a to b-1; b is clipped to the length.
  DString SubString(int a, int b) const;

  // The shared read-only "" handed out for null texts.
  static const char* Get_str_null();

  // Text editing: search and splitting (read-only side). The accent folding
  // of searches handles the Latin-1 letters 192..255 only.
  int strstrpos(const char* s, int start = 0, bool whole_word = false, bool upper = false,
                bool fold = false) const;
  int Obten_Siguiente_Palabra(const char* separators) const;
  bool Es_String_Corchetes() const;
  bool Busca_Parentesis_Internos(int& open, int& close) const;
  bool Separa_Por_Asignacion(DString& name, DString& value) const;
  bool Separa_En_Palabras(const char* separators, Vector<DString>& words, int max = -1,
                          bool keep_empty = false) const;
  bool Separa_En_Palabras_SinEspacios(const char* separators, Vector<DString>& words,
                                      int max = -1) const;

 protected:
  CDString() : str(nullptr) {}
  ~CDString() = default;

  char* str;
};

class KT_API DString : public CDString {
 public:
  DString() = default;
  DString(const char* s);
  DString(const unsigned char* s);
  DString(const DString& other);
  DString(DString&& other) noexcept;
  DString(const CDString& other);
  DString(const wchar_t* s);
  ~DString();

  DString& operator=(const char* s);
  DString& operator=(const DString& other);
  DString& operator=(DString&& other) noexcept;
  DString& operator=(const CDString& other);
  DString& operator=(const wchar_t* s);

  // Exactly the first n characters of s, then a NUL at position n.
  DString& strncpy(const char* s, int n);
  // The text s (cut at its first NUL) in storage of its own size, for a
  // text that is kept as it was read (a waypoint's name in a file of a
  // million): no room to grow but what the block's size rounds up to (a
  // name of up to 8 characters takes a block of 24 bytes). Storage that
  // already holds it is kept.
  DString& Asigna_Justo(const char* s);
  // n raw bytes to the start; no terminator.
  DString& memcpy(const char* s, int n);
  // n raw bytes at position at; no terminator.
  DString& memcat(int at, const char* s, int n);
  // c into positions 0..n-1; no terminator.
  DString& rellena(char c, int n);
  DString& itoa(int v);
  void Vacia();
  void Empty();
  void reset();
  // Room for n + 10 characters; the writable buffer.
  char* pchar(int n);
  void Deletea();

  bool IsEmpty() const { return is_null(); }

  // Comparisons: null and "" are the same text.
  bool operator==(const char* s) const { return Strcmp(s) == 0; }
  bool operator!=(const char* s) const { return Strcmp(s) != 0; }
  bool operator==(const DString& s) const { return Strcmp(s.str) == 0; }
  bool operator!=(const DString& s) const { return Strcmp(s.str) != 0; }
  bool operator<(const char* s) const;
  bool operator<(const DString& s) const { return *this < s.str; }
  bool operator>(const char* s) const;
  bool operator>(const DString& s) const { return *this > s.str; }
  // Equality without case: -1 for different lengths, else _memicmp.
  int Strcmpi(const char* s) const;
  int CompareNoCase(const wchar_t* s) const;

  // Element access.
  char operator[](int i) const { return CDString::operator[](i); }
  // Room for i + 2 characters, then position i (writing never overflows).
  char& operator[](int i);
  char Ultimo_Caracter() const;
  char& Ultimo_Caracter();
  int Caracter_Final(char c);
  DString Mid(int start, int n) const;
  DString Mid2(int a, int b) const;
  void SkipFirsts(int n);
  void Inserta(const char* s, int at);
  int memchr(int c, int n) const;

  // Concatenation.
  DString& operator+=(const char* s);
  DString& operator+=(const DString& s) { return *this += s.c_str(); }
  DString& operator+=(char c);
  DString& operator+=(const wchar_t* s);
  DString operator+(const DString& s) const;
  DString operator+(const char* s) const;
  DString operator+(char c) const;

  // Stream-style output: appends and returns the string.
  DString& operator<<(const char* s) { return *this += s; }
  DString& operator<<(const unsigned char* s) { return *this += reinterpret_cast<const char*>(s); }
  DString& operator<<(const DString& s) { return *this += s.c_str(); }
  DString& operator<<(int v);
  DString& operator<<(short v) { return *this << static_cast<int>(v); }
  DString& operator<<(bool v) { return *this << static_cast<int>(v); }
  DString& operator<<(unsigned int v);
  DString& operator<<(unsigned long v);
  DString& operator<<(long v);
  DString& operator<<(char c) { return *this += c; }
  DString& operator<<(unsigned char c) { return *this += static_cast<char>(c); }
  DString& operator<<(float v);
  DString& operator<<(double v);

  // Decimals of appended floats; negative means the C default ("%f").
  void SetPrecision_Floats(int n);
  // x with the given number of significant digits (12.3456, 4 -> "12.35").
  void Print_Float_Cifras(double x, int digits);
  // Replaces the text by the formatted text (buffer grows to fit); returns
  // its length, or -1 for a bad format (the text is then empty).
  int Dsprintf(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  int Dvsprintf(const char* fmt, va_list args);

  // Stream-style input: each consumes from the front of the string.
  DString& operator>>(DString& out);
  DString& operator>>(char& c);
  DString& operator>>(int& v);
  DString& operator>>(unsigned long& v);
  DString& operator>>(short& v);
  DString& operator>>(bool& v);
  DString& operator>>(float& v);
  DString& operator>>(double& v);

  // Wide text. n < 0 means up to the NUL.
  void Lee_Unicode(const wchar_t* s, int n);
  // A new[]'d wide copy; free it with FreeSysString.
  wchar_t* AllocSysString() const;

  // Binary record: 16-bit LE length L, the L characters, a line feed.
  void Grava(FILE* f) const;
  // Returns 0 (nothing more read) when the stored length exceeds max or the
  // record is cut short; else 1.
  int Lee(FILE* f, int max);

  // Text editing (case, blanks, enclosures, removal, replacement).
  void A_Mayusculas();
  void A_Minusculas(bool all = true);
  void Primera_Letra_Mayusculas();
  void Saca_Espacios_AntesDespues();
  void Saca_EspaciosTabs_AntesDespues();
  void Saca_Returns_AntesDespues();
  void TrimLeft();
  bool Saca_Corchetes();
  bool Saca_Parententesis();
  bool Saca_Comillas();
  bool Saca_Comillas_MayorMenor();
  bool Elimina_Caracter(char c);
  bool Elimina_Caracter_Todos(char c);
  bool Elimina_Caracteres_Todos(const char* set);
  const char* Elimina_Umpersand();
  int Sustituye(char a, char b);
  int Sustituye(const char* old_text, const char* new_text, bool whole_word = false);
  bool SimplificaAcentosEnyesEtc();
  void Elimina_Caracteres_128();
  void PasaHex(int n);
  DString PasaHexL(int n) const;
  bool SacaHex(int& n);
  void Codifica_String_url();
  bool Select_Body_url();


 private:
  void Incre_A(int n);
  int& lentot();
  int clentot() const;
  int& lentotini();
  signed char prec_float() const;
  char* p() { return str; }
  void Ini_leototini(int n);
  int Strcmp(const char* s) const;
  void Asigna(const char* s, int n);
  void Anade(const char* s, int n);
  void Lee_Palabra_Space(DString& word);
  DString& Anade_Float(double v, const char* tipo);
  void Recorta(const char* set, bool start, bool end);
  bool Cierra_Entre(char open, char close, bool last_close);
  bool Saca_Delimitadores(char open, char close);

  friend class VecDString;
};

// -1 when the lengths differ, else a case-insensitive compare (0 = equal).
KT_API int Dstrcmpi(const char* a, const char* b);
KT_API int Dstrncmpi(const char* a, const char* b, int n);
// Text to number in the "C" locale; s must not be null.
KT_API double Datof(const char* s, bool formula = false);
KT_API void Dsetmem(void* p, int n, char c);
KT_API void DZeroMemory(void* p, int n);
// The nearer of floor(x) and ceil(x); a tie goes to floor (-2.5 -> -3).
KT_API double RoundInt(double x);
KT_API bool EsInt(double x, double tol);
// Frees a text of DString::AllocSysString.
KT_API void FreeSysString(wchar_t* s);
