/*
 * Converts quantities between internal units and the user's units, names them, parses them from
 * text and offers them in list controls. Two tables drive it: kUnidades gives each unit's name and
 * factor, kMagnitudes gives each kind's default unit and family base. Most calls pass through
 * Unidad_Por_Defecto, which adds the stored setting to the base and falls back to the default, and
 * then through Factor_Conversion_Unidad. Temperatures need an offset as well as a scale, so they
 * take separate paths. The installed settings pointers are the only state that changes, so
 * Set_Variables has to run before the user's choices count.
 */
#include "geodesy/Unidades.hpp"

#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>

#include "base/Configuracion.hpp"
#include "base/DUString.hpp"
#include "base/ErrorQOR.hpp"
#include "base/vector2D.hpp"
#include "geodesy/ControlLista.hpp"
#include "platform/NumerosC.hpp"

namespace {

// One unit: its number, short name, internal units per unit (0 = converted
// apart or no factor) and display decimals.
struct TUnidad {
  // Unique in the table, since Busca stops at the first match. It must also lie within nine of its
  // family's base, because settings store only the offset from that base.
  int numero;
  const char* nombre;  // null = no name; "" = the empty name
  double factor;
  int decimales;
  bool reconocido;     // found by name (Busca_Unidad)
};

// Names are CP1252: 0xBA is the degree sign, 0xB2 the superscript two.
const TUnidad kUnidades[] = {
    {0, "", 1, 1, false},
    {10, "m", 1, 1, true},
    {11, "Km", 1000, 3, true},
    {12, "Mi", 1609.370878864, 3, true},   // this system's mile, not 1609.344
    {13, "nm", 1853.32, 3, true},          // this system's nautical mile, not 1852
    {14, "ft", 0.3048, 0, true},
    {15, "brazas", 1.8288, 1, true},
    {20, "m/s", 1, 1, true},
    {21, "Km/h", 1000.0 / 3600.0, 1, true},
    {22, "MPH", 1609.370878864 / 3600.0, 1, true},
    {23, "kt", 1853.32 / 3600.0, 1, true},
    {24, "ft/min", 0.00508, 0, true},
    {25, "m/min", 1.0 / 60.0, 0, true},
    {26, "m/h", 1.0 / 3600.0, 0, true},
    {30, "\xBA" "C", 0, 1, true},
    {31, "\xBA" "F", 0, 1, true},
    {32, "K", 0, 1, true},
    {40, "\xBA", 0.017453292519943295, 0, true},
    {41, "rad", 1, 1, true},
    {50, "m/s\xB2", 1, 2, true},
    {51, "g", 9.8, 3, true},
    {52, "Km/h/s", 1000.0 / 3600.0, 2, true},
    {53, "cent_m/s\xB2", 0.01, 1, false},
    {60, "W", 1, 1, false},
    {70, "", 1, 2, false},
    {71, "%", 0.01, 2, true},
    {80, "m/pixel", 1, 0, true},
    {81, "", 0, 0, false},                 // factor from the screen resolution
    {82, "pixel/m", 1, 1, true},
    {90, "", 1, 1, false},
    {91, "", 1, 1, false},
    {100, "s", 1, 1, false},
    {101, "min", 60, 1, false},
    {102, "h", 3600, 1, false},
    {110, "m\xB2", 1, 1, true},
    {111, "hect", 10000, 3, true},
    {112, "Km\xB2", 1000000, 3, true},
    {120, "", 1, 0, false},
    {121, "", 1, 1, false},
    {122, "", 1, 1, false},
    {130, "J", 1, 1, true},
    {131, "KJ", 1000, 1, true},
    {132, "cal", 4.186, 1, true},
    {133, "Kcal", 4186, 1, true},
    {134, "MJ", 1000000, 1, true},
    {135, "KWh", 3600000, 1, true},
    {136, "Kg", 1, 1, true},
};

// Unit 81 has an empty name in the table, which would show as a blank list item. Rellena_Combo
// shows this text instead, and Busca_Unidad turns it back into 81.
const char kNombreEscalaLargo[] = "1:XXX.XXX";

// Null means an unknown number. The callers decide what follows: the name and factor lookups
// raise, while the decimals and the default unit fall back.
const TUnidad* Busca(int unit) {
  for (const TUnidad& u : kUnidades)
    if (u.numero == unit) return &u;
  return nullptr;
}

// These units carry factor 0 in the table and are still valid choices, so a check on the factor
// must exempt them.
bool Temperatura(int unit) { return unit >= 30 && unit <= 32; }

// A kind of magnitude: default unit, family base of its setting (-1 = no
// setting), the unit of each standard, and its combo column.
struct TMagnitud {
  // The -1 of kind 16 is never handed out, because Unidad_Por_Defecto raises for that kind first.
  int por_defecto;
  // Setting value = unit - base. With base 10, a distance setting of 3 means unit 13 (nm).
  int base;
  int si;
  int igc;
  const int* combo;  // 0-terminated
};

// The order here is the order of the list items, and 0 can end a list because unit 0 is never
// offered. A setting may still name a family unit left out here, such as 15 for distance;
// Rellena_Combo then finds no item to select.
const int kComboDist[] = {11, 12, 13, 10, 14, 0};
const int kComboAlt[] = {10, 14, 15, 0};
const int kComboVel[] = {21, 22, 23, 0};
const int kComboVario[] = {20, 24, 25, 26, 0};
const int kComboTemp[] = {30, 31, 32, 0};
const int kComboAng[] = {40, 41, 0};
const int kComboAcel[] = {50, 51, 52, 0};
const int kComboEscala[] = {80, 81, 82, 0};
const int kComboArea[] = {110, 111, 112, 0};
const int kComboEnergia[] = {130, 131, 132, 133, 134, 135, 0};
const int kComboMasa[] = {136, 0};
const int kComboNada[] = {0};

// Indexed by kind, so the row order is fixed. Each row with a base of 0 or more needs its case in
// Variable_Magnitud, and the other way round; without the case the setting would always read as
// -1.
const TMagnitud kMagnitudes[25] = {
    {0, -1, 0, 0, kComboNada},            // 0 none
    {11, 10, 10, 11, kComboDist},         // 1 distance
    {10, 10, 10, 10, kComboAlt},          // 2 altitude
    {21, 20, 20, 21, kComboVel},          // 3 speed
    {20, 20, 20, 20, kComboVario},        // 4 vertical speed
    {30, 30, 32, 32, kComboTemp},         // 5 temperature
    {40, -1, 41, 40, kComboAng},          // 6 angle
    {50, 50, 50, 53, kComboAcel},         // 7 acceleration
    {10, 10, 10, 11, kComboDist},         // 8 short distance
    {60, -1, 60, 60, kComboNada},         // 9 power
    {100, -1, 0, 0, kComboNada},          // 10 time in seconds
    {70, -1, 0, 0, kComboNada},           // 11 plain number
    {71, -1, 70, 70, kComboNada},         // 12 proportion
    {80, 80, 0, 0, kComboEscala},         // 13 map scale
    {90, -1, 0, 0, kComboNada},           // 14 plain number
    {102, -1, 100, 100, kComboNada},      // 15 duration
    {-1, -1, 0, 0, kComboNada},           // 16 none: raises
    {110, 110, 110, 110, kComboArea},     // 17 area
    {0, -1, 0, 0, kComboNada},            // 18
    {0, -1, 0, 0, kComboNada},            // 19
    {120, -1, 0, 0, kComboNada},          // 20
    {121, -1, 0, 0, kComboNada},          // 21
    {122, -1, 0, 0, kComboNada},          // 22
    {130, 130, 0, 0, kComboEnergia},      // 23 energy
    {136, -1, 136, 136, kComboMasa},      // 24 mass
};

// Guards the indexing of kMagnitudes. Kind 16 passes because it has a row, so Unidad_Por_Defecto
// must refuse it separately.
bool Magnitud_Valida(int kind) { return kind >= 0 && kind <= 24; }

// Holds pointers, not values: a changed setting takes effect at the next call. Until Set_Variables
// runs all members are null and each kind uses its default unit.
TVariablesUnidades variables_instaladas;

// The setting of a kind; null when the kind has none or it is not installed.
TintConfig* Variable_Magnitud(int kind) {
  const TVariablesUnidades& v = variables_instaladas;
  switch (kind) {
    case 1: return v.distancia;
    case 2: return v.alturas;
    case 3: return v.velocidad;
    case 4: return v.vario;
    case 5: return v.temperatura;
    case 7: return v.aceleracion;
    case 8: return v.anillo;
    case 13: return v.escala_mapa;
    case 17: return v.area;
    case 23: return v.energia;
    default: return nullptr;
  }
}

// A missing variable reads as -1, the same value as a setting left at its default, so callers need
// no separate test.
int Valor_Setting(int kind) {
  const TintConfig* var = Variable_Magnitud(kind);
  return var ? var->GetValor() : -1;
}

double Resolucion_Pantalla_mmPIX() {
  const TfloatConfig* r = variables_instaladas.resolucion_pant_mmpix;
  return r ? static_cast<double>(*r) : 0.48;
}

}  // namespace

