// Text reading of the file object: characters, lines and push-back.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/FicheroQOR.hpp"
#include "platform/LineaStream.hpp"

namespace {

constexpr int kMaxLineaDefecto = 20000;

bool EsBlanco(char c) { return c == '\t' || c == '\n' || c == ' ' || c == '\r'; }

// Byte 0xFF is the character y diaeresis of the code page: the end of the
// file is known from the read itself (LeeCar), never from a byte value.
bool TerminaContenido(char c, bool comentario) {
  return c == '\n' || (comentario && c == ';') || c == 0 || c == '\r';
}

// The end of a line's reading: trailing blanks removed, "VOID" read as
// empty.
void Fin_Linea(std::string& buf) {
  while (buf.size() > 1 && (buf.back() == ' ' || buf.back() == '\t')) buf.pop_back();
  if (buf == "VOID") buf.clear();
}

bool EnConjunto(const char* set, char c) { return c != 0 && set && std::strchr(set, c); }

}  // namespace

char TFicheroQOR::fgetc() {
  if (!unget_str.IsEmpty()) {
    const char c = unget_str[0];
    unget_str.SkipFirsts(1);
    return c;
  }
  return fgetc_dir();
}

bool TFicheroQOR::LeeCar(char& c, bool binario) {
  if (binario) return LeeTokenBin(&c, 1);
  if (!unget_str.IsEmpty()) {
    c = fgetc();
    return true;
  }
  if (handle_ >= 0) {
    if (eof()) return false;
    c = fgetc_dir();
    return true;
  }
  c = fgetc_dir();
  return !eof();
}

int TFicheroQOR::Lee_Bloque_Texto(char* buf, int n) {
  int hecho = 0;
  bloque_directo_ = false;
  if (n < 1) return 0;
  if (!unget_str.IsEmpty()) {
    while (hecho < n && !unget_str.IsEmpty()) buf[hecho++] = fgetc();
    return hecho;
  }
  if (fp_) {
    bloque_directo_ = true;
    return static_cast<int>(std::fread(buf, 1, static_cast<size_t>(n), fp_));
  }
  while (hecho < n && LeeCar(buf[hecho], false)) ++hecho;
  return hecho;
}

void TFicheroQOR::Devuelve_Bloque_Texto(const char* buf, int n) {
  if (n < 1) return;
  if (bloque_directo_ && fp_ && std::fseek(fp_, -static_cast<long>(n), SEEK_CUR) == 0) return;
  Unget(std::string(buf, static_cast<size_t>(n)).c_str());
}

// Each carriage return ends a line; a line feed does unless it follows one.
void TFicheroQOR::CuentaFinLinea(char c) {
  if (c == '\r' || (c == '\n' && car_anterior_ != '\r')) ++num_linea;
  car_anterior_ = c;
}

int TFicheroQOR::get_linea(DString& line, int max) { return Linea_Texto(line, max, true); }

int TFicheroQOR::get_linea_nombres(DString& line, int max) { return Linea_Texto(line, max, false); }

int TFicheroQOR::Linea_Texto(DString& line, int max, bool comentario) {
  if (!unget_str.IsEmpty()) {
    line = unget_str;
    unget_str = "";
    return ++num_linea;
  }
  const size_t limite = static_cast<size_t>((max < 1 ? kMaxLineaDefecto : max) - 1);
  std::string buf;
  int resultado = num_linea;
  bool fin = false;
  char c = 0;
  auto siguiente = [&] {
    fin = !LeeCar(c, false);
    if (!fin) CuentaFinLinea(c);
  };
  do {
    buf.clear();
    siguiente();
    while (!fin && EsBlanco(c)) siguiente();
    // After the first character a ';' of a name is a character.
    while (!fin && !TerminaContenido(c, comentario || buf.empty())) {
      if (buf.size() < limite) buf += c;
      siguiente();
    }
    resultado = num_linea;
    if (!fin && c == ';') {
      while (!fin && c != '\n' && c != '\r') siguiente();
    }
  } while (buf.empty() && !fin);

  Fin_Linea(buf);
  line = buf.c_str();
  return resultado;
}

void TFicheroQOR::Quita_Comentario(DString& line) {
  std::string buf(line.c_str());
  const size_t comentario = buf.find(';');
  if (comentario == std::string::npos) return;
  buf.erase(comentario);
  Fin_Linea(buf);
  line = buf.c_str();
}

void TFicheroQOR::Linea_CR_Stream(DString& line) {
  kt_platform::Lee_Linea_Stream(fp_, linea_stream_);
  if (linea_stream_.empty()) line.Vacia();
  else line = linea_stream_.c_str();
}

bool TFicheroQOR::Mira_Car_Texto(char& c) {
  if (fp_ && unget_str.IsEmpty()) {
    const int k = std::getc(fp_);
    if (k == EOF) return false;
    if (k != 0) std::ungetc(k, fp_);  // a NUL pushed back as text is dropped
    c = static_cast<char>(k);
    return true;
  }
  if (!LeeCar(c, false)) return false;
  Unget(c);
  return true;
}

void TFicheroQOR::get_linea_CR(DString& line) {
  if (fp_ && unget_str.IsEmpty()) {
    Linea_CR_Stream(line);
    return;
  }
  std::string buf;
  char c;
  while (LeeCar(c, false)) {
    if (c != 0) buf += c;
    if (c == '\r' || c == '\n') {
      char d;
      if (LeeCar(d, false) && d != '\r' && d != '\n') Unget(d);
      break;
    }
  }
  std::string limpia;
  for (char k : buf)
    if (k != '\r' && k != '\n') limpia += k;
  line = limpia.c_str();
}

bool TFicheroQOR::Lee_Str_Hasta(DString& out, char stop) {
  const bool binario = modo & FQ_BINARY;
  char c;
  while (LeeCar(c, binario)) {
    if (c == stop) return true;
    out += c;
  }
  return false;
}

bool TFicheroQOR::Lee_Str_Hasta_alguno(DString& out, const char* stops, char& found) {
  const bool binario = modo & FQ_BINARY;
  char c;
  while (LeeCar(c, binario)) {
    if (c == 0 || EnConjunto(stops, c)) {
      found = c;
      return true;
    }
    out += c;
  }
  return false;
}

void TFicheroQOR::Unget(const char* text) {
  if (!text || !*text) return;
  DString nuevo(text);
  nuevo += unget_str;
  unget_str = nuevo;
}

void TFicheroQOR::Unget(char c) {
  const char t[2] = {c, 0};
  Unget(t);
}

// In binary mode the first byte outside the set is given back by seeking
// one byte back, since binary reads do not see pushed-back text.
void TFicheroQOR::Skip(const char* set) {
  const bool binario = modo & FQ_BINARY;
  char c;
  while (LeeCar(c, binario)) {
    if (!EnConjunto(set, c)) {
      if (binario) Posicionate64(PosActual64() - 1);
      else Unget(c);
      return;
    }
  }
}
