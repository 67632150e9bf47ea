// The record block, the size table and the common encodings of the Garmin
// data records.
#include "gps/garmin/EstructuraGarmin.hpp"

#include <cmath>
#include <string>

#include "base/Temps.hpp"
#include "geodesy/PuntoCoord.hpp"
#include "geodesy/PuntoGrados.hpp"
#include "geodesy/TransformaDatum.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/garmin/EstructuraGarminInternal.hpp"
#include "graphics/context/ColorIG.hpp"
#include "platform/Text.hpp"

namespace kt_garmin {

// With `con_tipo` the number is joined to the end of the text, so a text ending in "D" and type
// 999 give "D999".
void Lanza_Error_Registro(const char* texto, int32_t tipo, bool con_tipo) {
  DString t(texto);
  if (con_tipo) t << static_cast<int>(tipo);
  Lanza_ErrorPr(ERROR_PR_REINTENTABLE, t.c_str(), "");
}

// The declared length and the storage are checked apart: the first must reach `fijo` and the
// second must hold the declared length. After it returns, the first `fijo` bytes can be read.
void Comprueba_Longitud(const TEstructuraGarmin& registro, int fijo) {
  if (registro.longitud >= fijo && registro.Capacidad() >= registro.longitud) return;
  DString t("Registro Garmin D");
  t << static_cast<int>(registro.tipo) << " corto: " << registro.longitud << " bytes, minimo " << fijo;
  Lanza_ErrorPr(ERROR_PR_REINTENTABLE, t.c_str(), "");
}

DString Texto_Acotado(const uint8_t* p, int n) {
  // Through a bounded copy: the text may have no NUL within the record.
  const std::string copia(reinterpret_cast<const char*>(p), size_t(n > 0 ? n : 0));
  return DString(copia.c_str());
}

// Steps past the NUL so that successive calls read successive texts. With "AB", NUL, "CD" and
// length 5, the calls give "AB" (pos 3), "CD" (pos 6), then empty texts, because a last text
// without NUL leaves `pos` beyond the end.
DString Lee_String(const TEstructuraGarmin& registro, int& pos) {
  const int fin = registro.longitud;
  if (pos >= fin) return DString();
  const uint8_t* p = registro.Datos() + pos;
  int n = 0;
  while (pos + n < fin && p[n]) ++n;
  pos += n + 1;
  return Texto_Acotado(p, n);
}

}  // namespace kt_garmin

using namespace kt_garmin;

