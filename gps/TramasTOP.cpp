/*
 * Builds the binary messages at fixed offsets in a string, closed by an exclusive or, and cuts the
 * text lines of the track downloads by column into records. Tipo_Linea_TNCOM names a line's kind
 * from its length, which tells which TNCOM reader fits it. In the fast download the header comes
 * first, since the seconds of the long position lines count from its time. No function keeps state
 * between calls, so joining times and wind to positions is left to the caller.
 */
#include "gps/TramasTOP.hpp"

#include <cstdlib>

#include "data/tracks/PuntVol.hpp"
#include "data/waypoints/Baliza.hpp"
#include "services/IdiomaGPS.hpp"
#include "geodesy/Unidades.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/nmea/MensajeNMEA.hpp"

namespace {

// Must stand before kKmh, whose initializer calls it: constants of one source file are initialized
// in their order of definition.
const TUnidades kUnidades;
const double kKmh = kUnidades.KmH_a_ms(1.0);      // [m/s]
constexpr double kCentesimaMinuto = 0.01 / 60.0;  // [degrees]
constexpr double kCuatrocientosMinuto = 0.0025 / 60.0;

// The test on `desde` is needed because substr throws when the start lies beyond the end. A count
// running past the end is just cut, so a short line gives short or empty fields.
std::string Trozo(const std::string& s, size_t desde, size_t n) {
  return desde < s.size() ? s.substr(desde, n) : std::string();
}

// Signed by the number of digits: "FF" gives -1 and "00FF" gives 255.
int Hex(const std::string& s, size_t desde, size_t n) {
  return Hex_a_Entero(Trozo(s, desde, n).c_str());
}
// For fields that must not turn negative: "FF" is read as "00FF", 255.
int Hex00(const std::string& s, size_t desde, size_t n) {
  return Hex_a_Entero(("00" + Trozo(s, desde, n)).c_str());
}
int Dec(const std::string& s, size_t desde, size_t n) {
  return std::atoi(Trozo(s, desde, n).c_str());
}

// Two-digit years: above 90 the 1900s, else the 2000s.
int Anyo(int yy) { return yy > 90 ? 1900 + yy : 2000 + yy; }

// Copies bit 23 into the top byte to keep the sign: FF FF FF becomes 0xFFFFFFFF, -1. The caller
// must have checked that byte i + 2 exists.
int32_t Lee_24(const std::string& m, size_t i) {
  const uint32_t v = uint32_t(uint8_t(m[i])) | uint32_t(uint8_t(m[i + 1])) << 8 |
                     uint32_t(uint8_t(m[i + 2])) << 16;
  return (v & 0x800000u) ? int32_t(v | 0xFF000000u) : int32_t(v);
}

// Keeps the low 24 bits, enough for any angle: 180 degrees is 1080000 hundredths of a minute,
// below 8388607.
void Pon_24(std::string& m, size_t i, int32_t v) {
  m[i] = char(v & 0xFF);
  m[i + 1] = char((v >> 8) & 0xFF);
  m[i + 2] = char((v >> 16) & 0xFF);
}

char Xor(const std::string& m, size_t desde, size_t hasta) {
  uint8_t x = 0;
  for (size_t i = desde; i <= hasta; ++i) x ^= uint8_t(m[i]);
  return char(x);
}

DString Texto(const std::string& s) { return DString(s.c_str()); }

}  // namespace

std::string Compone_Baliza_TOP(const TBaliza& baliza, double lon, double lat) {
  std::string m(kLongBalizaTOP, '\0');
  m.replace(0, 4, "@@WP");
  m[4] = char(0xC1);
  const long alt = baliza.pos.altura < 0 ? 0 : long(baliza.pos.altura);
  m[5] = char((alt >> 8) & 0xFF);
  m[6] = char(alt & 0xFF);
  std::string nombre;
  for (const char* c = baliza.nom.c_str(); *c; ++c)
    if (uint8_t(*c) < 128) nombre += *c;
  // Pads and cuts in one step, after the removal above, so the fields behind the name keep their
  // offsets.
  nombre.resize(11, ' ');
  m.replace(7, 11, nombre);
  m[18] = 'D';
  m[19] = 'E';
  m[20] = 4;
  m[21] = 0;
  Pon_24(m, 22, int32_t(lat * 60.0 * 100.0));
  Pon_24(m, 25, int32_t(lon * 60.0 * 100.0));
  // Comes after every field is in place; the two '@' are left out of the sum.
  m[28] = Xor(m, 2, 27);
  m[29] = '\r';
  m[30] = '\n';
  return m;
}

