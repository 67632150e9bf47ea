// Shared by the round-trip targets: what was read from the input is written
// in a format, read back and compared field by field: for the own track
// lines and IGC, all that the format carries (header, kept records, task,
// the points and what each point carries besides its fix). A difference beyond
// the format's precision is a finding: the target prints the field, both
// values and the index, and aborts.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "FuzzSupport.hpp"
#include "base/DString.hpp"
#include "base/FicheroQORdatos.hpp"
#include "data/elements/Contenedor.hpp"
#include "data/tracks/PuntVol.hpp"
#include "data/tracks/TareaIGC.hpp"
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

// A text with its trailing blanks and tabs dropped, as the own formats'
// line reader drops them at the end of a line; then, with `recortado`,
// its blanks at both ends (the reader's trim of most header values).
inline DString Sin_Blancos_Finales(const DString& d, bool recortado = false) {
  std::string c = d.c_str();
  while (!c.empty() && (c.back() == ' ' || c.back() == '\t')) c.pop_back();
  DString t(c.c_str());
  if (recortado) t.Saca_Espacios_AntesDespues();
  return t;
}

// A header text of the own track lines: one line (';' written as ','), read
// back without its trailing blanks and tabs and trimmed of blanks.
inline DString Texto_TRK(const DString& d) { return Sin_Blancos_Finales(Una_Linea_Propia(d), true); }

// A file name: one line, written as it is.
inline DString Fichero_TRK(const DString& d) { return Sin_Blancos_Finales(Una_Linea(d), true); }

// A text kept with its leading blanks (the recorder's serial).
inline DString Texto_TRK_Entero(const DString& d) { return Sin_Blancos_Finales(Una_Linea_Propia(d)); }

// A track description as the own track lines carry it: one "M" line for
// each piece between CRs (empty ones dropped, a piece's first LF dropped,
// its other line ends and ';' written as blanks and ','), each line read
// without its trailing blanks and tabs, and the lines joined by CR LF, a
// separator put only after a line that is not empty.
inline DString Descripcion_TRK(const DString& d) {
  Vector<DString> piezas(8, 8);
  d.Separa_En_Palabras("\r", piezas, -1, false);
  DString r;
  for (int i = 0; i < piezas.Numero(); i++) {
    DString pieza(piezas[i]);
    pieza.Elimina_Caracter('\n');
    if (!r.is_null()) r << "\r\n";
    r << Sin_Blancos_Finales(Una_Linea_Propia(pieza));
  }
  return r;
}

// Lines of text as IGC L records carry them (a description, a segment's
// name: the reader gives each line with CR LF after it): one record for
// each piece between CRs and LFs, empty pieces dropped, except that a line
// end first in the text stays with the first piece (the splitter's rule
// for a leading separator), which gives its empty line back.
inline DString Lineas_IGC(const DString& d) {
  const std::string t = d.c_str();
  std::string r;
  for (size_t i = 0; i < t.size();) {
    size_t j = t.find_first_of("\r\n", i);
    if (j == std::string::npos) j = t.size();
    if (j > i || j == 0) r += t.substr(i, j - i) + "\r\n";
    i = j + 1;
  }
  return DString(r.c_str());
}

// An IGC H record's value: one line, read back trimmed of blanks.
inline DString Texto_IGC(const DString& d) {
  DString t(Una_Linea(d));
  t.Saca_Espacios_AntesDespues();
  return t;
}

// A segment's name in its "t" line: one line, '|' (which separates the
// line's fields) written as a blank.
inline DString Nombre_Tramo_TRK(const DString& d) {
  DString t(Una_Linea_Propia(d));
  t.Sustituye('|', ' ');
  return t;
}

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
  if (p.descripcion)
    Compara_Texto(p, "track description", -1, p.descripcion_canonica ? p.descripcion_canonica(a.descripcion) : a.descripcion,
                  b.descripcion);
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

// A header text of a track and the form a format gives it back in.
struct Texto_Cabecera {
  const char* que;
  DString TVolGPS::*miembro;
  Canonica canonica;
};