namespace {

// Seconds between 1970-01-01 and the Garmin epoch 1989-12-31 00:00:00 UTC.
constexpr double kEpocaGarmin = 631065600.0;

// Degrees per semicircle and back.
constexpr double kGradosSemicirculo = 180.0 / 2147483648.0;
// 2^31 / 180, the inverse of the factor above.
constexpr double kSemicirculosGrado = 11930464.711111112;

// Size of a record type: its fixed part and the extra room for what follows it, 0 when there is
// none.
struct TTamanyoGarmin {
  int32_t tipo;
  int fijo;
  int variable;
};

// A type without a row here is refused by Tamanyo_Estructura_Garmin, and so by Dimensiona.
constexpr TTamanyoGarmin kTamanyos[] = {
    {100, 58, 0},  {103, 60, 0},  {104, 65, 0},   {107, 65, 0},   {108, 48, 165}, {109, 52, 165},
    {110, 62, 165}, {150, 115, 0}, {151, 124, 0},  {152, 124, 0},  {154, 126, 0},  {155, 127, 0},
    {201, 21, 0},  {202, 1, 30},  {210, 20, 30},  {300, 13, 0},   {301, 21, 0},   {302, 25, 0},
    {303, 20, 0},  {304, 24, 0},  {310, 2, 51},   {311, 2, 0},    {312, 2, 51},   {600, 8, 0},
    {906, 32, 0},  {1006, 22, 0}, {1007, 32, 0},
};

// Garmin colour indexes 0..15 in table order (5 and 6 are both dark cyan).
TColorIG Color_Tabla(int i) {
  // Index 0 and every index outside the table give black, so the 255 that Color_a_Color_Garmin
  // answers for an unlisted colour comes back as black.
  switch (i) {
    case 1: return TColoresIG::F_DarkRed();
    case 2: return TColoresIG::F_DarkGreen();
    case 3: return TColoresIG::F_DarkYellow();
    case 4: return TColoresIG::F_DarkBlue();
    case 5:
    case 6: return TColoresIG::F_DarkCyan();
    case 7: return TColoresIG::F_LtGray();
    case 8: return TColoresIG::F_Gray();
    case 9: return TColoresIG::F_LtRed();
    case 10: return TColoresIG::F_LtGreen();
    case 11: return TColoresIG::F_Yellow();
    case 12: return TColoresIG::F_LtBlue();
    case 13: return TColoresIG::F_Magenta();
    case 14: return TColoresIG::F_LtCyan();
    case 15: return TColoresIG::F_White();
    default: return TColoresIG::F_Black();
  }
}

// Truncation toward zero into the 32 bits of the wire; +180 degrees wraps to
// the same semicircle as -180.
uint32_t A_Semicirculos(double grados) {
  const double v = grados * kSemicirculosGrado;
  // Keeps the conversion below within the range of int64_t, outside which it is undefined; NaN and
  // infinity also give 0.
  if (!std::isfinite(v) || std::fabs(v) > 4294967295.0) return 0;
  // Goes through int64_t because converting a negative double straight to unsigned is undefined.
  // -90 degrees gives -1073741824, which wraps to 0xC0000000.
  return static_cast<uint32_t>(static_cast<int64_t>(v));
}

}  // namespace

// A null pointer or a count below 1 gives an empty record of length 0 that still has its type.
TEstructuraGarmin::TEstructuraGarmin(int32_t tipo_, const uint8_t* datos, int n) : tipo(tipo_) {
  if (n > 0 && datos) bytes.assign(datos, datos + n);
  longitud = int(bytes.size());
}

void TEstructuraGarmin::Dimensiona(int32_t tipo_) {
  int fijo, variable;
  // Looked up before any member changes, so an unknown type throws and leaves the record as it
  // was.
  Tamanyo_Estructura_Garmin(tipo_, fijo, variable);
  tipo = tipo_;
  // Zeroes the whole room, so fields the caller does not fill go out as 0. Type 108 gets 48 + 165
  // = 213 bytes.
  bytes.assign(size_t(fijo + variable), 0);
  longitud = fijo + variable;
}

void Tamanyo_Estructura_Garmin(int32_t tipo, int& fijo, int& variable) {
  for (const TTamanyoGarmin& t : kTamanyos) {
    if (t.tipo != tipo) continue;
    fijo = t.fijo;
    variable = t.variable;
    return;
  }
  Lanza_Error_Registro("Estructura Garmin desconocida D", tipo, true);
}

// Reads 8 bytes, latitude first. A failed datum change leaves `punto` untouched.
bool Semicirculos_a_Coord(const uint8_t* datos, TPuntoCoord& punto) {
  const double lat = Lee_I32(datos) * kGradosSemicirculo;
  const double lon = Lee_I32(datos + 4) * kGradosSemicirculo;
  TPuntoGrados g(lon, lat);
  DString error;
  if (!Transforma_Grados_Datum(g, 0, -1, error)) return false;
  punto.x = g.x;
  punto.y = g.y;
  // `punto` is already written when this answers false. The test uses the angles as received: 32
  // bits reach 180 degrees either way, so a latitude can be out of range while a longitude cannot.
  return std::fabs(lon) <= 180.0 && std::fabs(lat) <= 90.0;
}

