// The typed settings variables: int, double, bool and text.
#include <cstdlib>

#include "base/Configuracion.hpp"

// --- TintConfig -------------------------------------------------------------

TintConfig::TintConfig(bool stored, const char* section, const char* key, TConfiguracion& owner, int def)
    : TvarConfig(stored, section, key, owner) {
  DString texto;
  if (GetPrivateProfileString(texto))
    valor = texto.IsEmpty() ? 0 : texto.atoi();
  else
    Asigna(def, true);
}

TintConfig::TintConfig(int value) : valor(value) {}

void TintConfig::Asigna(int value, bool forzar) {
  if (!forzar && value == valor) return;
  valor = value;
  if (!propietario) return;
  DString texto;
  texto << valor;
  WritePrivateProfileString(texto.c_str());
}

TintConfig& TintConfig::operator=(int value) {
  Asigna(value, false);
  return *this;
}

int TintConfig::operator++() {
  Asigna(valor + 1, false);
  return valor;
}

int TintConfig::operator--() {
  Asigna(valor - 1, false);
  return valor;
}

DString TintConfig::Str_Inf() const {
  DString s(clave);
  s << " = " << valor;
  return s;
}

void TintConfig::SetValorStr(const char* text) { *this = DString(text).atoi(); }

void TintConfig::GetValorStr(DString& out) {
  out = "";
  out << valor;
}

// --- TfloatConfig -----------------------------------------------------------

TfloatConfig::TfloatConfig(bool stored, const char* section, const char* key, TConfiguracion& owner, double def)
    : TvarConfig(stored, section, key, owner) {
  DString texto;
  if (GetPrivateProfileString(texto))
    valor = texto.atof(false);
  else
    Asigna(def, true);
}

TfloatConfig::TfloatConfig(double value) : valor(value) {}

void TfloatConfig::Asigna(double value, bool forzar) {
  if (!forzar && !(value != valor)) return;
  valor = value;
  if (!propietario) return;
  DString texto;
  texto.Dsprintf("%lf", valor);
  WritePrivateProfileString(texto.c_str());
}

TfloatConfig& TfloatConfig::operator=(double value) {
  Asigna(value, false);
  return *this;
}

DString TfloatConfig::Str_Inf() const {
  DString s(clave);
  s << " = " << valor;
  return s;
}

void TfloatConfig::SetValorStr(const char* text) { *this = DString(text).atof(false); }

void TfloatConfig::GetValorStr(DString& out) {
  DString texto;
  texto.SetPrecision_Floats(8);
  texto << valor;
  out = texto;
}

// --- TboolConfig ------------------------------------------------------------

TboolConfig::TboolConfig(bool stored, const char* section, const char* key, TConfiguracion& owner, bool def)
    : TvarConfig(stored, section, key, owner) {
  DString texto;
  if (GetPrivateProfileString(texto))
    valor = !texto.IsEmpty() && texto.atoi() != 0;
  else
    Asigna(def, true);
}

TboolConfig::TboolConfig(bool value) : valor(value) {}

void TboolConfig::Asigna(bool value, bool forzar) {
  if (!forzar && value == valor) return;
  valor = value;
  if (propietario) WritePrivateProfileString(valor ? "1" : "0");
}

TboolConfig& TboolConfig::operator=(bool value) {
  Asigna(value, false);
  return *this;
}

void TboolConfig::SetValorStr(const char* text) { *this = DString(text).atoi() != 0; }

void TboolConfig::GetValorStr(DString& out) {
  out = "";
  out << static_cast<int>(valor);
}

// --- TstringConfig ----------------------------------------------------------

TstringConfig::TstringConfig(bool stored, const char* section, const char* key, TConfiguracion& owner,
                             const char* def)
    : TvarConfig(stored, section, key, owner) {
  DString texto;
  if (GetPrivateProfileString(texto)) {
    valor = Decodifica(texto.c_str());
  } else {
    valor = def;
    Grava();
  }
}

TstringConfig::TstringConfig(const char* value) : valor(value) {}

TstringConfig& TstringConfig::operator=(const char* text) {
  if (valor == text) return *this;  // null and "" are the same text
  valor = DString(text);            // text may point into valor
  Grava();
  return *this;
}

void TstringConfig::Grava() {
  if (seccion.IsEmpty() || !propietario) return;
  WritePrivateProfileString(Codifica(valor.c_str()).c_str());
}

void TstringConfig::SetValorStr(const char* text) { *this = text; }

void TstringConfig::GetValorStr(DString& out) { out = valor; }