template <size_t N>
void Compara_Textos(const Precision& p, const Texto_Cabecera (&textos)[N], TVolGPS& a, TVolGPS& b) {
  for (const Texto_Cabecera& c : textos) Compara_Texto(p, c.que, -1, c.canonica(a.*c.miembro), b.*c.miembro);
}

inline void Compara_Entero(const Precision& p, const char* que, int i, long long a, long long b) {
  if (a != b) Diferencia(p, que, i, std::to_string(a), std::to_string(b));
}

// The extension layout of the B records (the I record read).
inline void Compara_Layout(const Precision& p, TVolGPS& a, TVolGPS& b) {
  Compara_Entero(p, "extension count", -1, a.layout.Numero(), b.layout.Numero());
  for (int i = 0; i < a.layout.Numero(); i++) {
    Compara_Entero(p, "extension field", i, a.layout[i].campo, b.layout[i].campo);
    Compara_Entero(p, "extension first byte", i, a.layout[i].primero, b.layout[i].primero);
    Compara_Entero(p, "extension last byte", i, a.layout[i].ultimo, b.layout[i].ultimo);
  }
}

// Files linked to a point or to its segment, as the format's lines give them.
inline std::string Ficheros(const TContenedor* c, bool igc, bool segmento) {
  if (!c) return "";
  DString lineas;
  if (igc)
    c->Graba_Lineas_IGC(lineas, segmento);
  else
    c->Graba_Lineas(lineas, segmento);
  return lineas.c_str();
}

// What a point carries besides its fix: whether it starts a new piece, its
// segment (name, colour, width, style, value; a value "none" when not
// above 0) and its linked files. `nombre`: the form the format gives a
// segment's name back in.
inline void Compara_Extras(const Precision& p, bool igc, Canonica nombre, TVolGPS& a, TVolGPS& b) {
  for (int i = 0; i < a.puntos.Numero(); ++i) {
    if (!a.puntos.Existe(i)) continue;
    const TPuntVol& x = a.puntos[i];
    const TPuntVol& y = b.puntos[i];
    Compara_Entero(p, "piece break", i, x.continua, y.continua);
    const bool tx = x.tramo && !x.tramo->Vacio();
    const bool ty = y.tramo && !y.tramo->Vacio();
    Compara_Entero(p, "segment", i, tx, ty);
    if (tx) {
      const TDatosTramoTrack& s = *x.tramo;
      const TDatosTramoTrack& t = *y.tramo;
      Compara_Texto(p, "segment name", i, nombre(s.nombre), t.nombre);
      Compara_Entero(p, "segment colour", i, s.color, t.color);
      Compara_Entero(p, "segment width", i, s.ancho < 1 ? -1 : s.ancho, t.ancho < 1 ? -1 : t.ancho);
      Compara_Entero(p, "segment style", i, s.estilo < 0 ? -1 : s.estilo, t.estilo < 0 ? -1 : t.estilo);
      // Written with 2 decimals.
      Compara_Numero(p, "segment value", i, std::max(s.valor, 0.0f), std::max(t.valor, 0.0f), 0.0051);
      Compara_Texto(p, "segment files", i, Ficheros(s.ficheros, igc, true).c_str(),
                    Ficheros(t.ficheros, igc, true).c_str());
    }
    Compara_Texto(p, "point files", i, Ficheros(x.ficheros, igc, false).c_str(),
                  Ficheros(y.ficheros, igc, false).c_str());
  }
}