std::string Compone_Acuse_TOP() {
  std::string m = "@@OK";
  m += char('O' ^ 'K');
  m += "\r\n";
  return m;
}

std::string Compone_Cabecera_Ruta_TOP(int puntos) {
  std::string m = "@@RT";
  m += char(puntos & 0xFF);
  m += Xor(m, 2, 4);
  m += "\r\n";
  return m;
}

void Lee_Baliza_TOP(const std::string& m, TBaliza& baliza) {
  if (m.size() < 28 || m.compare(0, 4, "@@WP") != 0)
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[1], "Mensaje de balizas corto", m.c_str());
  // Everything is read into locals first, so a rejected message leaves `baliza` unchanged. The
  // highest byte read is 27, which the length test covers.
  const std::string nombre = m.substr(7, 11);
  const int alt = uint8_t(m[5]) << 8 | uint8_t(m[6]);
  const double lat = Lee_24(m, 22) * kCentesimaMinuto;
  const double lon = Lee_24(m, 25) * kCentesimaMinuto;
  if (lat > 100.0 || nombre.find('X', 1) != std::string::npos)
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[1], "Wrong coordinates received. y>90\xBA ! ",
                  m.c_str());
  baliza.nom = nombre.c_str();
  baliza.pos = TPuntoCoord(lon, lat, float(alt));
}

ETipoLineaTNCOM Tipo_Linea_TNCOM(int n) {
  switch (n) {
    case 78:
    case 79:
      return TNCOM_CABECERA;
    case 31:
      return TNCOM_POSICION;
    case 15:
      return TNCOM_HORA_VIENTO;
    case 5:
      return TNCOM_FIN;
    case 0:
      return TNCOM_VACIA;
    default:
      return TNCOM_OTRA;
  }
}

void Lee_Cabecera_TNCOM(const std::string& l, TCabeceraTOP& c) {
  c.serie.Dsprintf("%d", Hex(l, 5, 4));
  c.version = Texto(Trozo(l, 9, 2));
  c.byte_instrumento = Hex(l, 13, 2);
  TTemps dia;
  dia.anyo = Anyo(Dec(l, 15, 2));
  dia.mes = Dec(l, 17, 2);
  dia.dia = Dec(l, 19, 2);
  // The header has one date, so both ends get it and only their times of day differ.
  c.inicio = c.fin = dia;
  c.inicio.hora = Dec(l, 21, 2);
  c.inicio.minuto = Dec(l, 23, 2);
  c.fin.hora = Dec(l, 25, 2);
  c.fin.minuto = Dec(l, 27, 2);
  c.datum_top = Hex(l, 29, 2);
  std::string sitio = Trozo(l, 31, 12);
  // Drops the tail from the first ".0" on: "ABC.000" becomes "ABC". Searching from 1 keeps at
  // least the first character.
  const size_t corte = sitio.find(".0", 1);
  if (corte != std::string::npos) sitio.resize(corte);
  c.sitio = Texto(sitio);
  c.palabra_instrumento = Hex(l, 54, 4);
  c.valores[0] = Hex(l, 66, 2) * 0.1;
  c.valores[1] = Hex(l, 68, 2) * 0.1;
}

