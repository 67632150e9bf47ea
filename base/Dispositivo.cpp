/*
 * Lists removable storage, reads the battery state and derives the device identifier. The card and
 * battery functions first bind the platform services into the caller's record and then call
 * through its pointers. A card search takes its list of mount points once, at the start, and hands
 * them out one at a time until the caller closes it. The identifier goes from the machine id
 * through a keyed hash to a short hexadecimal text, which is cached for the process.
 */
#include "base/Dispositivo.hpp"

#include <cstring>
#include <mutex>

#include "base/MD5.hpp"
#include "platform/Text.hpp"

const char ID_Dispositivo_Defecto[10] = "KARTOVEL0";

// The list is fixed when the search opens, so a card mounted later does not appear in it;
// siguiente is the index of the next one to hand out.
struct TBusquedaTarjetas {
  std::vector<std::string> puntos;
  size_t siguiente = 0;
};

namespace {

// The flag is set whatever is found, so a service missing at the first call stays null in this
// record. The record must start zeroed, or the binding is skipped and its pointers are garbage.
void Vincula(Funciones_Dispositivo& f) {
  if (f.vinculado) return;
  f.vinculado = true;
  f.busca_tarjetas = kt_platform::Hay_Tabla_Montajes() ? kt_platform::Almacenamiento_Extraible : nullptr;
  f.estado_energia = kt_platform::Hay_Estado_Energia() ? kt_platform::Lee_Estado_Energia : nullptr;
}

// Linux mount point -> system path below the root ("/media/x" -> "media\x").
void Pon_Nombre(const std::string& punto, TDatosTarjeta& datos) {
  std::string nombre = kt_platform::Utf8ToCp1252(punto);
  for (char& c : nombre) {
    if (c == '/') c = '\\';
  }
  size_t i = 0;
  while (i < nombre.size() && nombre[i] == '\\') ++i;
  // Skipping the leading separators makes the path relative to the root; the mount point "/"
  // itself gives an empty name.
  datos.cFileName = nombre.c_str() + i;
}

bool Da_Siguiente(TBusquedaTarjetas* b, TDatosTarjeta& datos) {
  if (!b || b->siguiente >= b->puntos.size()) return false;
  Pon_Nombre(b->puntos[b->siguiente++], datos);
  return true;
}

// HMAC-MD5 (RFC 2104) of `mensaje` under `clave`.
void Hmac_MD5(const std::string& clave, const char* mensaje, unsigned char digest[16]) {
  unsigned char bloque[64] = {0};
  TContextoMD5 c;
  // The key must fill one 64-byte block: a longer one is replaced by its 16-byte digest, a shorter
  // one is copied, and the zeros set above pad the rest.
  if (clave.size() > 64) {
    MD5_Inicia(&c);
    MD5_Anyade(&c, reinterpret_cast<const unsigned char*>(clave.data()), static_cast<unsigned>(clave.size()));
    MD5_Final(bloque, &c);
  } else {
    std::memcpy(bloque, clave.data(), clave.size());
  }
  unsigned char ipad[64], opad[64], interno[16];
  for (int i = 0; i < 64; ++i) {
    ipad[i] = bloque[i] ^ 0x36;
    opad[i] = bloque[i] ^ 0x5C;
  }
  // The context is reused, so the inner digest must be finished into interno before the outer hash
  // starts.
  MD5_Inicia(&c);
  MD5_Anyade(&c, ipad, 64);
  MD5_Anyade(&c, reinterpret_cast<const unsigned char*>(mensaje), static_cast<unsigned>(std::strlen(mensaje)));
  MD5_Final(interno, &c);
  MD5_Inicia(&c);
  MD5_Anyade(&c, opad, 64);
  MD5_Anyade(&c, interno, 16);
  MD5_Final(digest, &c);
  std::memset(bloque, 0, sizeof bloque);
}

// The message hashed under the machine id: fixed for this application, so
// other programs of the machine derive unrelated identifiers.
const char kEtiquetaAplicacion[] = "Kartovel device identifier 1";

}  // namespace

// Fetches the first card at once, so a non-null handle means datos is already filled. With no card
// the search is freed here; otherwise the caller owns it.
TBusquedaTarjetas* Primera_Tarjeta_Memoria(Funciones_Dispositivo& f, TDatosTarjeta& datos) {
  Vincula(f);
  if (!f.busca_tarjetas) return nullptr;
  auto* b = new TBusquedaTarjetas;
  b->puntos = f.busca_tarjetas();
  if (!Da_Siguiente(b, datos)) {
    delete b;
    return nullptr;
  }
  return b;
}

bool Siguiente_Tarjeta_Memoria(Funciones_Dispositivo& f, TBusquedaTarjetas* busqueda, TDatosTarjeta& datos) {
  Vincula(f);
  if (!f.busca_tarjetas) return false;
  return Da_Siguiente(busqueda, datos);
}

void Cierra_Tarjeta_Memoria(TBusquedaTarjetas* busqueda) { delete busqueda; }

bool Estado_Bateria(Funciones_Dispositivo& f, TEstadoEnergia& estado, bool /*actualiza*/) {
  Vincula(f);
  // The pointer test comes first, so a missing service gives false without a call.
  return f.estado_energia && f.estado_energia(estado);
}

void Apaga_Pantalla(TPantallaEnergia& pantalla) {
  if (!pantalla.no_soportado && !kt_platform::Pantalla_Admite_Apagado()) pantalla.no_soportado = true;
  // The platform offers no way to switch the display off; nothing to send.
}

DString Lee_Serie_Asset() { return DString(); }

DString Lee_ID_Hardware() {
  std::string id = kt_platform::Lee_Id_Maquina();
  if (id.empty()) return DString(ID_Dispositivo_Defecto);
  unsigned char digest[16];
  Hmac_MD5(id, kEtiquetaAplicacion, digest);
  std::fill(id.begin(), id.end(), '\0');
  static const char kHex[] = "0123456789ABCDEF";
  char hex[33];
  for (int i = 0; i < 16; ++i) {
    hex[2 * i] = kHex[digest[i] >> 4];
    hex[2 * i + 1] = kHex[digest[i] & 15];
  }
  // Two digits at the start position (0), then nine from five digits after it.
  char out[12];
  // Keeps digits 0-1 and 5-13 of the 32: a hash starting 0123456789ABCDEF gives "0156789ABCD".
  // Other positions would change the identifier of every device. hex has no NUL, hence the copies
  // by length.
  std::memcpy(out, hex, 2);
  std::memcpy(out + 2, hex + 5, 9);
  out[11] = 0;
  return DString(out);
}

void Lee_ID_Dispositivo(DString& out) {
  static std::mutex cerrojo;
  static DString cache;
  // The lock covers the test, the computation and the copy to out, so concurrent first callers
  // compute the identifier once. Lee_ID_Hardware falls back to a non-empty default, so that
  // default is cached as well and later calls do not look again.
  std::lock_guard<std::mutex> guarda(cerrojo);
  if (cache.IsEmpty()) {
    cache = Lee_Serie_Asset();
    if (cache.IsEmpty()) cache = Lee_ID_Hardware();
  }
  out = cache;
}