// The header of the own track lines: its texts, colour and widths, time
// offset, user values ("V"), time flags ("E") and the I record ("i").
inline void Compara_Cabecera_TRK(const Precision& p, TVolGPS& a, TVolGPS& b) {
  static const Texto_Cabecera kTextos[] = {
      {"recorder (P)", &TVolGPS::descripcion_registrador, Texto_TRK},
      {"recorder serial (Q)", &TVolGPS::serie_registrador, Texto_TRK_Entero},
      {"pilot (N)", &TVolGPS::piloto, Texto_TRK},
      {"second header name (J)", &TVolGPS::nombre_cabecera2, Texto_TRK},
      {"icon (I)", &TVolGPS::fichero_icono, Fichero_TRK},
      {"3-D icon (b)", &TVolGPS::fichero_icono_3d, Fichero_TRK},
      {"take-off (D)", &TVolGPS::despegue, Texto_TRK},
      {"landing (d)", &TVolGPS::aterrizaje, Texto_TRK},
      {"second crew member (Z)", &TVolGPS::segundo_piloto, Texto_TRK},
      {"polar (R)", &TVolGPS::polar, Texto_TRK},
      {"short name (s)", &TVolGPS::nombre_corto, Texto_TRK},
      {"contest ID (j)", &TVolGPS::id_concurso, Texto_TRK},
      {"contest class (k)", &TVolGPS::clase_concurso, Texto_TRK},
      {"glider ID (g)", &TVolGPS::id_planeador, Texto_TRK},
      {"glider type (e)", &TVolGPS::tipo_planeador, Texto_TRK},
      {"user ID (f)", &TVolGPS::id_usuario, Texto_TRK},
  };
  Compara_Textos(p, kTextos, a, b);
  Compara_Entero(p, "colour", -1, a.color & 0xFFFFFFu, b.color);
  Compara_Entero(p, "width [pixels]", -1, a.ancho_linea, b.ancho_linea);
  Compara_Numero(p, "width [m]", -1, a.ancho_linea_m, b.ancho_linea_m, 5.1e-7);
  Compara_Entero(p, "time offset given", -1, a.tiene_dif_horaria, b.tiene_dif_horaria);
  // Whole seconds.
  if (a.tiene_dif_horaria)
    Compara_Numero(p, "time offset [s]", -1, std::trunc(a.dif_horaria.segundos), b.dif_horaria.segundos, 0);
  // The user values: words read as whole numbers, and one with 6 decimals.
  Compara_Numero(p, "user vario min", -1, std::trunc(a.vario_min_usuario), b.vario_min_usuario, 0);
  Compara_Numero(p, "user vario max", -1, std::trunc(a.vario_max_usuario), b.vario_max_usuario, 0);
  Compara_Entero(p, "value of field 132", -1, a.valor_campo_132, b.valor_campo_132);
  Compara_Entero(p, "user altitude max", -1, a.altura_max_usuario, b.altura_max_usuario);
  Compara_Entero(p, "further V integer", -1, a.entero_v, b.entero_v);
  Compara_Entero(p, "user altitude min", -1, a.altura_min_usuario, b.altura_min_usuario);
  Compara_Numero(p, "user distance", -1, std::trunc(a.distancia_usuario), b.distancia_usuario, 0);
  Compara_Numero(p, "user energy", -1, a.energia_usuario, b.energia_usuario, 5.1e-7);
  Compara_Entero(p, "V flag", -1, a.flag_v, b.flag_v);
  Compara_Entero(p, "no times", -1, a.sin_tiempos, b.sin_tiempos);
  Compara_Entero(p, "date flag", -1, a.con_fecha, b.con_fecha);
  Compara_Entero(p, "editable times", -1, a.tiempos_editables, b.tiempos_editables);
  Compara_Layout(p, a, b);
}

