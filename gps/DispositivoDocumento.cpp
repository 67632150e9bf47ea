/*
 * Supplies the answers a document gets when no real device does the work: transfers report failure
 * and texts come back empty. What a protocol can do is still answered, from the protocol
 * catalogue. One process-wide pointer names the installed device, and Capacidad_Protocolo_Actual
 * asks that device if there is one and the catalogue if not.
 */
#include "gps/DispositivoDocumento.hpp"

#include <atomic>

#include "base/DString.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/PuertoCom.hpp"

namespace {
// Atomic, so one thread can install a device while another reads the pointer. Only the pointer is
// covered, not the lifetime of the object.
std::atomic<TDispositivoDocumento*> dispositivo_documento{nullptr};
}

TDispositivoDocumento::~TDispositivoDocumento() = default;
// Answers true, unlike the transfer methods below.
bool TDispositivoDocumento::Pide_Numero_Ruta() { return true; }
// Both texts are emptied so that a caller never shows lines left from an earlier call.
void TDispositivoDocumento::Lineas_NMEA(DString& erronea, DString& recibida) {
  erronea.Vacia();
  recibida.Vacia();
}

bool TDispositivoDocumento::Bajar_Balizas(TBalizas&) { return false; }
bool TDispositivoDocumento::Bajar_Track(VectorP<TVolGPS>&) { return false; }
bool TDispositivoDocumento::Bajar_Ruta(VectorP<TRuta>&) { return false; }
bool TDispositivoDocumento::Envia_Balizas(TBalizas&, int) { return false; }
bool TDispositivoDocumento::Envia_Tracks(VectorP<TVolGPS>&) { return false; }
bool TDispositivoDocumento::Poner_en_Hora() { return false; }

// Takes no ownership: the former device is not deleted, and null returns to the state without a
// device.
void Set_Dispositivo_Documento(TDispositivoDocumento* d) { dispositivo_documento.store(d); }
TDispositivoDocumento* Dispositivo_Documento() { return dispositivo_documento.load(); }

// Uses the same function as the path without a device, so both give the same answer for a
// protocol.
int TDispositivoDocumento::Capacidad_Protocolo(TCapacidadProtocolo c, int registro) {
  return Capacidad_Catalogo(c, registro);
}

void TDispositivoDocumento::Set_Canal_Broadcast(const char*) {}

// Makes no request. Only the error text is set; the other output string is left as the caller
// passed it.
bool TDispositivoDocumento::Descarga_HTTP_Por_Ficheros(const char*, DString&, DString& error, TMonitorProc*) {
  error = "No device layer to download through";
  return false;
}

int Capacidad_Catalogo(TCapacidadProtocolo c, int registro) {
  // The count is tested first, so an empty catalogue is never searched. No protocol for registro
  // gives -1, the value for no answer.
  TProtocolo* p = LProtocolos.Numero() > 0 ? LProtocolos.Protocolo_Puerto(registro) : nullptr;
  if (!p) return -1;
  // No device information: an unopened port gives the protocol's general
  // answer.
  TPuertoCom puerto;
  using C = TCapacidadProtocolo;
  // A new TCapacidadProtocolo value needs its own case here; without one it ends at the -1 below,
  // as if the protocol were unknown.
  switch (c) {
    case C::Tiempo_Real: return p->Admite_Tiempo_Real(puerto);
    case C::Bajar_Track: return p->Admite_Bajar_Track(puerto);
    case C::Bajar_Waypoints: return p->Admite_Bajar_Waypoints(puerto);
    case C::Bajar_Rutas: return p->Admite_Bajar_Rutas(puerto);
    case C::Enviar_Waypoints: return p->Admite_Enviar_Waypoints(puerto);
    case C::Enviar_Rutas: return p->Admite_Enviar_Rutas(puerto);
    case C::Enviar_Tracks: return p->Admite_Enviar_Tracks(puerto);
    case C::Preguntar_Version: return p->Admite_Preguntar_Version(puerto);
    case C::Apagar: return p->Admite_Apagar(puerto);
    case C::Poner_en_Hora: return p->Admite_Poner_en_Hora(puerto);
    case C::Borrar_Track: return p->Admite_Borrar_Track(puerto);
    case C::Borrar_Waypoints: return p->Admite_Borrar_Waypoints(puerto);
    case C::Borrar_Rutas: return p->Admite_Borrar_Rutas(puerto);
    case C::Nombre_Usuario: return p->Admite_Nombre_Usuario(puerto);
    case C::Comando_Extra: return p->Admite_Comando_Instrumento(puerto);
  }
  return -1;
}

int Capacidad_Protocolo_Actual(TCapacidadProtocolo c, int registro) {
  // Loaded once into a local, so the test and the call use the same device even if another thread
  // changes the pointer in between.
  TDispositivoDocumento* d = Dispositivo_Documento();
  return d ? d->Capacidad_Protocolo(c, registro) : Capacidad_Catalogo(c, registro);
}
