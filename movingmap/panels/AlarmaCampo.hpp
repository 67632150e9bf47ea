// The alarm of one data field: a maximum and a minimum limit (metric unit
// of the field's kind), each enabled on its own, and an optional sound.
//
// Stored as one text setting per field in section "Alarms", value name the
// field number, text
//   "1," max-enabled "," maximum "," min-enabled "," minimum ","
//   sound-enabled "," sound-file-name
// with the flags as 0 or 1 and the limits with eight decimals ("C" locale).
// The first word is always 1 and ignored on reading.
#pragma once

#include "base/DString.hpp"
#include "data/elements/EnumCampo.hpp"
#include "platform/Export.hpp"

class KT_API Alarma_Campo {
public:
  // All off: limits 0.0, nothing enabled, no sound.
  explicit Alarma_Campo(const char* seccion = "Alarms");

  // Reads the stored text of the field (a missing one is stored empty). An
  // empty text leaves the alarm as it is; fewer than 5 words take nothing;
  // a missing number reads as 0; the sound only with 7 words or more.
  void Lee(TEnumCampo campo_);
  // Stores the text of the remembered field.
  void Guarda();
  // True when the maximum is enabled and `valor` exceeds it, or else when
  // the minimum is enabled and `valor` is below it (both strict). [metric]
  bool Fuera_Limites(double valor) const;
  // The stored text of the alarm as it stands.
  DString Texto() const;

  double maximo = 0.0;  // [metric unit of the field's kind]
  double minimo = 0.0;
  bool maximo_activo = false;
  bool minimo_activo = false;
  TEnumCampo campo = 0;
  bool sonido_activo = false;
  DString fichero_sonido;
  DString seccion;
};