// The struct is copied, so the caller's own struct may go away after the call, but not the
// variables it points to.
void TUnidades::Set_Variables(const TVariablesUnidades* variables) {
  variables_instaladas = variables ? *variables : TVariablesUnidades();
}

TEnumUnidades TUnidades::Unidad_Por_Defecto(TEnumTipoMagnitudes kind) const {
  // Both tests come before the table access below: the first keeps the index in range, the second
  // stops the -1 of kind 16 from leaving as a unit.
  if (!Magnitud_Valida(kind) || kind == 16) throw_str("Error");
  const TMagnitud& m = kMagnitudes[kind];
  if (m.base < 0) return m.por_defecto;
  const int s = Valor_Setting(kind);
  if (s == -1) return m.por_defecto;
  // A stored offset outside the family, or naming a unit that has no name
  // or factor, would fail every later conversion: take the default instead.
  if (s < 0 || s > 9) return m.por_defecto;
  // An offset of 0 to 9 can still hit a gap in the table, for example 30 + 5 = 35, and Busca then
  // returns null. Unit 81 is let through with factor 0 because its factor is worked out from the
  // screen resolution.
  const TUnidad* u = Busca(m.base + s);
  if (!u || !u->nombre || (u->factor == 0 && !Temperatura(u->numero) && u->numero != 81)) return m.por_defecto;
  return m.base + s;
}