void Coord_a_Semicirculos(const TPuntoCoord& punto, uint8_t* datos) {
  TPuntoGrados g;
  punto.A_Grados(g, -1);
  DString error;
  // Throws before the first write, so `datos` is either filled whole or left alone.
  if (!Transforma_Grados_Datum(g, -1, 0, error)) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, error.c_str(), "");
  Pon_U32(datos, A_Semicirculos(g.y));
  Pon_U32(datos + 4, A_Semicirculos(g.x));
}

void Tiempo_Garmin_a_Temps(uint32_t segundos, TTemps& t) { t.SetSegs1970(double(segundos) + kEpocaGarmin); }

uint32_t Temps_a_Tiempo_Garmin(const TTemps& t) {
  const double s = t.Segs1970() - kEpocaGarmin;
  // Written as a negation so that NaN gives 0 too, like any time up to the epoch. One day after
  // the epoch gives 86400.
  if (!(s > 0)) return 0;
  // Holds later times at the maximum, since converting a larger double would be undefined.
  if (s >= 4294967295.0) return 0xFFFFFFFFu;
  return static_cast<uint32_t>(s);
}

void Copia_Campo_Fijo(uint8_t* destino, const char* texto, int ancho) {
  // A kept character is '?' for the device, one byte of the field.
  DString t(kt_platform::DeviceText(texto ? texto : "").c_str());
  // Cuts the text at its first dot before fitting it: "Pic.01" in a field of 6 becomes "PIC" and
  // three blanks. No NUL is written.
  const int punto = t.strchr('.');
  if (punto >= 0) t = t.SubString(0, punto);
  t.A_Mayusculas();
  const int n = t.strlen() < ancho ? t.strlen() : ancho;
  for (int i = 0; i < ancho; ++i) destino[i] = i < n ? uint8_t(t[i]) : uint8_t(' ');
}

// Ends at a NUL or at the full width, whichever comes first, then strips the blanks that
// Copia_Campo_Fijo pads with.
DString Lee_Campo_Fijo(const uint8_t* origen, int ancho) {
  int n = 0;
  while (n < ancho && origen[n]) ++n;
  DString t = Texto_Acotado(origen, n);
  t.Saca_Espacios_AntesDespues();
  return t;
}

int Str_a_GarminVarios(uint8_t* destino, int espacio, const char* nombre_texto, const char* comentario_texto) {
  // Kept characters are '?' for the device.
  const std::string nombre_dispositivo = kt_platform::DeviceText(nombre_texto ? nombre_texto : "");
  const std::string comentario_dispositivo = kt_platform::DeviceText(comentario_texto ? comentario_texto : "");
  const char* nombre = nombre_dispositivo.c_str();
  const char* comentario = comentario_dispositivo.c_str();
  const int a = int(std::strlen(nombre ? nombre : ""));
  const int b = int(std::strlen(comentario ? comentario : ""));
  // Must come before the copies, which have no limit of their own. The texts take a + b + 4 bytes
  // and two more are demanded: "AB" and "CDE" need room for 11 and fill 9.
  if (a + b + 6 > espacio) Lanza_Error_Registro("Error 2 in Str_a_GarminVarios");
  int n = 0;
  std::memcpy(destino + n, nombre ? nombre : "", size_t(a));
  n += a;
  destino[n++] = 0;
  std::memcpy(destino + n, comentario ? comentario : "", size_t(b));
  n += b;
  destino[n++] = 0;
  // The two extra NULs stand for two further empty texts after the comment.
  destino[n++] = 0;
  destino[n++] = 0;
  if (n >= espacio) Lanza_Error_Registro("Error 1 in Str_a_GarminVarios");
  return n;
}

TColorIG Color_Garmin_a_Color(int indice) { return Color_Tabla(indice); }

// Takes the first exact match, so dark cyan gives 5 and never 6; a colour outside the table gives
// 255.
int Color_a_Color_Garmin(const TColorIG& color) {
  for (int i = 0; i <= 15; ++i)
    if (Color_Tabla(i) == color) return i;
  return 255;
}
