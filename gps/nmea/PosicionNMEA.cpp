/*
 * Converts between the text fields of NMEA sentences and numeric positions, dates and times.
 * Reading a position parses both coordinates before the point is written, then changes its datum;
 * writing one moves a copy to the wanted datum and formats each coordinate by itself. A date is
 * checked whole before it is stored, while a time is taken part by part, as far as it reads.
 * Nothing is kept between calls.
 */
#include "gps/nmea/PosicionNMEA.hpp"

#include <cmath>
#include <cstring>

#include "base/DString.hpp"
#include "base/Temps.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/TextoCoord.hpp"
#include "geodesy/TransformaDatum.hpp"

namespace {

bool Es_Digito(char c) { return c >= '0' && c <= '9'; }

// The integer value of characters [a, b) of texto, or -1 when the text
// ends before b or a character is not a digit.
int Entero_Fijo(const char* texto, int a, int b) {
  int v = 0;
  for (int i = a; i < b; ++i) {
    // Stopping at the terminator keeps a short text from being read past its end: "12" asked for
    // characters 2 to 4 gives -1.
    if (!texto[i]) return -1;
    if (!Es_Digito(texto[i])) return -1;
    v = v * 10 + (texto[i] - '0');
  }
  return v;
}

}  // namespace

bool Lee_Grados_NMEA(const char* texto, const char* hemisferio, double& grados) {
  if (!texto || !std::strchr(texto, '.')) return false;
  const char* c = texto;
  long long entero = 0;
  int cifras = 0;
  for (; Es_Digito(*c); ++c) {
    // Twelve digits at most keep entero far from overflow; a longer run is refused with grados
    // still untouched.
    if (++cifras > 12) return false;
    entero = entero * 10 + (*c - '0');
  }
  double fraccion = 0;
  if (*c == '.') {
    long long f = 0;
    long long escala = 1;
    for (++c; Es_Digito(*c); ++c) {
      // Digits after the fifteenth are passed over, so f and escala stay within a long long.
      if (escala < 1000000000000000LL) {
        f = f * 10 + (*c - '0');
        escala *= 10;
      }
    }
    fraccion = static_cast<double>(f) / static_cast<double>(escala);
  }
  // The two digits before the point are whole minutes and the rest degrees: "4807.038" gives 48
  // and 7.038, that is 48.1173.
  const double minutos = static_cast<double>(entero % 100) + fraccion;
  double g = static_cast<double>(entero / 100) + minutos / 60.0;
  if (hemisferio && (hemisferio[0] == 'S' || hemisferio[0] == 'W')) g = -g;
  grados = g;
  return true;
}

bool Textos_a_Posicion_NMEA(const char* latitud, const char* ns, const char* longitud,
                            const char* ew, TPuntoCoord& punto, int datum) {
  double lat = 0, lon = 0;
  if (!Lee_Grados_NMEA(latitud, ns, lat) || !Lee_Grados_NMEA(longitud, ew, lon)) return false;
  if (std::fabs(lat) > 90.0 || std::fabs(lon) > 180.0) return false;
  punto.x = lon;
  punto.y = lat;
  if (datum != -1) punto.Convierte_Datum(datum, -1);
  return true;
}

void Grados_a_Texto_NMEA(double grados, DString& texto, DString& hemisferio, bool es_latitud) {
  const double a = std::fabs(grados);
  int g = static_cast<int>(a);
  DString minutos;
  bool acarreo = false;
  Formatea_Sexagesimal(minutos, (a - g) * 60.0, 3, 60, acarreo);
  // 47.999995 has 59.9997 minutes, which round to 60.000 at three decimals; the carry makes the
  // degrees 48.
  if (acarreo) ++g;
  texto.Dsprintf(es_latitud ? "%02d%s" : "%03d%s", g, minutos.c_str());
  if (es_latitud)
    hemisferio = grados < 0 ? "S" : "N";
  else
    hemisferio = grados < 0 ? "W" : "E";
}

void Posicion_a_Textos_NMEA(const TPuntoCoord& punto, DString& latitud, DString& ns, DString& longitud,
                            DString& ew, int datum) {
  TPuntoGrados g(punto.x, punto.y, punto.altura);
  if (datum != -1) {
    DString error;
    Transforma_Grados_Datum(g, -1, datum, error);
  }
  Grados_a_Texto_NMEA(g.y, latitud, ns, true);
  Grados_a_Texto_NMEA(g.x, longitud, ew, false);
}

void Lee_Hora_NMEA(TTempsUTC& hora, const char* tiempo, const char* fecha) {
  if (!tiempo || !tiempo[0]) {
    hora.Set_Ahora();
  } else {
    const int h = Entero_Fijo(tiempo, 0, 2);
    if (h >= 0) hora.hora = h;
    const int m = h >= 0 ? Entero_Fijo(tiempo, 2, 4) : -1;
    if (m >= 0) hora.minuto = m;
    // A minute that was read proves four characters are there, so tiempo[4] is at worst the
    // terminator.
    if (m >= 0 && tiempo[4]) {
      const double s = Datof(tiempo + 4);
      // The bound is 61 and not 60 to let a leap second through.
      if (std::isfinite(s) && s >= 0 && s < 61) hora.segundos = static_cast<float>(s);
    }
  }
  // The receiver's date as it stands, whatever the host clock says: a box
  // without a clock battery or a network has no better clock.
  if (!Es_Fecha_NMEA(fecha)) return;
  hora.dia = Entero_Fijo(fecha, 0, 2);
  hora.mes = Entero_Fijo(fecha, 2, 4);
  hora.anyo = Anyo_NMEA(Entero_Fijo(fecha, 4, 6));
}

bool Es_Fecha_NMEA(const char* fecha) {
  if (!fecha || std::strlen(fecha) != 6 || Entero_Fijo(fecha, 0, 6) < 0) return false;
  const int dia = Entero_Fijo(fecha, 0, 2), mes = Entero_Fijo(fecha, 2, 4);
  return dia >= 1 && dia <= 31 && mes >= 1 && mes <= 12;
}

int Anyo_NMEA(int yy) {
  if (yy >= 100) return 2000 + yy;
  return yy >= 80 ? 1900 + yy : 2000 + yy;
}