const char* TUnidades::Nombre_Unidad(TEnumUnidades unit, bool largo) const {
  // Answered before the table lookup, whose entry for 81 holds only the empty short name.
  if (unit == 81) return largo ? kNombreEscalaLargo : "";
  const TUnidad* u = Busca(unit);
  if (!u || !u->nombre) throw_str("Error");
  return u->nombre;
}

const char* TUnidades::Nombre_Unidad_Mag(TEnumTipoMagnitudes kind) const {
  return Nombre_Unidad(Unidad_Por_Defecto(kind), false);
}

double TUnidades::Factor_Conversion_Unidad(TEnumUnidades unit) const {
  // Millimetres per pixel to metres per pixel: the fallback 0.48 gives 0.00048.
  if (unit == 81) return Resolucion_Pantalla_mmPIX() * 0.001;
  const TUnidad* u = Busca(unit);
  // Factor 0 raises rather than giving a zero product or a division by zero. Temperature units end
  // here too, so they must not reach this method.
  if (!u || u->factor == 0) throw_str("Error");
  return u->factor;
}

// Exact, case-sensitive match. 0 stands for both an empty and an unknown name. Entries with
// reconocido false are skipped, so "min" or "W" is not found even though the table holds it.
TEnumUnidades TUnidades::Busca_Unidad(const char* name) const {
  if (!name || !*name) return 0;
  if (std::strcmp(name, kNombreEscalaLargo) == 0) return 81;
  for (const TUnidad& u : kUnidades)
    if (u.reconocido && std::strcmp(u.nombre, name) == 0) return u.numero;
  return 0;
}

double TUnidades::Convierte(double v, TEnumTipoMagnitudes kind, TEnumUnidades from, TEnumUnidades to) const {
  // Returns the value bit for bit, with no rounding from a multiply and divide, and needs no
  // factor for the unit.
  if (from == to) return v;
  // The kind matters only for telling temperatures apart; the two factors do the rest. 36 Km/h to
  // m/s: 36 * (1000 / 3600) / 1 = 10.
  if (kind != MAG_TEMPERATURA) return v * Factor_Conversion_Unidad(from) / Factor_Conversion_Unidad(to);
  // Goes through Celsius, so each scale needs one formula in and one out. 68 F gives (68 - 32) *
  // 5/9 = 20 C, then 293.15 K.
  double c = v;  // degrees Celsius
  if (from == 32)
    c = v - 273.15;
  else if (from == 31)
    c = (v - 32) * 0.5555555555555556;
  if (to == 32) return c + 273.15;
  if (to == 31) return c * 1.8 + 32;
  return c;
}

