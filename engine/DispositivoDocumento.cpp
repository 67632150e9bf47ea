/*
 * Shares one device pointer across the process through an atomic, so threads can swap and read it
 * without a lock. The pointer is not owned here and starts null.
 */
#include "engine/DispositivoDocumento.hpp"

#include <atomic>

#include "base/DString.hpp"

namespace {
std::atomic<TDispositivoDocumento*> dispositivo_documento{nullptr};
}

TDispositivoDocumento::~TDispositivoDocumento() = default;
bool TDispositivoDocumento::Pide_Numero_Ruta() { return true; }
void TDispositivoDocumento::Lineas_NMEA(DString& erronea, DString& recibida) {
  erronea.Vacia();
  recibida.Vacia();
}

void Set_Dispositivo_Documento(TDispositivoDocumento* d) { dispositivo_documento.store(d); }
TDispositivoDocumento* Dispositivo_Documento() { return dispositivo_documento.load(); }
