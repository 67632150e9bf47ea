// Waypoint records D100 to D155 (Garmin Device Interface) and their
// conversions to and from waypoints.
#include <cmath>
#include <cstring>

#include "data/elements/GarminIcon.hpp"
#include "data/waypoints/Baliza.hpp"
#include "gps/garmin/EstructuraGarmin.hpp"
#include "gps/garmin/EstructuraGarminInternal.hpp"

using namespace kt_garmin;

namespace {

// Room of the strings of D108 to D110 [bytes].
constexpr int kEspacioStrings = 165;
// Received waypoint altitudes count when their magnitude is below this [m].
constexpr double kMaxAltitudBaliza = 1e10;

constexpr int kAnchoIdent = 6;
constexpr int kAnchoComentario = 40;

// Where the fields of the fixed-layout types lie; -1 = the type has none.
struct TCamposBaliza {
  int fijo;
  int posn;
  int cmnt;
  int alt16;     // signed 16-bit altitude
  int smbl8;     // 8-bit symbol number
  int smbl16;    // 16-bit symbol number
  bool propio;   // the symbol is the table's own icon number (D103)
};

bool Campos_Fijos(int32_t tipo, TCamposBaliza& c) {
  switch (tipo) {
    case 100: c = {58, 6, 18, -1, -1, -1, false}; return true;
    case 103: c = {60, 6, 18, -1, 58, -1, true}; return true;
    case 104: c = {65, 6, 18, -1, -1, 62, false}; return true;
    case 107: c = {65, 6, 18, -1, 58, -1, false}; return true;
    case 150: c = {115, 9, 75, 17, -1, -1, false}; return true;
    case 151:
    case 152: c = {124, 6, 18, 118, -1, -1, false}; return true;
    case 154:
    case 155: c = {126 + (tipo == 155), 6, 18, 118, -1, 124, false}; return true;
  }
  return false;
}

// D108, D109, D110: where the strings start and what the header holds.
struct TCamposVarios {
  int strings;
  uint8_t attr;
  bool dtyp;  // D109/D110 layout (dtyp, ete, depth rule)
};

bool Campos_Varios(int32_t tipo, TCamposVarios& c) {
  switch (tipo) {
    case 108: c = {48, 0x60, false}; return true;
    case 109: c = {52, 0x70, true}; return true;
    case 110: c = {62, 0x80, true}; return true;
  }
  return false;
}

void Lee_Fijo(const TEstructuraGarmin& registro, const TCamposBaliza& c, TBaliza& b) {
  Comprueba_Longitud(registro, c.fijo);
  const uint8_t* d = registro.Datos();
  b.nom = Lee_Campo_Fijo(d, kAnchoIdent);
  Semicirculos_a_Coord(d + c.posn, b.pos);
  b.descripcion = Lee_Campo_Fijo(d + c.cmnt, kAnchoComentario);
  if (c.alt16 >= 0) b.pos.altura = Lee_I16(d + c.alt16);
  if (c.smbl8 >= 0) b.icono = c.propio ? DString(Nombre_Icono_Por_Numero_Propio(d[c.smbl8])) : Nombre_Icono_Garmin(d[c.smbl8]);
  if (c.smbl16 >= 0) b.icono = Nombre_Icono_Garmin(Lee_U16(d + c.smbl16));
}

void Lee_Varios(const TEstructuraGarmin& registro, const TCamposVarios& c, TBaliza& b) {
  Comprueba_Longitud(registro, c.strings);
  const uint8_t* d = registro.Datos();
  Semicirculos_a_Coord(d + 24, b.pos);
  int pos = c.strings;
  b.nom = Lee_String(registro, pos);
  b.descripcion = Lee_String(registro, pos);
  const float alt = Lee_F32(d + 32);
  if (std::fabs(alt) < kMaxAltitudBaliza) b.pos.altura = alt;
  b.icono = Nombre_Icono_Garmin(Lee_U16(d + 4));
  if (!c.dtyp) return;
  const float dpth = Lee_F32(d + 36);
  if (dpth > 0 && dpth < 20000) b.pos.altura = -dpth;
}

int16_t A_Int16(double v) {
  if (!(v > -32768.0)) return -32768;
  if (!(v < 32767.0)) return 32767;
  return static_cast<int16_t>(v);
}

void Escribe_Fijo(TEstructuraGarmin& registro, const TCamposBaliza& c, const TBaliza& b) {
  registro.Dimensiona(registro.tipo);
  uint8_t* d = registro.Datos();
  Copia_Campo_Fijo(d, b.nom_curt_GPS(kAnchoIdent).c_str(), kAnchoIdent);
  Coord_a_Semicirculos(b.pos, d + c.posn);
  Copia_Campo_Fijo(d + c.cmnt, b.descripcion_GPS().c_str(), kAnchoComentario);
  if (c.alt16 >= 0) Pon_U16(d + c.alt16, uint16_t(A_Int16(b.pos.altura)));
  if (c.smbl8 >= 0) {
    const int n = c.propio ? Numero_Propio_Icono_Garmin(b.icono.c_str()) : Numero_Icono_Garmin(b.icono.c_str());
    d[c.smbl8] = uint8_t(n);
  }
  if (c.smbl16 >= 0) Pon_U16(d + c.smbl16, uint16_t(Numero_Icono_Garmin(b.icono.c_str())));
  registro.longitud = c.fijo;
}

void Escribe_Varios(TEstructuraGarmin& registro, const TCamposVarios& c, const TBaliza& b) {
  registro.Dimensiona(registro.tipo);
  uint8_t* d = registro.Datos();
  int i = 0;
  if (c.dtyp) d[i++] = 1;  // dtyp
  d[i++] = 0;              // wpt_class: user waypoint
  d[i++] = c.dtyp ? 0x1F : 255;  // colour / display: the device's default
  if (!c.dtyp) d[i++] = 0;        // dspl
  d[3] = c.attr;
  Pon_U16(d + 4, uint16_t(Numero_Icono_Garmin(b.icono.c_str())));
  for (int k = 10; k < 24; ++k) d[k] = 0xFF;  // subclass: 4 bytes 0, then 14 bytes 0xFF
  Coord_a_Semicirculos(b.pos, d + 24);
  Pon_F32(d + 32, b.pos.altura);
  std::memset(d + 44, ' ', 4);  // state and country code
  if (c.dtyp) std::memset(d + 48, 0xFF, 4);  // ete: not valid
  const int n = Str_a_GarminVarios(d + c.strings, kEspacioStrings, b.nom.c_str(), b.descripcion.c_str());
  registro.longitud = c.strings + n;
}

}  // namespace

void Garmin_a_Baliza(const TEstructuraGarmin& registro, TBaliza& baliza) {
  TCamposBaliza fijo;
  if (Campos_Fijos(registro.tipo, fijo)) return Lee_Fijo(registro, fijo, baliza);
  TCamposVarios varios;
  if (Campos_Varios(registro.tipo, varios)) return Lee_Varios(registro, varios, baliza);
  Lanza_Error_Registro("Formato de Balizas desconocido: D", registro.tipo, true);
}

void Baliza_a_Garmin(TEstructuraGarmin& registro, const TBaliza& baliza) {
  TCamposBaliza fijo;
  if (Campos_Fijos(registro.tipo, fijo)) return Escribe_Fijo(registro, fijo, baliza);
  TCamposVarios varios;
  if (Campos_Varios(registro.tipo, varios)) return Escribe_Varios(registro, varios, baliza);
  int f, v;
  Tamanyo_Estructura_Garmin(registro.tipo, f, v);  // throws for an unknown type
  Lanza_Error_Registro("Formato de Balizas desconocido: D", registro.tipo, true);
}
