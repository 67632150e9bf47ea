// Shared by the round-trip targets: what was read from the input is written
// in a format, read back and compared field by field. A difference beyond
// the format's precision is a finding: the target prints the field, both
// values and the index, and aborts.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FuzzSupport.hpp"
#include "base/DString.hpp"
#include "base/FicheroQORdatos.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Baliza.hpp"
#include "data/waypoints/Balizas.hpp"

namespace kt_fuzz {

// The precision a format writes with. Tolerances are half the last digit
// written, plus the error of a float or of a datum conversion.
// A text in the form a format's own rules give it (null: as it is).
using Canonica = DString (*)(const DString&);

struct Precision {
  const char* formato;
  double grados;     // positions [degrees]
  double metros;     // altitudes [m]; < 0: altitudes are not compared
  double segundos;   // times [s]; < 0: times are not compared
  bool descripcion;  // the format carries descriptions
  Canonica nombre_canonico = nullptr;       // what the format's rules make of a name
  Canonica descripcion_canonica = nullptr;  // and of a description
  double sin_altura = -1e300;  // [m] altitudes below it are "none", written as the format's mark for none
  bool anyo_dos_cifras = false;  // years are written as two digits: the century is not carried
};

// The own waypoint lines (W): a name in one line (a ';', which would start a
// comment, written as ','), blanks and tabs written as "_" and every "_"
// read as a blank, trimmed; a description in one line (';' as ','), the
// line's trailing blanks and tabs dropped. The reader splits the line at
// blanks and tabs into at most 20 words, the last running to the line's end
// as it stands: eight words come before the description, so its first 11
// words come back one blank apart, and from its 12th on it stands as
// written, after the one separator that ended the 11th.
inline DString Nombre_WPT(const DString& n) {
  DString t = Una_Linea_Propia(n);
  t.Sustituye('\t', ' ');
  t.Sustituye('_', ' ');
  t.Saca_Espacios_AntesDespues();
  return t;
}

inline DString Descripcion_WPT(const DString& d) {
  constexpr int kPalabrasSueltas = 11;  // 20 words of a line, 8 before the description, the last one whole
  auto blanco = [](char c) { return c == ' ' || c == '\t'; };
  std::string t = Una_Linea_Propia(d).c_str();
  while (!t.empty() && blanco(t.back())) t.pop_back();
  std::string r;
  int palabras = 0;
  size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && blanco(t[i])) ++i;
    size_t j = i;
    while (j < t.size() && !blanco(t[j])) ++j;
    if (j == i) break;
    r += (r.empty() ? "" : " ") + t.substr(i, j - i);
    if (++palabras == kPalabrasSueltas) {
      if (j + 1 < t.size()) r += " " + t.substr(j + 1);
      break;
    }
    i = j;
  }
  return DString(r.c_str());
}

[[noreturn]] inline void Diferencia(const char* formato, const char* que, int i, const std::string& a,
                                    const std::string& b) {
  std::fprintf(stderr, "round trip through %s: %s of item %d differs:\n  read:      \"%s\"\n  read back: \"%s\"\n",
               formato, que, i, a.c_str(), b.c_str());
  std::abort();
}

[[noreturn]] inline void Diferencia(const Precision& p, const char* que, int i, const std::string& a,
                                    const std::string& b) {
  Diferencia(p.formato, que, i, a, b);
}

inline std::string Numero(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.9g", v);
  return b;
}

inline void Compara_Numero(const Precision& p, const char* que, int i, double a, double b, double tolerancia) {
  if (std::isnan(a) && std::isnan(b)) return;
  if (a == b) return;
  // A float keeps 24 bits: its own rounding counts as well.
  const double t = tolerancia + 1.2e-7 * std::max(std::fabs(a), std::fabs(b));
  if (!(std::fabs(a - b) <= t)) Diferencia(p, que, i, Numero(a), Numero(b));
}

inline void Compara_Texto(const Precision& p, const char* que, int i, const DString& a, const DString& b) {
  if (std::string(a.c_str()) != b.c_str()) Diferencia(p, que, i, a.c_str(), b.c_str());
}

inline void Compara_Tiempo(const Precision& p, int i, const TTemps& leido, const TTemps& b) {
  if (p.segundos < 0) return;
  // A format with two-digit years gives a four-digit year back in the
  // century of its rule (1951-2050): such a year is compared with the
  // century read back. Readers give no year below 1000 but 0-99.
  TTemps a(leido);
  if (p.anyo_dos_cifras && a.anyo >= 1000 && (a.anyo - b.anyo) % 100 == 0) a.anyo = b.anyo;
  if (a.Es_NULL() != b.Es_NULL()) Diferencia(p, "time (null)", i, a.Es_NULL() ? "null" : "set", b.Es_NULL() ? "null" : "set");
  if (!a.Es_NULL()) Compara_Numero(p, "time [s since 1970]", i, a.Segs1970(), b.Segs1970(), p.segundos);
}

inline void Compara_Altura(const Precision& p, int i, double a, double b) {
  if (a < p.sin_altura && b < p.sin_altura) return;
  Compara_Numero(p, "altitude", i, a, b, p.metros);
}

inline void Compara_Posicion(const Precision& p, int i, const TPuntoCoord& a, const TPuntoCoord& b) {
  Compara_Numero(p, "longitude", i, a.x, b.x, p.grados);
  Compara_Numero(p, "latitude", i, a.y, b.y, p.grados);
}

