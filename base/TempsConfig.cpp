/*
 * Keeps a date-time or a span twice: as a value and as the text held by the base class.
 * Construction parses that text or falls back to the default. Assignment changes the value first,
 * then formats it, replaces the text under lock_valor and calls Grava.
 */
#include "base/TempsConfig.hpp"

// --- TTempsConfig -----------------------------------------------------------

TTempsConfig::TTempsConfig(bool stored, const char* section, const char* key, TConfiguracion& owner,
                           const TTemps& def)
    : TstringConfig(stored, section, key, owner, "@") {
  // "@" is the default text given to the base and begins no written date, so it marks a missing
  // value; def is then written out at once.
  if (valor.c_str()[0] == '@') {
    temps = def;
    Guarda_Temps();
  } else {
    temps.Lee_Fecha_mmm_Hora(valor.c_str());
  }
}

TTempsConfig& TTempsConfig::operator=(const TTemps& value) {
  temps.dia = value.dia;
  temps.mes = value.mes;
  temps.anyo = value.anyo;
  temps.hora = value.hora;
  temps.minuto = value.minuto;
  temps.segundos = value.segundos;
  Guarda_Temps();
  return *this;
}

void TTempsConfig::Guarda_Temps() {
  DString texto;
  // Only whole seconds reach the text: 4.7 s is written 04, while temps keeps the fraction.
  temps.A_str_dd_mmm_aaaa__hora(texto);
  {
    std::lock_guard<std::mutex> guard(lock_valor);
    valor = texto;
  }
  Grava();
}

// --- TDifTempsConfig --------------------------------------------------------

TDifTempsConfig::TDifTempsConfig(bool stored, const char* section, const char* key, TConfiguracion& owner,
                                 const TDifTemps& def)
    : TstringConfig(stored, section, key, owner, "@") {
  if (valor.c_str()[0] == '@') {
    dif = def;
    Guarda_Dif();
  } else {
    dif.Lee_Hora(valor.c_str());
  }
}

TDifTempsConfig::TDifTempsConfig(const TDifTemps& value) : TstringConfig("@"), dif(value) {}

TDifTempsConfig& TDifTempsConfig::operator=(const TDifTemps& value) {
  dif = value;
  Guarda_Dif();
  return *this;
}

void TDifTempsConfig::Guarda_Dif() {
  DString texto;
  // A span of -90.5 s becomes "-00:01:30"; dif itself stays unrounded.
  dif.A_str_Hora(texto, true, true, true);
  {
    std::lock_guard<std::mutex> guard(lock_valor);
    valor = texto;
  }
  Grava();
}