// The header of an IGC file: the A, H and I records kept, the H values
// read into the track, the own L keys, the description (header L records)
// and the task's C records.
inline void Compara_Cabecera_IGC(const Precision& p, TVolGPS& a, TVolGPS& b) {
  static const Texto_Cabecera kTextos[] = {
      {"pilot (HFPLT)", &TVolGPS::piloto, Texto_IGC},
      {"site (HFSIT)", &TVolGPS::despegue, Texto_IGC},
      {"glider type (HPGTY)", &TVolGPS::tipo_planeador, Texto_IGC},
      {"glider ID (HPGID)", &TVolGPS::id_planeador, Texto_IGC},
      {"competition ID (HFCID)", &TVolGPS::id_concurso, Texto_IGC},
      {"competition class (HFCCL)", &TVolGPS::clase_concurso, Texto_IGC},
      {"second crew member (HFSCM)", &TVolGPS::segundo_piloto, Texto_IGC},
      {"pressure sensor (HFPRS)", &TVolGPS::sensor_presion, Texto_IGC},
      {"icon (L ICON)", &TVolGPS::fichero_icono, Una_Linea},
      {"3-D icon (L 3DICON)", &TVolGPS::fichero_icono_3d, Una_Linea},
      {"e-mail (L EMAIL)", &TVolGPS::email, Una_Linea},
      {"user ID (L USERID)", &TVolGPS::id_usuario, Una_Linea},
      {"polar (L POLAR)", &TVolGPS::polar, Una_Linea},
      {"landing (L LANDING)", &TVolGPS::aterrizaje, Una_Linea},
      {"short name (L SHORTNAME)", &TVolGPS::nombre_corto, Una_Linea},
      {"description (header L records)", &TVolGPS::descripcion, Lineas_IGC},
  };
  Compara_Textos(p, kTextos, a, b);
  if (!a.registro_a.is_null()) Compara_Texto(p, "A record", -1, a.registro_a, b.registro_a);
  DString h(a.registros_h);
  h << a.registro_h2;
  Compara_Texto(p, "H records kept", -1, h, b.registros_h);
  // An I record is kept as read unless it names fields by their
  // description lines (">NN"): those are written again from the layout.
  if (!a.registro_i.is_null() && a.registro_i.strchr('>') < 0)
    Compara_Texto(p, "I record", -1, a.registro_i, b.registro_i);
  Compara_Layout(p, a, b);
  // The time zone in whole hours, always written.
  Compara_Entero(p, "time zone given", -1, 1, b.tiene_dif_horaria);
  Compara_Numero(p, "time zone [s]", -1, a.Dif_Horaria().Horas() * 3600.0, b.dif_horaria.segundos, 0);
  Compara_Entero(p, "colour", -1, a.color & 0xFFFFFFu, b.color);
  Compara_Entero(p, "width [pixels]", -1, a.ancho_linea, b.ancho_linea);
  Compara_Numero(p, "width [m]", -1, a.ancho_linea_m > 0 ? a.ancho_linea_m : -1.0, b.ancho_linea_m, 5.1e-7);
  // The C records, both written for the flight date of the track read.
  DString ca, cb;
  if (a.tarea) a.tarea->Guarda_Tarea_IGC(ca, a.Tiempo_Inicio_Local());
  if (b.tarea) b.tarea->Guarda_Tarea_IGC(cb, a.Tiempo_Inicio_Local());
  Compara_Texto(p, "task (C records)", -1, ca, cb);
}

// The precisions of the own formats: W lines (6 decimals, "none" below
// -1000 m, no times) and T lines (6 decimals, altitudes to 2, times to the
// second, "none" below -1000 m).
inline Precision Precision_WPT(const char* formato) {
  return {formato, 1e-6, 1e-6, -1, true, Nombre_WPT, Descripcion_WPT, -1000};
}
inline Precision Precision_TRK(const char* formato) {
  return {formato, 1e-6, 0.0051, 1.0, true, nullptr, Descripcion_TRK, -1000, true};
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
  const Precision p = Precision_TRK(formato);
  Compara_Tracks(p, t, r);
  Compara_Cabecera_TRK(p, t, r);
  Compara_Extras(p, false, Nombre_Tramo_TRK, t, r);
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
  const Precision p = Precision_IGC(formato);
  Compara_Tracks(p, t, r);
  // A signed save of a file whose G record is another program's writes the
  // file as read, byte for byte.
  if (firmar && !t.texto_fichero.empty()) {
    std::ifstream in((Carpeta() / "copia.igc").string(), std::ios::binary);
    const std::string escrito{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (escrito != t.texto_fichero) Diferencia(formato, "file of another program's signature", -1, "as read", "changed");
    return;
  }
  Compara_Cabecera_IGC(p, t, r);
  Compara_Extras(p, true, Lineas_IGC, t, r);
}

}  // namespace kt_fuzz