void Lee_Posicion_TNCOM(const std::string& l, TPuntVol& p) {
  const double lat = Hex(l, 0, 6) * kCentesimaMinuto;
  const double lon = Hex(l, 6, 6) * kCentesimaMinuto;
  p.coord = TPuntoCoord(lon, lat, float(Hex(l, 12, 4)));
  p.altura_baro = p.coord.altura;
  const double vario = Hex00(l, 16, 2) * 0.1;  // [m/s]
  // The packet gives the size and the sign apart. Bit 1 of the character's code decides: '2'
  // (0x32) gives plus, '0' (0x30) minus, as does a line without that character.
  p.vario = float(l.size() > 29 && (uint8_t(l[29]) & 2) ? vario : -vario);
  p.velocidad_aire = float(Hex00(l, 18, 2) * 0.5 * kKmh);
  const int gs = Hex00(l, 20, 2);
  // Two scales in one byte: half km/h steps below 128, whole km/h from there. 127 gives 63.5 km/h,
  // 128 gives 65 and 255 gives 192.
  p.velocidad = float((gs < 128 ? gs * 0.5 : gs - 63.0) * kKmh);
  // The heading as its three digits give it; the temperature said to share
  // them is not kept.
  p.rumbo = float(Hex00(l, 24, 3) * 2.0);
}

void Lee_Hora_Viento_TNCOM(const std::string& l, TVientoTOP& v) {
  v.hora = Dec(l, 0, 2);
  v.minuto = Dec(l, 2, 2);
  v.segundo = Dec(l, 4, 2);
  v.velocidad = Hex00(l, 6, 2) * 0.5 * kKmh;
  v.direccion = Hex00(l, 8, 2) * 2;
}

void Lee_Cabecera_Rapida(const std::string& l, bool modelo, TCabeceraTOP& c) {
  const size_t n = l.size();
  if (n != 33 && n != 38 && n != 39) {
    DString texto(Idioma_Comm[59]);
    texto << "\r\n Len: " << int(n) << "\r\n Data: " << l.c_str();
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, texto.c_str(), l.c_str());
  }
  if (l.compare(0, 3, "@tn") != 0 && l.compare(0, 3, "@xc") != 0)
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error en el inicio del header", l.c_str());
  // The longer headers have one more character before the serial number, which shifts every later
  // field by one.
  const size_t s = n >= 38 ? 1 : 0;
  c.tn = l.compare(0, 3, "@tn") == 0;
  c.version = Texto(Trozo(l, 3, modelo ? 4 : 3));
  c.serie.Dsprintf("%d", Hex(l, 6 + s, 4));
  c.inicio.anyo = Anyo(Dec(l, 12 + s, 2));
  c.inicio.mes = Dec(l, 14 + s, 2);
  c.inicio.dia = Dec(l, 16 + s, 2);
  c.inicio.hora = Dec(l, 18 + s, 2);
  c.inicio.minuto = Dec(l, 20 + s, 2);
  c.inicio.segundos = Dec(l, 22 + s, 2);
  c.datum_top = Hex(l, 24 + s, 2);
  // Read as unsigned: counts above 32767 are real downloads, not none.
  c.puntos = Hex00(l, 26 + s, 4);
}

bool Lee_Posicion_Rapida(const std::string& l, TPuntVol& p, int& segundos) {
  if (l.size() < 23)
    Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error en la longitud del paquete", l.c_str());
  // The last field of a long packet ends at column 26, hence the limit. Only long packets set
  // `segundos`; for a short one it keeps the caller's value, and the answer tells which case
  // applies.
  const bool largo = l.size() > 25;
  double lat, lon;
  int alt;
  if (largo) {
    segundos = Hex(l, 4, 4);
    lat = Hex(l, 10, 6) * kCuatrocientosMinuto;
    lon = Hex(l, 16, 6) * kCuatrocientosMinuto;
    alt = Hex(l, 22, 4);
  } else {
    lat = Hex(l, 4, 6) * kCentesimaMinuto;
    lon = Hex(l, 10, 6) * kCentesimaMinuto;
    alt = Hex(l, 16, 4);
  }
  p.coord = TPuntoCoord(lon, lat, float(alt));
  p.altura_baro = p.coord.altura;
  return largo;
}