// Unidad_Por_Defecto yields only 30, 31 or 32 here, so the last line is the Fahrenheit case. 300 K
// gives 26.85 C, then 80.33 F.
double TUnidades::Convierte_a_Usuario_Temp(double kelvin) const {
  const int s = Unidad_Por_Defecto(MAG_TEMPERATURA) - 30;
  if (s == 2) return kelvin;
  if (s == 0) return kelvin - 273.15;
  return (kelvin - 273.15) * 1.8 + 32;
}

// Inverse of Convierte_a_Usuario_Temp: with Fahrenheit chosen, 212 gives 100 + 273.15 = 373.15 K.
double TUnidades::Convierte_a_K_Temp(double t) const {
  const int s = Unidad_Por_Defecto(MAG_TEMPERATURA) - 30;
  if (s == 2) return t;
  if (s == 1) return (t - 32) * 0.5555555555555556 + 273.15;
  return t + 273.15;
}

double TUnidades::Convierte_a_Usuario(double v, TEnumTipoMagnitudes kind) const {
  if (kind == MAG_TEMPERATURA) return Convierte_a_Usuario_Temp(v);
  // Brings the angle into one turn before scaling, so -pi/2 is shown as 270 degrees and not -90.
  // Only the local copy of v changes.
  if (kind == MAG_ANGULO) Normaliza_Angulo_Radianes_0_2PI(v);
  return v / Factor_Conversion_Unidad(Unidad_Por_Defecto(kind));
}

double TUnidades::Convierte_a_Metrico(double v, TEnumTipoMagnitudes kind, TEnumUnidades unit) const {
  if (kind == MAG_TEMPERATURA) return Convierte_a_K_Temp(v);
  // -1 is the marker for the user's unit, because 0 is a unit number of its own. A duration of 1.5
  // with the default unit 102 gives 1.5 * 3600 = 5400 s.
  if (unit == -1) unit = Unidad_Por_Defecto(kind);
  return v * Factor_Conversion_Unidad(unit);
}

// An invalid kind gives 0 here and in Unidad_Standard_IGC, where Unidad_Por_Defecto would raise.
TEnumUnidades TUnidades::Unidad_Internacional(TEnumTipoMagnitudes kind) const {
  return Magnitud_Valida(kind) ? kMagnitudes[kind].si : 0;
}

TEnumUnidades TUnidades::Unidad_Standard_IGC(TEnumTipoMagnitudes kind) const {
  return Magnitud_Valida(kind) ? kMagnitudes[kind].igc : 0;
}

int TUnidades::Decimales_Display_Unidad(TEnumUnidades unit) const {
  const TUnidad* u = Busca(unit);
  return u ? u->decimales : 0;
}

int TUnidades::Cifras_Display_Unidad(TEnumUnidades unit) const { return unit == 40 ? 3 : 0; }

int TUnidades::Decimales_Display(TEnumTipoMagnitudes kind) const {
  return Decimales_Display_Unidad(Unidad_Por_Defecto(kind));
}

int TUnidades::Cifras_Display(TEnumTipoMagnitudes kind) const { return Cifras_Display_Unidad(Unidad_Por_Defecto(kind)); }

double TUnidades::Lee_String_Unit(TEnumTipoMagnitudes kind, const DString& text) const {
  // The number ends at the first character other than a digit, '.' or '-'. A comma therefore ends
  // it: "1,5 Km" reads as 1, and the rest ",5Km" matches no unit. Text with no leading number
  // gives 0.
  const char* s = text.c_str();
  size_t n = 0;
  while (s[n] && ((s[n] >= '0' && s[n] <= '9') || s[n] == '.' || s[n] == '-')) ++n;
  const std::string numero(s, n);
  double value = numero.empty() ? 0.0 : kt_platform::Strtod_C(numero.c_str(), nullptr);
  DString resto(s + n);
  // Blanks must go before the lookup, which compares whole names: " ft" becomes "ft" and is found
  // as unit 14.
  resto.Elimina_Caracteres_Todos(" \t");
  const TEnumUnidades unit = Busca_Unidad(resto.c_str());
  if (unit != 0) value = Convierte(value, kind, unit, Unidad_Por_Defecto(kind));
  return value;
}

