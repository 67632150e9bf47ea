#include "gps/nmea/MensajeNMEA.hpp"

#include <cstdint>
#include <cstring>
#include <string>

#include "gps/ErrorPr.hpp"
#include "platform/Text.hpp"

namespace {

// The exclusive or of n bytes, eight at a time, then the bytes of the word
// folded together.
int Xor_Bytes(const char* texto, size_t n) {
  uint64_t w = 0;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t v;
    std::memcpy(&v, texto + i, 8);
    w ^= v;
  }
  w ^= w >> 32;
  w ^= w >> 16;
  w ^= w >> 8;
  int x = static_cast<int>(w & 0xFF);
  for (; i < n; ++i) x ^= static_cast<unsigned char>(texto[i]);
  return x;
}

}  // namespace

TMensajeNMEA::TMensajeNMEA() : Campos(20, 20) {}

TMensajeNMEA::TMensajeNMEA(const char* nombre, const char* talker) : TMensajeNMEA() {
  DString campo(talker);
  campo << nombre;
  Campos.Inserta(&campo);
}

TMensajeNMEA::~TMensajeNMEA() = default;

void TMensajeNMEA::Anyade_Campo(const char* campo) {
  DString* nuevo = Campos.Inserta_Nuevo_En_VectorP(-1);
  *nuevo = campo;
}

// The text after "$" up to the first "*" (or its end: CR, LF, NUL) is
// found once and its exclusive or taken eight bytes at a time; the fields
// are then split in place, one comparison per character.
bool TMensajeNMEA::Lee_Mensaje_NMEA(const char* texto, TErrorPr& error) {
  Trozos.Reset();
  if (!texto) texto = "";
  const char* dolar = std::strchr(texto, '$');
  if (!dolar) {
    error = TErrorPr(ERROR_PR_REINTENTABLE, "Wrong NMEA message. ($ symbol not found)", texto);
    return false;
  }
  const char* t = dolar + 1;
  int largo = static_cast<int>(std::strcspn(t, "*\r\n"));
  int asterisco = -1;
  const int x = Xor_Bytes(t, static_cast<size_t>(largo));
  if (t[largo] == '*') {
    asterisco = largo;
    largo += static_cast<int>(std::strcspn(t + largo, "\r\n"));
  }
  Texto = t;
  // A "*" first of all is no checksum's: the whole line is fields.
  if (asterisco == 0) asterisco = -1;
  const int fin = asterisco > 0 ? asterisco : largo;
  Texto_Partido.strncpy(t, fin);
  Checksum_Texto.Vacia();
  if (asterisco > 0) {
    const int resto = largo - fin - 1;
    Checksum_Texto.strncpy(t + fin + 1, resto < 2 ? resto : 2);
  }
  Trozos.Separa(Texto_Partido, ",", 0, true);
  Identificador_Completo = Trozos.Trozo(0);
  const char* id = Identificador_Completo.c_str();
  Identificador = std::strlen(id) >= 4 ? id + 2 : id;
  Checksum_Correcto = false;
  if (asterisco < 0) return true;
  if (Checksum_Texto.strlen() != 2) {
    error = TErrorPr(ERROR_PR_REINTENTABLE, "Error in NMEA message in checksum section", texto);
    return false;
  }
  Checksum_Calculado = x;
  Checksum_Correcto = Checksum_Texto.ahextoi() == Checksum_Calculado;
  return true;
}

void TMensajeNMEA::Compone_Mensaje_NMEA(DString& texto) const {
  DString cuerpo;
  for (int i = 0; i < Campos.Numero(); ++i) {
    if (i) cuerpo += ',';
    cuerpo += Campos[i];
  }
  texto.Dsprintf("$%s*%02X\r\n", cuerpo.c_str(), Calcula_Checksum_NMEA(cuerpo.c_str()));
}

int Calcula_Checksum_NMEA(const char* texto, int n) {
  if (!texto) return 0;
  size_t largo = 0;
  while ((n < 0 || largo < static_cast<size_t>(n)) && texto[largo]) ++largo;
  return Xor_Bytes(texto, largo);
}

namespace {

int Valor_Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

int32_t Hex_a_Entero(const char* texto) {
  if (!texto || !texto[0]) return 0;
  int n = static_cast<int>(std::strlen(texto));
  if (n > 8) n = 8;
  uint32_t v = Valor_Hex(texto[0]) < 8 ? 0u : 0xFFFFFFFFu;
  for (int i = 0; i < n; ++i) v = (v << 4) | static_cast<uint32_t>(Valor_Hex(texto[i]));
  return static_cast<int32_t>(v);
}

int Largo_Sentencia_NMEA(const TMensajeNMEA& m) {
  int n = 1 + 3 + 2;
  for (int i = 0; i < m.Campos.Numero(); ++i) n += (i ? 1 : 0) + m.Campos[i].strlen();
  return n;
}

DString Texto_Campo_NMEA(const char* texto) {
  // A kept character is '?' for the device (platform/Text.hpp).
  DString r(kt_platform::DeviceText(texto ? texto : "").c_str());
  for (int i = 0; i < r.strlen(); ++i) {
    const unsigned char c = static_cast<unsigned char>(r[i]);
    if (c < 32 || c == 127 || c == '$' || c == '*' || c == ',') r[i] = ' ';
  }
  return r;
}
