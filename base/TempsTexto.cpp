// Text forms of dates, times and spans, as files, the log and the settings
// write and read them.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <climits>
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

// atoi of at most n characters of s.
int Atoi_N(const char* s, size_t n) {
  DString parte;
  parte.strncpy(s, static_cast<int>(n));
  return parte.atoi();
}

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
  hora = p[0].atoi();
  // "-" before "-2147483648": the hour 2147483648 is no int and no hour of
  // a day, so it is held at INT_MAX and the time refused below.
  if (negativa) hora = hora == INT_MIN ? INT_MAX : -hora;
  minuto = p[1].atoi();
  // Refused before it becomes a float: NaN, infinity and 1e308 have no
  // float value.
  const double s = p[2].atof(false);
  if (!(s < 60.0 && s > -60.0)) return false;
  segundos = static_cast<float>(s);
  return hora < 24 && minuto < 60 && segundos < 60;
}

bool TTemps::Lee_Fecha_mm_aa(const char* text) {
  Vector<DString> p(0, 5);
  if (!text || Separa(text, "-/.", 3, p) < 3) return false;
  dia = p[0].atoi();
  mes = p[1].atoi();
  anyo = p[2].atoi();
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
  dia = Atoi_N(text, 2);
  mes = 0;
  bool hallado = false;
  for (int m = 0; m <= 12 && !hallado; ++m) {
    if (Dstrncmpi(text + 3, kMeses[m], 3) == 0) {
      mes = m;
      hallado = true;
    }
  }
  if (!hallado) return false;
  anyo = DString(text + 7).atoi();
  if (dia >= 1 && mes >= 1 && anyo < 100) anyo = Expande_Anyo(anyo);
  return true;
}

bool TTemps::Lee_Fecha_aaaa_mm_dd(const char* text) {
  Vector<DString> p(0, 5);
  if (!text || Separa(text, "-/.:", 3, p) < 3) return false;
  anyo = Expande_Anyo(p[0].atoi());
  mes = p[1].atoi();
  dia = p[2].atoi();
  return dia >= 1 && dia <= 31 && mes >= 1 && mes <= 12;
}

bool TTemps::Lee_Fecha_aaaa_mm_dd_hora(const char* text, const char* separadores) {
  Vector<DString> p(0, 8);
  if (!text || Separa(text, separadores ? separadores : "-/.: ", 6, p) < 6) return false;
  anyo = Expande_Anyo(p[0].atoi());
  mes = p[1].atoi();
  dia = p[2].atoi();
  if (dia < 1 || dia > 31 || mes < 1 || mes > 12) return false;
  hora = p[3].atoi();
  minuto = p[4].atoi();
  segundos = static_cast<float>(p[5].atoi());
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
