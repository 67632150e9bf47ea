// Text forms of dates, times and spans, as files, the log and the settings
// write and read them.
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/DString.hpp"
#include "base/DifTemps.hpp"
#include "base/Temps.hpp"
#include "base/VectorI.hpp"

namespace {

const char* const kMeses[13] = {"NUL", "JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};

const char* Mes_Abreviado(int mes) { return mes >= 0 && mes <= 12 ? kMeses[mes] : kMeses[0]; }

// Appends v formatted with a one-number format ("%02d", "%d"...).
void Anade(DString& out, const char* fmt, long long v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, v);
  out += buf;
}

long long Anyo_Dos_Cifras(int anyo) { return anyo % 100; }

// A year below 100 as the parsers read it.
int Expande_Anyo(int anyo) {
  if (anyo >= 100) return anyo;
  return anyo < 51 ? 2000 + anyo : 1900 + anyo;
}

// Splits text at any of separadores into at most max words, empty words
// skipped; the number of words.
int Separa(const char* text, const char* separadores, int max, Vector<DString>& palabras) {
  DString t(text);
  t.Separa_En_Palabras(separadores, palabras, max, false);
  return palabras.Numero();
}

// The text after the first blank, null when there is none.
const char* Tras_Blanco(const char* text) {
  const char* b = std::strchr(text, ' ');
  return b ? b + 1 : nullptr;
}

// Hours, minutes and seconds of a time of day or span, each on its flag:
// "hh" ":" "mm" ":" "ss".
void Anade_Hms(DString& out, long long h, long long m, long long s, bool horas, bool minutos,
               bool segundos) {
  if (horas) {
    Anade(out, "%02lld", h);
    if (minutos || segundos) out += ":";
  }
  if (minutos) {
    Anade(out, "%02lld", m);
    if (!segundos) return;
    out += ":";
  }
  if (segundos) Anade(out, "%02lld", s);
}

// The numeric fields of the date and time parsers, read in this one place.
// A field is optional blanks, then 1 or 2 digits, then the end of the text,
// a blank or a punctuation mark (a separator, a fraction, a time zone, the
// time after a date). A sign, a letter, any other byte, or more digits than
// the field holds refuse it: "836O", "-5", "+5", "123". A year is yy (one or
// two digits, expanded) or yyyy from 1000: "836", "0836" and "20050" are no
// year. valor is set only when the field is accepted.
enum class ECampo { kDosCifras, kAnyo };

bool Es_Cifra(char c) { return c >= '0' && c <= '9'; }

bool Fin_De_Campo(char c) {
  const auto u = static_cast<unsigned char>(c);
  return c == '\0' || c == ' ' || c == '\t' || (u < 0x80 && std::ispunct(u));
}

// The digits of a field from s; the position after them, null when refused.
const char* Cifras_Campo(const char* s, ECampo campo, int& valor) {
  if (!s) return nullptr;
  while (*s == ' ' || *s == '\t') ++s;
  const char* inicio = s;
  int v = 0, n = 0;
  for (; Es_Cifra(*s) && n < 5; ++s, ++n) v = v * 10 + (*s - '0');
  const bool dos = n == 1 || n == 2;
  const bool anyo = campo == ECampo::kAnyo && n == 4 && *inicio != '0';
  if (!dos && !anyo) return nullptr;
  valor = v;
  return s;
}

bool Campo(const char* s, ECampo campo, int& valor) {
  int v = 0;
  const char* fin = Cifras_Campo(s, campo, v);
  if (!fin || !Fin_De_Campo(*fin)) return false;
  valor = v;
  return true;
}

bool Campo(const DString& s, int& valor) { return Campo(s.c_str(), ECampo::kDosCifras, valor); }
bool Campo_Anyo(const char* s, int& valor) { return Campo(s, ECampo::kAnyo, valor); }
bool Campo_Anyo(const DString& s, int& valor) { return Campo_Anyo(s.c_str(), valor); }

// Seconds with an optional fraction: a two-digit field, its digits
// followed by "." and more digits.
bool Campo_Segundos(const char* s, float& valor) {
  int enteros = 0;
  const char* fin = Cifras_Campo(s, ECampo::kDosCifras, enteros);
  if (!fin) return false;
  double v = enteros;
  if (*fin == '.') {
    double peso = 0.1;
    for (++fin; Es_Cifra(*fin); ++fin, peso /= 10) v += (*fin - '0') * peso;
  }
  if (!Fin_De_Campo(*fin)) return false;
  valor = static_cast<float>(v);
  return true;
}

// At most n characters of s.
DString Primeros(const char* s, size_t n) {
  DString parte;
  parte.strncpy(s, static_cast<int>(n));
  return parte;
}

// atoi of at most n characters of s.
int Atoi_N(const char* s, size_t n) { return Primeros(s, n).atoi(); }

// One part of a span "h:m:s" starting at pos: up to the next ':' when there
// is one after pos, else the two characters at pos with the third as the
// separator. pos moves past the separator (never past the end).
int Parte_Span(const char* s, size_t len, size_t& pos) {
  const char* dos = std::strchr(s + pos, ':');
  size_t q = dos ? static_cast<size_t>(dos - s) : len;
  if (dos && q > pos) {
    int v = Atoi_N(s + pos, q - pos);
    pos = q + 1;
    return v;
  }
  int v = Atoi_N(s + pos, len - pos < 2 ? len - pos : 2);
  pos = pos + 3 < len ? pos + 3 : len;
  return v;
}

}  // namespace

