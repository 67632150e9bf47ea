/*
 * Connects the typed settings variables to the registry store. A variable passes its section and
 * key to its TConfiguracion, which puts the fixed root before the section and reads or writes one
 * text value. TvarConfig holds that binding, and a null propietario marks a variable that stays
 * out of the store. It also supplies the line-break coding that text settings apply before writing
 * and undo after reading.
 */
#include "base/Configuracion.hpp"

#include <cstring>
#include <string>

#include "platform/RegistryStore.hpp"

namespace {

// Ends in a backslash because the section is appended directly.
const char kRaiz[] = "HKLM\\SOFTWARE\\Kartovel\\";

std::string Clave_Registro(const char* section) { return std::string(kRaiz) + (section ? section : ""); }

// Cast to char so that comparisons with the characters of a text hold whether char is signed or
// not.
const char kCodigoCR = static_cast<char>(254);
const char kCodigoLF = static_cast<char>(255);

}  // namespace

// --- TConfiguracion ---------------------------------------------------------

TConfiguracion::TConfiguracion(const char* name) : nombre_(name), variables_(100, 100, false) {}

TConfiguracion::~TConfiguracion() = default;

bool TConfiguracion::GetPrivateProfileString2(DString& out, const char* section, const char* key) {
  std::string value;
  if (!kt_platform::RegistryRead(Clave_Registro(section), key ? key : "", value)) return false;
  out = value.c_str();  // a value is text up to its first NUL
  return true;
}

void TConfiguracion::WritePrivateProfileString2(const char* section, const char* key, const char* value) {
  // A null value is stored as an empty text, so a later read finds the key and does not fall back
  // to a default.
  kt_platform::RegistryWrite(Clave_Registro(section), key ? key : "", value ? value : "");
}

bool TConfiguracion::SetValorStr(const char* section, const char* key, const char* text) {
  for (int i = 0; i < variables_.Numero(); ++i) {
    TvarConfig& v = variables_[i];
    if (std::strcmp(v.Seccion().c_str(), section ? section : "") == 0 &&
        std::strcmp(v.GetClau(), key ? key : "") == 0) {
      // A virtual call: the variable's own class parses the text and decides whether to write it
      // to the store.
      v.SetValorStr(text);
      return true;
    }
  }
  return false;
}

bool TConfiguracion::GetValorStr(const char* section, const char* key, DString& out) {
  for (int i = 0; i < variables_.Numero(); ++i) {
    TvarConfig& v = variables_[i];
    if (std::strcmp(v.Seccion().c_str(), section ? section : "") == 0 &&
        std::strcmp(v.GetClau(), key ? key : "") == 0) {
      v.GetValorStr(out);
      return true;
    }
  }
  return false;
}

// --- TvarConfig -------------------------------------------------------------

TvarConfig::TvarConfig() = default;

TvarConfig::TvarConfig(bool stored, const char* section, const char* key, TConfiguracion& owner) {
  // Returning here leaves propietario null, which is what the read and write below test.
  if (!stored) return;
  seccion = section;
  clave = key;
  propietario = &owner;
}

TvarConfig::~TvarConfig() = default;

void TvarConfig::SetValorStr(const char*) {}
void TvarConfig::GetValorStr(DString&) {}

bool TvarConfig::GetPrivateProfileString(DString& out) const {
  if (!propietario) return false;
  return propietario->GetPrivateProfileString2(out, seccion.c_str(), clave.c_str());
}

void TvarConfig::WritePrivateProfileString(const char* value) const {
  if (propietario) propietario->WritePrivateProfileString2(seccion.c_str(), clave.c_str(), value);
}

DString TvarConfig::Codifica(const char* text) {
  DString out(text);
  const int n = out.strlen();
  // Once the text holds a code byte, replacing line breaks would make the two indistinguishable on
  // reading, so nothing is replaced. Otherwise CR LF between "a" and "b" is stored as "a", 254,
  // 255, "b".
  if (out.strchr(kCodigoCR) >= 0 || out.strchr(kCodigoLF) >= 0) {
    out += '\n';  // kept as it is, marked by a line feed
    return out;
  }
  for (int i = 0; i < n; ++i) {
    if (out[i] == '\r') out[i] = kCodigoCR;
    else if (out[i] == '\n') out[i] = kCodigoLF;
  }
  return out;
}

DString TvarConfig::Decodifica(const char* stored) {
  DString out(stored);
  const int n = out.strlen();
  // An encoded text contains no real line break, so finding one means the text was stored as it
  // is. Only one final line feed is dropped; a text that ended in a line feed of its own keeps
  // that one.
  if (out.strchr('\n') >= 0 || out.strchr('\r') >= 0) {
    // Written as it is: drop the marking line feed.
    if (n > 0 && out[n - 1] == '\n') out = out.SubString(0, n - 1);
    return out;
  }
  for (int i = 0; i < n; ++i) {
    if (out[i] == kCodigoCR) out[i] = '\r';
    else if (out[i] == kCodigoLF) out[i] = '\n';
  }
  return out;
}
