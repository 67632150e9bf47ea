/*
 * Turns the text lines of a packet radio monitor into position fixes. Pregunta_Datos_Actual reads
 * a line from the port and hands it to Lee_Linea_APRS, which splits it into station, path and
 * information field and picks a position reader by the first character of that field. The readers
 * check lengths and ranges before they set the position, and the fix is then completed with the
 * remaining text and the whole line. Lines that give no position are kept as unreadable and
 * reading goes on, while an error from a raw NMEA sentence ends the call.
 */
#include "gps/ProtocoloAPRS.hpp"

#include <cmath>
#include <cstring>

#include "base/MonitorProc.hpp"
#include "base/VectorI.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/nmea/FixNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"

namespace {

// Positions below this in both coordinates are an empty report [degrees].
constexpr double kPosicionNula = 0.0001;

bool Es_Digito(char c) { return c >= '0' && c <= '9'; }

// n characters of texto from i as a number ("C" locale).
double Numero(const char* texto, int i, int n) {
  DString t;
  t.strncpy(texto + i, n);
  return t.atof();
}

// Accepts digits alone, so a blank or a sign refuses the field: "072" gives 72, "7 2" gives false.
// After false, grados holds a partial value that must not be used.
bool Grados_Enteros(const char* texto, int i, int n, int& grados) {
  grados = 0;
  for (int k = 0; k < n; ++k) {
    if (!Es_Digito(texto[i + k])) return false;
    grados = grados * 10 + (texto[i + k] - '0');
  }
  return true;
}

// The limits themselves pass. A value that is not a number fails the comparison and is refused.
bool En_El_Globo(double lat, double lon) { return std::fabs(lat) <= 90.0 && std::fabs(lon) <= 180.0; }

// Mic-E destination character -> digit.
int Digito_Mic_E(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'J') return c - 'A';
  if (c >= 'P' && c <= 'Y') return c - 'P';
  return 0;
}

bool Bandera_Mic_E(char c) { return c >= 'P' && c <= 'Z'; }

// The cast keeps bytes above 127 positive where char is signed; without it they would give
// negative numbers.
int Byte_Mic_E(const char* campo, int i) { return int(static_cast<unsigned char>(campo[i])) - 28; }

}  // namespace

// Positions in t: degrees at 1 and minutes at 3, hemisphere at 8, separator at 9, degrees at 10
// and minutes at 13, hemisphere at 18. "4903.50N/07201.75W" gives 49 + 3.50/60 = 49.0583 and -(72
// + 1.75/60) = -72.0292. The length test makes index 18 readable.
bool Lee_Posicion_APRS(const char* t, TDatosGPSActual& d, const TConfigPuerto& registro) {
  if (std::strlen(t) < 19 || (t[9] != '/' && t[9] != '\\')) return false;
  int g_lat = 0, g_lon = 0;
  if (!Grados_Enteros(t, 1, 2, g_lat) || !Grados_Enteros(t, 10, 3, g_lon)) return false;
  double lat = g_lat + Numero(t, 3, 5) / 60.0;
  double lon = g_lon + Numero(t, 13, 5) / 60.0;
  switch (t[8]) {
    case 'N': case 'n': break;
    case 'S': case 's': lat = -lat; break;
    default: return false;
  }
  switch (t[18]) {
    case 'E': case 'e': break;
    case 'W': case 'w': lon = -lon; break;
    default: return false;
  }
  if (!En_El_Globo(lat, lon)) return false;
  d.Punto = TPuntoCoord(lon, lat, 0);
  d.Punto.Convierte_Datum(registro.datum, -1);
  // Uses the coordinates as read, because the datum change can move an empty 0/0 report off zero.
  // Such a report still returns true, with the fix marked as not valid.
  d.Posicion_Valida = !(std::fabs(lat) < kPosicionNula && std::fabs(lon) < kPosicionNula);
  return true;
}

