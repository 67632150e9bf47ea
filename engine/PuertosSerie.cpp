/*
 * Keeps the shared list of serial ports on offer. Lista_Puertos_Serie rebuilds it from a fixed
 * table, and the other public functions copy it, check a port against it or step through it. Each
 * takes the same lock, and while the list is empty both lookups answer 0.
 */
#include "engine/PuertosSerie.hpp"

#include <string>

#include "base/CriticalSectionQOR.hpp"
#include "base/Rscombase.hpp"
#include "platform/Dispositivo.hpp"

namespace {

// COM0, COM1, COM2, COM4 … COM9 (COM3, index 2, is not offered).
constexpr int kPuertosFijos[] = {-1, 0, 1, 3, 4, 5, 6, 7, 8};

TCriticalSectionQOR& Lock_Lista() {
  static TCriticalSectionQOR lock;
  return lock;
}

DString Nombre_Amigable(int puerto) {
  const DString dispositivo = Dispositivo_Com(puerto);
  if (dispositivo.IsEmpty()) return DString("");
  DString amigable(dispositivo);
  const std::string producto = kt_platform::Producto_USB_Puerto(dispositivo.c_str());
  if (!producto.empty()) amigable << " (" << producto.c_str() << ")";
  return amigable;
}

// Takes no lock itself: the caller must already hold it.
int Posicion(int puerto) {
  for (int i = 0; i < Puertos_Serie.Numero(); ++i)
    if (Puertos_Serie[i].puerto == puerto) return i;
  return -1;
}

}  // namespace

void Lista_Puertos_Serie() {
  TCriticalSectionQOREntra guard(Lock_Lista());
  Puertos_Serie.Borra_Todo(true);
  for (int puerto : kPuertosFijos) {
    auto* d = new TDescPuertoSerie;
    d->puerto = puerto;
    d->nombre = "COM";
    // Port numbers count from 0, so 3 is named COM4 and -1 COM0.
    d->nombre << (puerto + 1);
    d->nombre_amigable = Nombre_Amigable(puerto);
    Puertos_Serie.Inserta_En_VectorP(d, -1);
  }
}

std::vector<TDescPuertoSerie> Copia_Puertos_Serie() {
  TCriticalSectionQOREntra guard(Lock_Lista());
  std::vector<TDescPuertoSerie> copia;
  // Copied by value under the lock, so a later rebuild leaves the caller's entries alone.
  for (int i = 0; i < Puertos_Serie.Numero(); ++i) copia.push_back(Puertos_Serie[i]);
  return copia;
}

int Puerto_Serie_Valido(int puerto) {
  TCriticalSectionQOREntra guard(Lock_Lista());
  if (Puertos_Serie.Numero() == 0) return 0;
  if (puerto >= 0 && Posicion(puerto) >= 0) return puerto;
  return Puertos_Serie[0].puerto;
}

int Siguiente_Puerto_Serie(int puerto) {
  TCriticalSectionQOREntra guard(Lock_Lista());
  const int n = Puertos_Serie.Numero();
  if (n == 0) return 0;
  const int i = Posicion(puerto);
  // Wraps at the end: 8 (COM9) gives -1 (COM0), as does the unlisted 2.
  if (i < 0 || i + 1 >= n) return Puertos_Serie[0].puerto;
  return Puertos_Serie[i + 1].puerto;
}
