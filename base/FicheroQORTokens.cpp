// Typed tokens of the file object: the text form (mode 8) and the binary
// form (mode 16, little-endian, fixed widths).
#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/ErrorQOR.hpp"
#include "base/FicheroQOR.hpp"
#include "base/Registra.hpp"

namespace {

// Longest text a binary token carries: some readers take the 16-bit length
// as signed.
constexpr int kMaxTextoBinario = 32767;

// Lowest byte first by shifting, so the layout does not depend on the byte order of the machine:
// the uint16_t 0x0102 goes out as 02 01.
template <typename U>
void Codifica(U v, unsigned char* out) {
  for (size_t i = 0; i < sizeof(U); ++i) out[i] = static_cast<unsigned char>(v >> (8 * i));
}

template <typename U>
U Decodifica(const unsigned char* in) {
  U v = 0;
  // The byte is widened to U before the shift; left as an int it could not be shifted by the 32 or
  // more places a 64-bit value needs.
  for (size_t i = 0; i < sizeof(U); ++i) v = static_cast<U>(v | (static_cast<U>(in[i]) << (8 * i)));
  return v;
}

// Decimal text to a number the way atoi does, wrapping to 32 bits instead of
// overflowing.
int TextoAInt(const DString& s) {
  // Parsed as 64 bits and cut to the low 32, so "4294967295" gives -1. Text without leading digits
  // gives 0, and the separators get_dato_texto leaves after a number do no harm because strtoll
  // stops there.
  if (s.IsEmpty()) return 0;
  return static_cast<int>(static_cast<uint32_t>(std::strtoll(s.c_str(), nullptr, 10)));
}

}  // namespace

// ---- writing -------------------------------------------------------------

namespace {

// Callers name U outright: it fixes the width in the file, whatever size the C++ type has on the
// platform.
template <typename U>
bool PonBin(TFicheroQOR& f, U v) {
  unsigned char b[sizeof(U)];
  Codifica<U>(v, b);
  return f.PonTokenBin(b, sizeof(U));
}

// Goes through the string operator, which adds the separator, so this is for text mode; in binary
// mode it would store a length-prefixed string.
template <typename T>
void PonNumeroTexto(TFicheroQOR& f, T v) {
  DString s;
  s << v;
  f << s.c_str();
}

}  // namespace

// The separator ends each text token, an empty one included. With separador 0 nothing is put
// between tokens, and a reader can no longer tell 1 and 2 from 12.
void TFicheroQOR::PonTextoToken(const char* s) {
  const int n = static_cast<int>(std::strlen(s));
  PonTokenBin(s, n);
  if (separador) PonTokenBin(&separador, 1);
}

// Null is written as the empty text. The binary form is a 16-bit length without the NUL, then the
// characters and the NUL: "AB" becomes 02 00 41 42 00.
bool TFicheroQOR::PonTexto(const char* s) {
  if (!s) s = "";
  if (modo & FQ_TEXT) {
    PonTextoToken(s);
    return true;
  }
  // With neither mode bit set nothing is written, and that counts as success.
  if (!(modo & FQ_BINARY)) return true;
  const size_t n = std::strlen(s);
  // Refused before the length goes out, so no half token is left in the file. The flag records the
  // failure because operator<< drops the result of this method.
  if (n > static_cast<size_t>(kMaxTextoBinario)) {
    DString aviso;
    aviso.Dsprintf("Text of %zu characters not written: a binary text holds at most %d", n,
                   kMaxTextoBinario);
    Registra_Log_Global(aviso.c_str());
    error_escritura_ = true;
    return false;
  }
  bool ok = PonBin<uint16_t>(*this, static_cast<uint16_t>(n));
  // The characters are written even if the length failed; the order around && keeps that call from
  // being skipped. The + 1 takes in the NUL.
  ok = PonTokenBin(s, static_cast<int>(n) + 1) && ok;
  return ok;
}

TFicheroQOR& TFicheroQOR::operator<<(const char* s) {
  PonTexto(s);
  return *this;
}

// In text mode a character is a token of its own, followed by the separator; character 0 gives an
// empty token.
TFicheroQOR& TFicheroQOR::operator<<(char c) {
  if (modo & FQ_TEXT) {
    const char t[2] = {c, 0};
    PonTextoToken(t);
  } else if (modo & FQ_BINARY) {
    PonTokenBin(&c, 1);
  }
  return *this;
}

TFicheroQOR& TFicheroQOR::operator<<(bool v) {
  if (modo & FQ_TEXT) PonTextoToken(v ? "1" : "0");
  else if (modo & FQ_BINARY) PonBin<uint8_t>(*this, v ? 1 : 0);
  return *this;
}

