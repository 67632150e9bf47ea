// GPX 1.1 document frame and date-time text.
#include "data/elements/DocumentoGPX.hpp"

#include <cstdio>

#include "base/DString.hpp"
#include "base/DifTemps.hpp"
#include "base/ItemXML.hpp"
#include "base/Temps.hpp"

const char* const kCreadorGPX = "Kartovel";
const char* const kWebCreadorGPX = "https://kartovel.example/";
const char* const kTextoCreadorGPX = "Kartovel GPS navigation";

namespace {

const char kEspacioGPX[] = "http://www.topografix.com/GPX/1/1";
const char kEsquemaGPX[] = "http://www.topografix.com/GPX/1/1/gpx.xsd";
const char kEspacioXsi[] = "http://www.w3.org/2001/XMLSchema-instance";

TItemXML* Elemento(TItemXML& padre, const char* nombre, const char* valor = "") {
  return Anyade_Atributo_XML(padre, nombre, valor, false);
}

void Atributo_Grados(TItemXML& item, const char* nombre, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f", v);
  Anyade_Atributo_XML(item, nombre, buf, true);
}

bool Digitos(const char* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i] < '0' || p[i] > '9') return false;
  return true;
}

int Numero(const char* p, int n) {
  int v = 0;
  for (int i = 0; i < n; ++i) v = v * 10 + (p[i] - '0');
  return v;
}

// The offset from UTC of an XML Schema time zone, "Z", "+hh:mm", "-hh:mm"
// (or "+hhmm", "+hh") after the seconds and their fraction [s]; 0 for "Z",
// for no zone and for any other text.
int Desfase_Zona(const char* p) {
  if (*p == '.')
    for (++p; *p >= '0' && *p <= '9'; ++p) {
    }
  if (*p != '+' && *p != '-') return 0;
  const int signo = *p == '-' ? -1 : 1;
  ++p;
  if (!Digitos(p, 2)) return 0;
  int minutos = Numero(p, 2) * 60;
  p += 2;
  if (*p == ':') ++p;
  if (Digitos(p, 2)) minutos += Numero(p, 2);
  return minutos <= 14 * 60 ? signo * minutos * 60 : 0;
}

// A time of day a clock can show: 00:00:00 to 23:59:59.
bool Hora_Del_Dia(const TTemps& t) {
  return t.hora >= 0 && t.hora <= 23 && t.minuto >= 0 && t.minuto <= 59 && t.segundos >= 0 && t.segundos < 60;
}

// The form every GPX writer uses, "yyyy-mm-ddThh:mm:ss" followed by
// anything but a digit, read without the general splitter (track files hold
// a million of them). A time zone after it is applied (the value is UTC);
// a fraction of a second is dropped. Answers false, time unchanged, for any
// other form.
bool Lee_Fecha_Canonica(const char* s, TTemps& t, bool& ok) {
  for (int i = 0; i < 19; ++i)
    if (!s[i]) return false;
  if (!Digitos(s, 4) || s[4] != '-' || !Digitos(s + 5, 2) || s[7] != '-' || !Digitos(s + 8, 2) ||
      s[10] != 'T' || !Digitos(s + 11, 2) || s[13] != ':' || !Digitos(s + 14, 2) || s[16] != ':' ||
      !Digitos(s + 17, 2) || (s[19] >= '0' && s[19] <= '9'))
    return false;
  t.anyo = Numero(s, 4);
  t.mes = Numero(s + 5, 2);
  t.dia = Numero(s + 8, 2);
  ok = t.dia >= 1 && t.dia <= 31 && t.mes >= 1 && t.mes <= 12;
  if (!ok) return true;
  t.hora = Numero(s + 11, 2);
  t.minuto = Numero(s + 14, 2);
  t.segundos = static_cast<float>(Numero(s + 17, 2));
  ok = Hora_Del_Dia(t);
  if (!ok) return true;
  const int desfase = Desfase_Zona(s + 19);
  if (desfase != 0) t -= TDifTemps(desfase);
  return true;
}

}  // namespace

void Grava_Cabecera_GPX(TItemXML& raiz, const TTempsUTC& tiempo, const double limites[4]) {
  Anyade_Atributo_XML(raiz, "xmlns", kEspacioGPX, true);
  Anyade_Atributo_XML(raiz, "creator", kCreadorGPX, true);
  Anyade_Atributo_XML(raiz, "version", "1.1", true);
  Anyade_Atributo_XML(raiz, "xmlns:xsi", kEspacioXsi, true);
  DString ubicacion(kEspacioGPX);
  ubicacion << " " << kEsquemaGPX;
  Anyade_Atributo_XML(raiz, "xsi:schemaLocation", ubicacion.c_str(), true);
  TItemXML* metadata = Elemento(raiz, "metadata");
  TItemXML* link = Elemento(*metadata, "link");
  Anyade_Atributo_XML(*link, "href", kWebCreadorGPX, true);
  Elemento(*link, "text", kTextoCreadorGPX);
  DString texto;
  Elemento(*metadata, "time", Texto_Fecha_GPX(texto, tiempo).c_str());
  TItemXML* bounds = Elemento(*metadata, "bounds");
  Atributo_Grados(*bounds, "maxlat", limites[2]);
  Atributo_Grados(*bounds, "maxlon", limites[1]);
  Atributo_Grados(*bounds, "minlat", limites[3]);
  Atributo_Grados(*bounds, "minlon", limites[0]);
}

DString& Texto_Fecha_GPX(DString& texto, const TTemps& tiempo) {
  char buf[64];
  // xsd:dateTime takes four digits of year at least: year 1 (the "no date"
  // of some programs) is 0001, which other readers and ours read back.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02dZ", tiempo.anyo, tiempo.mes, tiempo.dia,
                tiempo.hora, tiempo.minuto, static_cast<int>(Segundos_Usables(tiempo.segundos)));
  texto = buf;
  return texto;
}

bool Texto_Vacio_GPX(const DString& texto) {
  const char* p = texto.c_str() ? texto.c_str() : "";
  while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n') ++p;
  return !*p;
}

bool Lee_Fecha_GPX(const DString& texto, TTemps& tiempo) {
  // Read into a copy: a refused text leaves the time as it was.
  TTemps leido = tiempo;
  bool ok = false;
  if (!Lee_Fecha_Canonica(texto.c_str(), leido, ok))
    ok = leido.Lee_Fecha_aaaa_mm_dd_hora(texto.c_str(), "TZ:-") && Hora_Del_Dia(leido);
  if (ok) tiempo = leido;
  return ok;
}