bool Lee_Posicion_Comprimida_APRS(const char* campo, TDatosGPSActual& d) {
  if (std::strlen(campo) < 14 || campo[13] != '}') return false;
  // Four characters are the digits of a base 91 number, highest first. The offset is taken off
  // once at the end: 33 * (91^3 + 91^2 + 91 + 1) = 25144152. Four "!" (code 33) give 0, which is
  // latitude 90 or longitude -180.
  auto base91 = [campo](int i) {
    long v = 0;
    for (int k = 0; k < 4; ++k) v = v * 91 + static_cast<unsigned char>(campo[i + k]);
    return v - 25144152L;  // the offset of 33 in each of the four characters
  };
  const double lat = 90.0 - double(base91(1)) / 380926.0;
  const double lon = double(base91(5)) / 190463.0 - 180.0;
  if (!En_El_Globo(lat, lon)) return false;
  d.Punto = TPuntoCoord(lon, lat, 0);
  d.Posicion_Valida = !(std::fabs(lat) < kPosicionNula && std::fabs(lon) < kPosicionNula);
  // A valid compressed report is a position report like any other.
  return d.Posicion_Valida;
}

// The six destination characters give degrees, minutes and hundredths of a minute. "T0PQ5U" reads
// as 4 0 0 1 5 5, so 40 + 1/60 + 55/6000 = 40.0258; "Q" makes it north, "5" adds no longitude
// offset and "U" makes it west.
bool Lee_Mic_E(const char* campo, const char* ruta, TDatosGPSActual& d) {
  const char* coma = std::strchr(ruta, ',');
  const size_t n_destino = coma ? size_t(coma - ruta) : std::strlen(ruta);
  if (n_destino < 6 || std::strlen(campo) < 4) return false;
  int dig[6];
  for (int i = 0; i < 6; ++i) dig[i] = Digito_Mic_E(ruta[i]);
  double lat = 10 * dig[0] + dig[1] + (10 * dig[2] + dig[3]) / 60.0 + (10 * dig[4] + dig[5]) / 6000.0;
  const bool norte = Bandera_Mic_E(ruta[3]);
  const bool desplazada = Bandera_Mic_E(ruta[4]);
  const bool oeste = Bandera_Mic_E(ruta[5]);
  int grados = Byte_Mic_E(campo, 1) + (desplazada ? 100 : 0);
  // Folds the ranges that the offset of 100 leaves above 179: 180 to 189 become 100 to 109, and
  // 190 to 199 become 0 to 9. Byte 118 with the offset flag is 90 + 100 = 190, so 0 degrees.
  if (grados >= 180 && grados <= 189)
    grados -= 80;
  else if (grados >= 190 && grados <= 199)
    grados -= 190;
  int minutos = Byte_Mic_E(campo, 2);
  // Minutes 0 to 9 may arrive as 60 to 69: byte 88 gives 60 and so 0.
  if (minutos >= 60) minutos -= 60;
  const int centesimas = Byte_Mic_E(campo, 3);
  double lon = grados + minutos / 60.0 + centesimas / 6000.0;
  if (!norte) lat = -lat;
  if (oeste) lon = -lon;
  if (!En_El_Globo(lat, lon)) return false;
  d.Punto = TPuntoCoord(lon, lat, 0);
  d.Posicion_Valida = std::fabs(lat) > 1e-6 || std::fabs(lon) > 1e-6;
  return true;
}