TFicheroQOR& TFicheroQOR::operator<<(short v) {
  if (modo & FQ_TEXT) PonNumeroTexto(*this, v);
  else if (modo & FQ_BINARY) PonBin<uint16_t>(*this, static_cast<uint16_t>(v));
  return *this;
}

TFicheroQOR& TFicheroQOR::operator<<(int v) {
  if (modo & FQ_TEXT) PonNumeroTexto(*this, v);
  else if (modo & FQ_BINARY) PonBin<uint32_t>(*this, static_cast<uint32_t>(v));
  return *this;
}

// The binary field has 32 bits, as for int, so where long has 64 bits the upper half is dropped;
// the text form keeps the full value.
TFicheroQOR& TFicheroQOR::operator<<(long v) {
  if (modo & FQ_TEXT) PonNumeroTexto(*this, v);
  else if (modo & FQ_BINARY) PonBin<uint32_t>(*this, static_cast<uint32_t>(v));
  return *this;
}

TFicheroQOR& TFicheroQOR::operator<<(unsigned int v) {
  if (modo & FQ_TEXT) PonNumeroTexto(*this, v);
  else if (modo & FQ_BINARY) PonBin<uint32_t>(*this, v);
  return *this;
}

TFicheroQOR& TFicheroQOR::operator<<(unsigned long v) {
  if (modo & FQ_TEXT) PonNumeroTexto(*this, v);
  else if (modo & FQ_BINARY) PonBin<uint32_t>(*this, static_cast<uint32_t>(v));
  return *this;
}

// The text form carries only the low 32 bits, as a signed value.
TFicheroQOR& TFicheroQOR::operator<<(long long v) {
  // 4294967297 is written as "1" in text but keeps its 8 bytes in binary.
  if (modo & FQ_TEXT) PonNumeroTexto(*this, static_cast<int>(static_cast<uint32_t>(v)));
  else if (modo & FQ_BINARY) PonBin<uint64_t>(*this, static_cast<uint64_t>(v));
  return *this;
}

TFicheroQOR& TFicheroQOR::operator<<(float v) {
  if (modo & FQ_TEXT) {
    PonNumeroTexto(*this, v);
  } else if (modo & FQ_BINARY) {
    // The bit pattern is copied through an integer, so the value is stored exactly and in the same
    // byte order as the integers.
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    PonBin<uint32_t>(*this, bits);
  }
  return *this;
}

TFicheroQOR& TFicheroQOR::operator<<(double v) {
  if (modo & FQ_TEXT) {
    PonNumeroTexto(*this, v);
  } else if (modo & FQ_BINARY) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    PonBin<uint64_t>(*this, bits);
  }
  return *this;
}

// The formatted result is one token: a separator follows it in text mode and a length precedes it
// in binary. The value returned is that of the formatting, not the bytes written.
int TFicheroQOR::fprintf(const char* fmt, ...) {
  DString s;
  va_list args;
  va_start(args, fmt);
  int n = s.Dvsprintf(fmt, args);
  va_end(args);
  *this << s.c_str();
  return n;
}

// ---- reading -------------------------------------------------------------

// One text token: the first word of the next line; the rest of the line is
// pushed back and will be counted again as that line.
DString TFicheroQOR::get_dato_texto() {
  // Both bits are required; a binary file or one open just for writing ends here with an
  // exception.
  if (!(modo & FQ_TEXT) || !(modo & FQ_READ)) throw_str("Error en get_dato_texto");
  DString linea;
  get_linea(linea);
  const int n = linea.strlen();
  const char* s = linea.c_str();
  const char* seps = separadores.c_str();
  bool comillas = false;
  int i = 0;
  for (; i < n; ++i) {
    // A quote switches the state and stays in the token; separators between quotes do not end it.
    if (s[i] == '"') comillas = !comillas;
    else if (!comillas && std::strchr(seps, s[i])) break;
  }
  // Skips the whole run of separators, so the pushed-back rest starts at the next word. With a
  // blank as separator, "12  34" gives i = 2 and j = 4: "12  " is returned, its blanks included,
  // and "34" is pushed back.
  int j = i;
  while (j < n && std::strchr(seps, s[j])) ++j;
  // Last word of the line: nothing is left to push back and the line count stands.
  if (i >= n || j >= n) return linea;
  Unget(s + j);
  // Linea_Texto counts pushed-back text as a new line, so the count is taken back here.
  --num_linea;
  return linea.SubString(0, j);
}