// ---------------------------------------------------------------- writers

void TTemps::A_str_Hora(DString& out, bool horas, bool minutos, bool segs, bool decimas) const {
  out.Vacia();
  const float s = Segundos_Usables(segundos);
  long long enteros = static_cast<long long>(s);
  Anade_Hms(out, hora, minuto, enteros, horas, minutos, segs);
  if (segs && decimas) {
    int d = static_cast<int>((s - static_cast<float>(enteros)) * 10 + 0.5);
    // A fraction of .95 or more rounds to 10, which one digit cannot hold;
    // it is written .9 rather than carried into the seconds.
    if (d > 9) d = 9;
    if (d < 0) d = 0;
    out += ".";
    Anade(out, "%01lld", d);
  }
}

void TTemps::A_Str_dd_mm_aa(DString& out, char separador) const {
  out.Vacia();
  Anade(out, "%02lld", dia);
  out += separador;
  Anade(out, "%02lld", mes);
  out += separador;
  Anade(out, "%02lld", Anyo_Dos_Cifras(anyo));
}

void TTemps::A_str_dd_mm_aaaa(DString& out) const {
  out.Vacia();
  Anade(out, "%02lld", dia);
  out += "-";
  Anade(out, "%02lld", mes);
  out += "-";
  Anade(out, "%lld", anyo);
}

void TTemps::A_Str_dd_mmm_aa(DString& out) const {
  out.Vacia();
  Anade(out, "%02lld", dia);
  out << "-" << Mes_Abreviado(mes) << "-";
  Anade(out, "%02lld", Anyo_Dos_Cifras(anyo));
}

void TTemps::A_Str_dd_mmm_aaaa(DString& out) const {
  out.Vacia();
  Anade(out, "%02lld", dia);
  out << "-" << Mes_Abreviado(mes) << "-";
  Anade(out, "%lld", anyo);
}

void TTemps::A_Str_aaaa_mm_dd(DString& out) const { out.Dsprintf("%d-%02d-%02d", anyo, mes, dia); }

namespace {

// date + blanks + hh:mm:ss
void Con_Hora(const TTemps& t, DString& out, const char* blancos) {
  DString hora;
  t.A_str_Hora(hora, true, true, true, false);
  out << blancos << hora;
}

}  // namespace

void TTemps::A_str_dd_mm_aa_hora(DString& out) const {
  A_Str_dd_mm_aa(out, '-');
  Con_Hora(*this, out, "  ");
}

void TTemps::A_str_dd_mm_aaaa_hora(DString& out) const {
  A_str_dd_mm_aaaa(out);
  Con_Hora(*this, out, "   ");
}

void TTemps::A_str_dd_mmm_aa__hora(DString& out) const {
  A_Str_dd_mmm_aa(out);
  Con_Hora(*this, out, " ");
}

void TTemps::A_str_dd_mmm_aaaa__hora(DString& out) const {
  A_Str_dd_mmm_aaaa(out);
  Con_Hora(*this, out, " ");
}

void TTemps::A_str_aaaa_mm_dd_hora(DString& out) const {
  A_Str_aaaa_mm_dd(out);
  Con_Hora(*this, out, " ");
}

void TDifTemps::A_str_Hora(DString& out, bool horas, bool minutos, bool segs) const {
  out.Vacia();
  if (segundos < 0) out += "-";
  double magnitud = std::trunc(std::fabs(segundos));
  if (!(magnitud < 9e15)) magnitud = 0;  // NaN or beyond any span written
  long long t = static_cast<long long>(magnitud);
  long long h = t / 3600;
  Anade_Hms(out, h, t / 60 - h * 60, t - (t / 60) * 60, horas, minutos, segs);
}

DString& operator<<(DString& out, const TTemps& t) {
  t.A_str_dd_mm_aa_hora(out);
  return out;
}

