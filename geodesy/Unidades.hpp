// Measurement units: the one place that knows the user's units.
//
// Every quantity inside the system is held in internal units (metres, m/s,
// kelvin, radians, seconds, square metres, joules, kilograms) and is turned
// into the user's unit only to be shown or read. Units are numbered in
// families of ten, one family per kind of magnitude; the factor of a unit is
// the number of internal units in one of it (v in the unit = v * factor
// internal units). Temperatures are converted apart.
//
// The user's unit of a kind is the int setting of section "Units" (default
// -1 = the kind's default unit) holding the unit's offset within the family.
// A setting that names no unit of the family falls back to the kind's
// default unit instead of failing.
//
// No state of its own and no lock: the settings it reads are plain values.
#pragma once

#include "base/DString.hpp"
#include "platform/Export.hpp"

class TintConfig;
class TfloatConfig;
class TControlLista;

typedef int TEnumUnidades;         // a unit (table in Unidades.cpp)
typedef int TEnumTipoMagnitudes;   // a kind of magnitude, 0 to 24

// Kinds of magnitude.
enum {
  MAG_NINGUNA = 0,
  MAG_DISTANCIA = 1,
  MAG_ALTURA = 2,
  MAG_VELOCIDAD = 3,
  MAG_VARIO = 4,
  MAG_TEMPERATURA = 5,
  MAG_ANGULO = 6,
  MAG_ACELERACION = 7,
  MAG_DISTANCIA_CORTA = 8,
  MAG_POTENCIA = 9,
  MAG_SEGUNDOS = 10,
  MAG_NUMERO = 11,
  MAG_PROPORCION = 12,
  MAG_ESCALA_MAPA = 13,
  MAG_NUMERO2 = 14,
  MAG_DURACION = 15,
  MAG_AREA = 17,
  MAG_ENERGIA = 23,
  MAG_MASA = 24
};

// The settings TUnidades reads. The engine installs its settings object's
// variables at start-up; a null member reads as the setting's default
// (-1, and 0.48 mm/pixel for the screen resolution).
struct TVariablesUnidades {
  TintConfig* distancia = nullptr;     // "Units" "Unidad_Distancia"
  TintConfig* alturas = nullptr;       // "Unidad_Alturas"
  TintConfig* velocidad = nullptr;     // "Unidad_Velocidad"
  TintConfig* vario = nullptr;         // "Unidad_Vario"
  TintConfig* temperatura = nullptr;   // "Unidad_Temperatura"
  TintConfig* aceleracion = nullptr;   // "Unidad_Aceleracion"
  TintConfig* anillo = nullptr;        // "Unidad_Anillo"
  TintConfig* escala_mapa = nullptr;   // "Unidad_Escala_Mapa"
  TintConfig* area = nullptr;          // "Unidad_Area"
  TintConfig* energia = nullptr;       // "Unidad_Energia"
  TfloatConfig* resolucion_pant_mmpix = nullptr;  // "Mapa" "Resolucion_Pant_mmPIX"
};

class KT_API TUnidades {
public:
  // Installs the settings variables (copied; the variables themselves must
  // outlive their use). Null restores the defaults. Called once at start-up,
  // before any worker thread runs.
  static void Set_Variables(const TVariablesUnidades* variables);

  // The user's unit of a kind. Raises "Error" for kind 16 and kinds outside
  // 0..24.
  TEnumUnidades Unidad_Por_Defecto(TEnumTipoMagnitudes kind) const;
  // Name of a unit (8-bit, the degree sign is 0xBA); the long form differs
  // only for unit 81. Raises "Error" for a unit without a name.
  const char* Nombre_Unidad(TEnumUnidades unit, bool largo = false) const;
  // Short name of the kind's user unit.
  const char* Nombre_Unidad_Mag(TEnumTipoMagnitudes kind) const;

  double Convierte(double v, TEnumTipoMagnitudes kind, TEnumUnidades from, TEnumUnidades to) const;
  // Internal -> the user's unit of the kind.
  double Convierte_a_Usuario(double v, TEnumTipoMagnitudes kind) const;
  // unit (-1: the user's unit) -> internal. Temperatures always use the
  // user's temperature unit.
  double Convierte_a_Metrico(double v, TEnumTipoMagnitudes kind, TEnumUnidades unit = -1) const;
  double KmH_a_ms(double v) const { return Convierte(v, MAG_DISTANCIA, 21, 20); }

  TEnumUnidades Unidad_Internacional(TEnumTipoMagnitudes kind) const;
  TEnumUnidades Unidad_Standard_IGC(TEnumTipoMagnitudes kind) const;

  int Decimales_Display(TEnumTipoMagnitudes kind) const;
  int Cifras_Display(TEnumTipoMagnitudes kind) const;

  // "1000 ft" in kind 2 with altitudes in metres -> 304.8: a leading number
  // (digits, '.', '-') and an optional unit name; the result is in the
  // kind's user unit (not internal). An unknown name leaves the number as
  // it is.
  double Lee_String_Unit(TEnumTipoMagnitudes kind, const DString& text) const;

  // Fills a list control with the kind's units and selects the item named
  // like unit (-1: the kind's user unit).
  void Rellena_Combo(TControlLista& combo, TEnumTipoMagnitudes kind, TEnumUnidades unit) const;
  // The unit of the selected item (0 when unknown); with guarda, the kind's
  // setting takes it (written through to the settings store).
  TEnumUnidades Lee_Combo(const TControlLista& combo, TEnumTipoMagnitudes kind, bool guarda) const;

  // v [m] in the better of the distance and the short-distance user units:
  // v and unit take the value and unit chosen; texto its text with `modo` 1
  // rounding to a 1-1.5-2-3-5-7.5 step, and the unit's name with con_nombre.
  void Convierte_a_Longitud_Oportuna(double& v, TEnumUnidades& unit, DString& texto, bool permite_corta,
                                     int modo, bool con_nombre) const;

private:
  double Factor_Conversion_Unidad(TEnumUnidades unit) const;
  TEnumUnidades Busca_Unidad(const char* name) const;
  double Convierte_a_Usuario_Temp(double kelvin) const;
  double Convierte_a_K_Temp(double t) const;
  int Decimales_Display_Unidad(TEnumUnidades unit) const;
  int Cifras_Display_Unidad(TEnumUnidades unit) const;
};

// The engine's units object (stateless; any thread).
KT_API TUnidades& Unidades();