void TUnidades::Rellena_Combo(TControlLista& combo, TEnumTipoMagnitudes kind, TEnumUnidades unit) const {
  combo.Vacia();
  if (kind < 1 || kind > 24) return;
  // Long names are used so that each item can be recognised again by Lee_Combo, which has only the
  // item's text to go by.
  for (const int* u = kMagnitudes[kind].combo; *u; ++u) {
    DUString w(Nombre_Unidad(*u, true));
    combo.Anade(w);
  }
  if (unit == -1) unit = Unidad_Por_Defecto(kind);
  DUString buscado(Nombre_Unidad(unit, true));
  // The control is read back by text instead of counting on the position of the items. The loop
  // ends when Texto reports no item at that index.
  for (int i = 0;; ++i) {
    wchar_t buf[20];
    if (!combo.Texto(i, buf, 20)) break;
    if (std::wcscmp(buf, buscado) == 0) combo.Selecciona(i);
  }
}

TEnumUnidades TUnidades::Lee_Combo(const TControlLista& combo, TEnumTipoMagnitudes kind, bool guarda) const {
  // Stays 0 when nothing is selected or the text is not a known name.
  TEnumUnidades unit = 0;
  wchar_t buf[100];
  const int item = combo.Seleccionado();
  if (item >= 0 && combo.Texto(item, buf, 100)) {
    DString name;
    name += buf;
    unit = Busca_Unidad(name.c_str());
  }
  if (guarda && Magnitud_Valida(kind) && kMagnitudes[kind].base >= 0) {
    // Stores the offset, not the unit number. An unknown unit stores 0 - base, for example -10 for
    // distance, which Unidad_Por_Defecto reads as the default unit.
    if (TintConfig* var = Variable_Magnitud(kind)) *var = unit - kMagnitudes[kind].base;
  }
  return unit;
}

namespace {

// Rounds v to a 1-1.5-2-3-5-7.5-10 step of its decade; `digitos` becomes 0,
// or 2 for the steps 1.5 and 7.5.
void Redondea_Paso(double& v, int& digitos) {
  // Zero and negative values have no usable logarithm, so they leave with v and digitos untouched.
  if (v < 0.00000000001) return;
  const double p = std::pow(10.0, std::trunc(std::log10(v)));
  const double r = v / p;
  // The limits below are the midpoints between neighbouring steps, and 10 remains when none
  // applies. 430 has decade 100 and ratio 4.3, which is under 6.25, so it becomes 500; 900 becomes
  // 1000.
  double paso = 10;
  if (r < 1.25)
    paso = 1;
  else if (r < 1.75)
    paso = 1.5;
  else if (r < 2.5)
    paso = 2;
  else if (r < 4)
    paso = 3;
  else if (r < 6.25)
    paso = 5;
  else if (r < 8.75)
    paso = 7.5;
  v = paso * p;
  digitos = (paso == 1.5 || paso == 7.5) ? 2 : 0;
}

}  // namespace

void TUnidades::Convierte_a_Longitud_Oportuna(double& v, TEnumUnidades& unit, DString& texto, bool permite_corta,
                                              int modo, bool con_nombre) const {
  const TEnumUnidades larga = Unidad_Por_Defecto(MAG_DISTANCIA);
  const double b = v / Factor_Conversion_Unidad(larga);
  // Up to 2.1 long units the short unit reads better. With Km and m, 1500 m is 1.5 Km and becomes
  // 1500 m, while 5000 m becomes 5 Km.
  if (b <= 2.1 && permite_corta) {
    unit = Unidad_Por_Defecto(MAG_DISTANCIA_CORTA);
    v = v / Factor_Conversion_Unidad(unit);
  } else {
    v = b;
    unit = larga;
  }
  // Kept for an unrounded value, and also when Redondea_Paso returns early.
  int digitos = 4;
  if (modo == 1) Redondea_Paso(v, digitos);
  texto.Print_Float_Cifras(v, digitos);
  if (con_nombre) texto << " " << Nombre_Unidad(unit, false);
}

TUnidades& Unidades() {
  // Created on the first call and shared by all callers.
  static TUnidades unidades;
  return unidades;
}