bool Lee_Linea_APRS(const char* texto, TDatosGPSActual& d, const TConfigPuerto& registro, TErrorPr& error) {
  DString linea(texto);
  linea.Saca_Returns_AntesDespues();
  // Source and the rest at the first ">" (a ">" ending the line belongs to
  // the information field: an object's symbol).
  const int mayor = linea.strchr('>');
  if (mayor <= 0 || mayor + 1 >= linea.strlen()) return false;
  // Name and time are set before the position is read, so a false result can leave them changed in
  // the record.
  d.Nombre = linea.SubString(0, mayor);
  d.Hora.Set_Ahora();
  const DString resto(linea.c_str() + mayor + 1);
  const int dos_puntos = resto.strchr(':');
  if (dos_puntos < 0) return false;
  const DString ruta = resto.SubString(0, dos_puntos);
  // Points into resto, which must live as long as campo is used.
  const char* campo = resto.c_str() + dos_puntos + 1;
  bool leida = false;
  switch (campo[0]) {
    case '@':
      // The seven characters after "@" are skipped; campo + 7 is the last of them, since the
      // reader wants the character before the position. The length test keeps that pointer inside
      // the text.
      leida = std::strlen(campo) >= 8 && Lee_Posicion_APRS(campo + 7, d, registro);
      break;
    case '!':
    case '=':
      leida = Lee_Posicion_APRS(campo, d, registro);
      break;
    case ';':
      // Object: the position is credited to the station that sent it.
      if (std::strlen(campo) < 20) return false;
      // Character 10 follows a name of nine characters. Seven more precede the position, so campo
      // + 17 is again the character before it.
      if (campo[10] != '*' && campo[10] != '_') return false;
      leida = Lee_Posicion_APRS(campo + 17, d, registro);
      break;
    case '$': {
      TMensajeNMEA m;
      // Gets the whole line, not just the field. Of the branches here, this is the one that can
      // fill error.
      if (!m.Lee_Mensaje_NMEA(linea.c_str(), error)) return false;
      leida = Lee_Posicion_NMEA(m, d, registro, "");
      break;
    }
    case '`':
    case '\'':
      leida = Lee_Mic_E(campo, ruta.c_str(), d);
      break;
    default:
      leida = Lee_Posicion_Comprimida_APRS(campo, d);
  }
  if (!leida) return false;
  d.Texto_GGAM = std::strlen(campo) > 19 ? campo + 19 : "";
  d.Sentencia_Posicion = linea;
  return true;
}

// --- the protocol ---

TProtocolo_APRS::TProtocolo_APRS() : TProtocolo_Terminal("APRS", 0, 500, nullptr) {}

// Sends no question and leaves identidad as it was; the loop of TProtocolo::ConectaP is not used.
bool TProtocolo_APRS::ConectaP(TEventoGPS&, TPuertoCom& puerto, DString&, std::atomic<bool>*, int&, int, DString&, DString&,
                               DString&, bool, TErrorPr&) {
  puerto.Pon_TimeOut_Intervalo(300);
  puerto.Escape_Com(5);  // DTR
  puerto.Escape_Com(3);  // RTS
  return true;
}

// The batch must already hold a record, as the fix is written into its last one. With a null
// monitor the loop ends at a position report or at an NMEA error.
bool TProtocolo_APRS::Pregunta_Datos_Actual(TVecDatosGPSActual& datos, TPuertoCom& puerto, TMonitorProc* monitor,
                                            bool, TErrorPr& error, TEventoGPS*) {
  TDatosGPSActual& d = datos.Ultimo();
  for (;;) {
    DString linea;
    Lee_Trozo(puerto, linea, false, 8, -1);
    // Short or empty reads are dropped without touching the traffic texts, but still reach the
    // stop test below.
    if (linea.strlen() > 6) {
      Pon_Ultimos_Mensajes_Rx(linea.c_str());
      // A fresh error for each line: a non-empty text after a false result then belongs to this
      // line and tells a failure from a packet without position.
      TErrorPr e;
      if (Lee_Linea_APRS(linea.c_str(), d, puerto.Config, e)) return true;
      if (!e.Texto.is_null()) {
        error = e;
        return false;
      }
      Pon_Ultimos_Mensajes_Rx_Erroneos(linea.c_str());
    }
    if (monitor && monitor->HayStop()) {
      error = TErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[8], "");
      return false;
    }
  }
}

void TProtocolo_APRS::Lista_Baudios(Vector<int>& baudios, int& defecto, DString&) {
  baudios.Borra_Todo(true);
  for (int b : {1200, 2400, 4800, 9600}) baudios.Inserta(&b);
  defecto = 4800;
}

int TProtocolo_APRS::Baudios_Defecto(TPuertoCom&, int, const TConfigPuerto&) { return -1; }
bool TProtocolo_APRS::Admite_Tiempo_Real(TPuertoCom&) { return true; }
bool TProtocolo_APRS::Bajar_Balizas_Con_Track() { return false; }