DString& operator<<(DString& out, const TDifTemps& d) {
  d.A_str_Hora(out, true, true, true);
  return out;
}

// ---------------------------------------------------------------- parsers

bool TTemps::Lee_Hora(const char* text) {
  if (!text) return false;
  bool negativa = text[0] == '-';
  DString t(negativa ? text + 1 : text);
  t.Saca_Espacios_AntesDespues();
  Vector<DString> p(0, 5);
  if (Separa(t.c_str(), ":", 3, p) < 3) return false;
  if (!Campo(p[0], hora)) return false;
  if (negativa) hora = -hora;
  if (!Campo(p[1], minuto)) return false;
  if (!Campo_Segundos(p[2].c_str(), segundos)) return false;
  return hora < 24 && minuto < 60 && segundos < 60;
}

bool TTemps::Lee_Fecha_mm_aa(const char* text) {
  Vector<DString> p(0, 5);
  if (!text || Separa(text, "-/.", 3, p) < 3) return false;
  // The year is the rest of the text: a time of day may follow it.
  if (!Campo(p[0], dia) || !Campo(p[1], mes) || !Campo_Anyo(p[2], anyo))
    return false;
  if (dia < 1 || mes < 1) return false;
  if (mes > 12 && dia <= 12) {  // written month first
    int d = dia;
    dia = mes;
    mes = d;
  }
  anyo = Expande_Anyo(anyo);
  return true;
}

bool TTemps::Lee_Fecha_mmm_aa(const char* text) {
  if (!text || std::strlen(text) < 7) return false;
  if (!Campo(Primeros(text, 2), dia)) return false;
  mes = 0;
  bool hallado = false;
  for (int m = 0; m <= 12 && !hallado; ++m) {
    if (Dstrncmpi(text + 3, kMeses[m], 3) == 0) {
      mes = m;
      hallado = true;
    }
  }
  if (!hallado) return false;
  // The year runs to the end of the text or to the time of day after it.
  if (!Campo_Anyo(text + 7, anyo)) return false;
  if (dia >= 1 && mes >= 1 && anyo < 100) anyo = Expande_Anyo(anyo);
  return true;
}

bool TTemps::Lee_Fecha_aaaa_mm_dd(const char* text) {
  Vector<DString> p(0, 5);
  if (!text || Separa(text, "-/.:", 3, p) < 3) return false;
  if (!Campo_Anyo(p[0], anyo)) return false;
  anyo = Expande_Anyo(anyo);
  if (!Campo(p[1], mes) || !Campo(p[2], dia)) return false;
  return dia >= 1 && dia <= 31 && mes >= 1 && mes <= 12;
}

bool TTemps::Lee_Fecha_aaaa_mm_dd_hora(const char* text, const char* separadores) {
  Vector<DString> p(0, 8);
  if (!text || Separa(text, separadores ? separadores : "-/.: ", 6, p) < 6) return false;
  if (!Campo_Anyo(p[0], anyo)) return false;
  anyo = Expande_Anyo(anyo);
  if (!Campo(p[1], mes) || !Campo(p[2], dia)) return false;
  if (dia < 1 || dia > 31 || mes < 1 || mes > 12) return false;
  int s = 0;  // whole seconds: a fraction after them is dropped
  if (!Campo(p[3], hora) || !Campo(p[4], minuto) || !Campo(p[5], s))
    return false;
  segundos = static_cast<float>(s);
  return true;
}

bool TTemps::Lee_Fecha_mmm_Hora(const char* text) {
  if (!Lee_Fecha_mmm_aa(text)) return false;
  const char* hora_texto = Tras_Blanco(text);
  return hora_texto && Lee_Hora(hora_texto);
}

bool TTemps::Lee_Fecha_mm_aa_Hora(const char* text) {
  if (!Lee_Fecha_mm_aa(text)) return false;
  const char* hora_texto = Tras_Blanco(text);
  return hora_texto && Lee_Hora(hora_texto);
}

DString& operator>>(DString& in, TTemps& t) {
  t.Lee_Fecha_mm_aa_Hora(in.c_str());
  return in;
}

bool TDifTemps::Lee_Hora(const char* text) {
  if (!text) text = "";
  bool negativa = text[0] == '-';
  if (negativa) ++text;
  size_t len = std::strlen(text);
  size_t pos = 0;
  long long h = Parte_Span(text, len, pos);
  long long m = Parte_Span(text, len, pos);
  long long s = DString(text + pos).atoi();
  double total = static_cast<double>((h * 60 + m) * 60 + s);
  segundos = negativa ? -total : total;
  return true;
}

DString& operator>>(DString& in, TDifTemps& d) {
  d.Lee_Hora(in.c_str());
  return in;
}
