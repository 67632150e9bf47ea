// Date-time and time-span settings. Stored texts: "23-NOV-1971 08:04:09"
// (TTemps::A_str_dd_mmm_aaaa__hora) and "[-]hh:mm:ss" (TDifTemps::A_str_Hora).
// Assigning always stores, even the same value.
#pragma once

#include "base/Configuracion.hpp"
#include "base/DifTemps.hpp"
#include "base/Temps.hpp"
#include "platform/Export.hpp"

class KT_API TTempsConfig : public TstringConfig {
public:
  TTempsConfig(bool stored, const char* section, const char* key, TConfiguracion& owner, const TTemps& def);

  operator TTemps() const { return temps; }
  // Copies the six date-time fields and stores them.
  TTempsConfig& operator=(const TTemps& value);

private:
  void Guarda_Temps();
  TTemps temps;
};

class KT_API TDifTempsConfig : public TstringConfig {
public:
  TDifTempsConfig(bool stored, const char* section, const char* key, TConfiguracion& owner, const TDifTemps& def);
  TDifTempsConfig(const TDifTemps& value);  // not stored; its text stays "@"

  operator TDifTemps() const { return dif; }
  // Copies and stores.
  TDifTempsConfig& operator=(const TDifTemps& value);

private:
  void Guarda_Dif();
  TDifTemps dif;
};
