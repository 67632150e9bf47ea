// The typed settings variables: int, double, bool and text.
#include <cstdlib>

#include "base/Configuracion.hpp"

// --- TintConfig -------------------------------------------------------------

TintConfig::TintConfig(bool stored, const char* section, const char* key, TConfiguracion& owner, int def)
    : TvarConfig(stored, section, key, owner) {
  DString texto;
  // A value that is present but empty reads as 0, not as the default. The default is forced
  // through Asigna because a def of 0 equals the initial valor and would otherwise not be written.
  if (GetPrivateProfileString(texto))
    valor = texto.IsEmpty() ? 0 : texto.atoi();
  else
    Asigna(def, true);
}

// Leaves propietario null, so assignments change the value in memory and Asigna stops before the
// store.
TintConfig::TintConfig(int value) : valor(value) {}

void TintConfig::Asigna(int value, bool forzar) {
  if (!forzar && value == valor) return;
  valor = value;
  if (!propietario) return;
  DString texto;
  texto << value;
  WritePrivateProfileString(texto.c_str());
}

TintConfig& TintConfig::operator=(int value) {
  Asigna(value, false);
  return *this;
}

int TintConfig::operator++() {
  // Load and store are two separate steps, so this relies on assignments coming from one thread;
  // the atomic only covers readers elsewhere.
  Asigna(valor.load() + 1, false);
  return valor.load();
}

int TintConfig::operator--() {
  Asigna(valor.load() - 1, false);
  return valor.load();
}

DString TintConfig::Str_Inf() const {
  DString s(clave);
  s << " = " << valor.load();
  return s;
}

// Goes through the assignment operator, so a changed value is also written to the store.
void TintConfig::SetValorStr(const char* text) { *this = DString(text).atoi(); }

void TintConfig::GetValorStr(DString& out) {
  // Emptied first because << appends.
  out = "";
  out << valor.load();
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
  // A NaN differs from everything, itself included, so assigning one always writes.
  if (!forzar && !(value != valor.load())) return;
  valor = value;
  if (!propietario) return;
  DString texto;
  // By printf's rules %lf gives six decimals: 0.12345678 is stored as "0.123457", while valor
  // keeps the full number until the setting is built again.
  texto.Dsprintf("%lf", value);
  WritePrivateProfileString(texto.c_str());
}

TfloatConfig& TfloatConfig::operator=(double value) {
  Asigna(value, false);
  return *this;
}

DString TfloatConfig::Str_Inf() const {
  DString s(clave);
  s << " = " << valor.load();
  return s;
}

void TfloatConfig::SetValorStr(const char* text) { *this = DString(text).atof(false); }

void TfloatConfig::GetValorStr(DString& out) {
  DString texto;
  // Set before the number is appended, and on a local text, so that the eight decimals do not
  // depend on how the caller's text was set up.
  texto.SetPrecision_Floats(8);
  texto << valor.load();
  out = texto;
}

// --- TboolConfig ------------------------------------------------------------

TboolConfig::TboolConfig(bool stored, const char* section, const char* key, TConfiguracion& owner, bool def)
    : TvarConfig(stored, section, key, owner) {
  DString texto;
  // Any non-zero number counts as true; an empty value is false and does not fall back to the
  // default.
  if (GetPrivateProfileString(texto))
    valor = !texto.IsEmpty() && texto.atoi() != 0;
  else
    Asigna(def, true);
}

TboolConfig::TboolConfig(bool value) : valor(value) {}

void TboolConfig::Asigna(bool value, bool forzar) {
  if (!forzar && value == valor) return;
  valor = value;
  if (propietario) WritePrivateProfileString(value ? "1" : "0");
}

TboolConfig& TboolConfig::operator=(bool value) {
  Asigna(value, false);
  return *this;
}

void TboolConfig::SetValorStr(const char* text) { *this = DString(text).atoi() != 0; }

void TboolConfig::GetValorStr(DString& out) {
  out = "";
  // The cast makes the text "1" or "0", the same as Asigna stores.
  out << static_cast<int>(valor.load());
}

// --- TstringConfig ----------------------------------------------------------

TstringConfig::TstringConfig(bool stored, const char* section, const char* key, TConfiguracion& owner,
                             const char* def)
    : TvarConfig(stored, section, key, owner) {
  DString texto;
  if (GetPrivateProfileString(texto)) {
    valor = Decodifica(texto.c_str());
  } else {
    // Set directly rather than by operator=, which would return early for an empty def, equal to
    // the initial valor, and leave the store without the value.
    valor = def;
    Grava();
  }
}

TstringConfig::TstringConfig(const char* value) : valor(value) {}

// Written by hand because a mutex cannot be copied: the new object gets its own lock, and the text
// is taken under the other's.
TstringConfig::TstringConfig(const TstringConfig& other) : TvarConfig(other), valor(other.Copia()) {}

TstringConfig& TstringConfig::operator=(const TstringConfig& other) {
  if (this == &other) return *this;
  TvarConfig::operator=(other);
  // Copied before this object's lock is taken, so the two locks are never held together and two
  // threads assigning a = b and b = a cannot block each other.
  DString texto = other.Copia();
  std::lock_guard<std::mutex> guard(lock_valor);
  valor = texto;
  return *this;
}

DString TstringConfig::Copia() const {
  std::lock_guard<std::mutex> guard(lock_valor);
  return valor;
}

// Compared with the value each time: the derived settings write valor
// themselves.
TTextoCompartido TstringConfig::Compartido() const {
  std::lock_guard<std::mutex> guard(lock_valor);
  // Replaced only when the text differs, which lets callers share one storage between changes.
  if (compartido_ != valor.c_str()) compartido_ = valor;
  return compartido_;
}

TstringConfig& TstringConfig::operator=(const char* text) {
  // Read without the lock, which is sound only on the thread that assigns the setting. An equal
  // text returns here and writes nothing.
  if (valor == text) return *this;  // null and "" are the same text
  DString nuevo(text);              // text may point into valor
  {
    std::lock_guard<std::mutex> guard(lock_valor);
    valor = nuevo;
  }
  // Called after the lock is released, so readers in Copia do not wait for the store.
  Grava();
  return *this;
}

void TstringConfig::Grava() {
  // A text setting with an empty section stays in memory even when it has an owner, unlike the
  // number and flag settings, which test the owner alone.
  if (seccion.IsEmpty() || !propietario) return;
  WritePrivateProfileString(Codifica(valor.c_str()).c_str());
}

void TstringConfig::SetValorStr(const char* text) { *this = text; }

void TstringConfig::GetValorStr(DString& out) { out = Copia(); }