// Names, descriptions, positions, altitudes and times of two waypoint lists.
inline void Compara_Balizas(const Precision& p, const TBalizas& a, const TBalizas& b) {
  if (a.Numero() != b.Numero()) Diferencia(p, "waypoint count", -1, Numero(a.Numero()), Numero(b.Numero()));
  for (int i = 0; i < a.Numero(); ++i) {
    if (a.Existe(i) != b.Existe(i)) Diferencia(p, "waypoint slot", i, Numero(a.Existe(i)), Numero(b.Existe(i)));
    if (!a.Existe(i)) continue;
    const TBaliza& x = a[i];
    const TBaliza& y = b[i];
    Compara_Texto(p, "name", i, p.nombre_canonico ? p.nombre_canonico(x.nom) : x.nom, y.nom);
    if (p.descripcion)
      Compara_Texto(p, "description", i, p.descripcion_canonica ? p.descripcion_canonica(x.descripcion) : x.descripcion,
                    y.descripcion);
    Compara_Posicion(p, i, x.pos, y.pos);
    if (p.metros >= 0) Compara_Altura(p, i, x.pos.altura, y.pos.altura);
    Compara_Tiempo(p, i, x.Fecha(), y.Fecha());
  }
}

// Points (positions, altitudes, times) of two tracks, and their descriptions
// where the format carries them.
inline void Compara_Tracks(const Precision& p, TVolGPS& a, TVolGPS& b) {
  if (p.descripcion) Compara_Texto(p, "track description", -1, a.descripcion, b.descripcion);
  if (a.puntos.Numero() != b.puntos.Numero())
    Diferencia(p, "point count", -1, Numero(a.puntos.Numero()), Numero(b.puntos.Numero()));
  for (int i = 0; i < a.puntos.Numero(); ++i) {
    if (a.puntos.Existe(i) != b.puntos.Existe(i)) Diferencia(p, "point slot", i, "", "");
    if (!a.puntos.Existe(i)) continue;
    const TPuntVol& x = a.puntos[i];
    const TPuntVol& y = b.puntos[i];
    Compara_Posicion(p, i, x.coord, y.coord);
    if (p.metros >= 0) Compara_Altura(p, i, x.Altitud_Preferida(), y.Altitud_Preferida());
    Compara_Tiempo(p, i, x.tiempo, y.tiempo);
  }
}

// The precisions of the own formats: W lines (6 decimals, "none" below
// -1000 m, no times) and T lines (6 decimals, altitudes to 2, times to the
// second, "none" below -1000 m).
inline Precision Precision_WPT(const char* formato) {
  return {formato, 1e-6, 1e-6, -1, true, Nombre_WPT, Descripcion_WPT, -1000};
}
inline Precision Precision_TRK(const char* formato) {
  return {formato, 1e-6, 0.0051, 1.0, true, nullptr, nullptr, -1000, true};
}

// The waypoints written as an own waypoint file in memory, read back and
// compared.
inline void Por_WPT(TBalizas& b, const char* formato) {
  DString error;
  const bool ozi = b.leido_ozi;
  b.leido_ozi = false;  // saved in the own format, as the user's "save as" does
  TFicheroQORdatos out(FQ_WRITE | FQ_TEXT, 1000);
  const bool escrito = b.Guarda_WPT(out, error, nullptr);
  b.leido_ozi = ozi;
  int n = 0;
  char* texto = static_cast<char*>(out.Cierra_Retornando_Ptr(n));
  std::string copia(texto ? texto : "", texto ? static_cast<size_t>(n) : 0);
  delete[] texto;
  if (!escrito) return;
  TBalizas r;
  TFicheroQORdatos in(FQ_READ | FQ_TEXT, copia.data(), static_cast<int>(copia.size()));
  if (!r.Lee_WPT(in, error, nullptr, false)) Diferencia(formato, "own waypoint file read", -1, "", error.c_str());
  Compara_Balizas(Precision_WPT(formato), b, r);
}

// The track saved as an own track file (marked saved), read back and
// compared.
inline void Por_TRK(TVolGPS& t, const char* formato) {
  DString error;
  t.nombre = Nombre((Carpeta() / "copia.trk").string());
  if (!t.Guarda_TRK_Archivo(error, nullptr)) return;
  if (t.Modificado()) Diferencia(formato, "saved mark", -1, "saved", "modified");
  TVolGPS r(nullptr);
  if (!r.Lee_TRK_Archivo(t.nombre, error, nullptr, false)) Diferencia(formato, "own track file read", -1, "", error.c_str());
  Compara_Tracks(Precision_TRK(formato), t, r);
}

// The precision of IGC fixes: positions to the thousandth of a minute
// (0.0005 minutes = 8.3e-6 degrees), altitudes to the metre, times to the
// second, with their dates.
inline Precision Precision_IGC(const char* formato) {
  return {formato, 8.4e-6, 0.51, 0.5, false, nullptr, nullptr, -1e300};
}

// The track saved as an IGC file, signed with the program's own G line or
// not (marked saved), read back and compared; a track without a
// recorder's text of its own reads back with that signature valid.
inline void Por_IGC(TVolGPS& t, const char* formato, bool firmar) {
  DString error;
  t.nombre = Nombre((Carpeta() / "copia.igc").string());
  if (!t.Guarda_IGC_Fichero(error, firmar, nullptr)) return;
  if (t.Modificado()) Diferencia(formato, "saved mark", -1, "saved", "modified");
  TVolGPS r(nullptr);
  if (!r.Lee_IGC_Fichero(t.nombre, error, nullptr, false)) Diferencia(formato, "own IGC file read", -1, "", error.c_str());
  if (firmar && t.texto_fichero.empty() && r.Nivel_Proteccion() != 1)
    Diferencia(formato, "own signature", -1, "valid", r.Nivel_Proteccion() == 2 ? "not valid" : "none");
  Compara_Tracks(Precision_IGC(formato), t, r);
}

}  // namespace kt_fuzz