namespace {

// v is assigned after a complete read, so on short input the binary readers below leave the
// caller's variable as it was.
template <typename U>
bool LeeBin(TFicheroQOR& f, U& v) {
  unsigned char b[sizeof(U)];
  if (!f.LeeTokenBin(b, sizeof(U))) return false;
  v = Decodifica<U>(b);
  return true;
}

}  // namespace

// Text mode takes the next raw character, pushed-back text first, and not a token: separators and
// line ends are returned like any other character.
TFicheroQOR& TFicheroQOR::operator>>(char& c) {
  if (modo & FQ_TEXT) c = fgetc();
  else if (modo & FQ_BINARY) LeeTokenBin(&c, 1);
  return *this;
}

TFicheroQOR& TFicheroQOR::operator>>(unsigned char& c) {
  // Starting from the current value lets c survive a failed binary read.
  char t = static_cast<char>(c);
  *this >> t;
  c = static_cast<unsigned char>(t);
  return *this;
}

TFicheroQOR& TFicheroQOR::operator>>(bool& v) {
  if (modo & FQ_TEXT) {
    v = TextoAInt(get_dato_texto()) != 0;
  } else if (modo & FQ_BINARY) {
    uint8_t b;
    if (LeeBin(*this, b)) v = b != 0;
  }
  return *this;
}

TFicheroQOR& TFicheroQOR::operator>>(short& v) {
  if (modo & FQ_TEXT) {
    // Cut to 16 bits: "70000" reads as 4464.
    v = static_cast<short>(TextoAInt(get_dato_texto()));
  } else if (modo & FQ_BINARY) {
    uint16_t b;
    if (LeeBin(*this, b)) v = static_cast<short>(b);
  }
  return *this;
}

TFicheroQOR& TFicheroQOR::operator>>(unsigned short& v) {
  short t = static_cast<short>(v);
  *this >> t;
  v = static_cast<unsigned short>(t);
  return *this;
}

TFicheroQOR& TFicheroQOR::operator>>(int& v) {
  if (modo & FQ_TEXT) {
    v = TextoAInt(get_dato_texto());
  } else if (modo & FQ_BINARY) {
    uint32_t b;
    if (LeeBin(*this, b)) v = static_cast<int>(b);
  }
  return *this;
}

TFicheroQOR& TFicheroQOR::operator>>(unsigned int& v) {
  int t = static_cast<int>(v);
  *this >> t;
  v = static_cast<unsigned int>(t);
  return *this;
}

TFicheroQOR& TFicheroQOR::operator>>(unsigned long& v) {
  int t = static_cast<int>(v);
  *this >> t;
  // The cast through uint32_t stops sign extension where long has 64 bits: a stored FFFFFFFF reads
  // as 4294967295.
  v = static_cast<uint32_t>(t);
  return *this;
}

TFicheroQOR& TFicheroQOR::operator>>(long long& v) {
  if (modo & FQ_TEXT) {
    // Limited to 32 bits with sign, matching what operator<< writes for this type in text mode.
    v = TextoAInt(get_dato_texto());
  } else if (modo & FQ_BINARY) {
    uint64_t b;
    if (LeeBin(*this, b)) v = static_cast<long long>(b);
  }
  return *this;
}

TFicheroQOR& TFicheroQOR::operator>>(double& v) {
  if (modo & FQ_TEXT) {
    DString t = get_dato_texto();
    v = t.IsEmpty() ? 0.0 : t.atof();
  } else if (modo & FQ_BINARY) {
    uint64_t b;
    if (LeeBin(*this, b)) std::memcpy(&v, &b, 8);
  }
  return *this;
}

TFicheroQOR& TFicheroQOR::operator>>(float& v) {
  if (modo & FQ_TEXT) {
    // Text is read as a double and then rounded; the double reader takes an empty token as 0.
    double d = 0;
    *this >> d;
    v = static_cast<float>(d);
  } else if (modo & FQ_BINARY) {
    uint32_t b;
    if (LeeBin(*this, b)) std::memcpy(&v, &b, 4);
  }
  return *this;
}

// Binary: 16-bit length L, then L characters and the stored NUL.
TFicheroQOR& TFicheroQOR::operator>>(DString& s) {
  if (modo & FQ_TEXT) {
    s = get_dato_texto();
  } else if (modo & FQ_BINARY) {
    uint16_t n;
    // Without a length the string is left as it was.
    if (!LeeBin(*this, n)) return *this;
    // Room for the text, its stored NUL and one spare byte. Zeroing it first gives a terminated
    // string even if the next read brings nothing.
    char* buf = s.pchar(n + 2);
    DZeroMemory(buf, n + 2);
    LeeTokenBin(buf, n + 1);
    // Ends the text at its stated length, whatever byte was stored after it.
    buf[n] = 0;
  }
  return *this;
}
