/*
 * Forwards each device request of the document to the command facade Protocolos, to the
 * catalogue's broadcast protocol or to the file downloader. It keeps no state of its own; the
 * single object Dispositivo_Protocolos serves the callers.
 */
#include "gps/DispositivoProtocolos.hpp"

#include "base/DString.hpp"
#include "data/containers/VecVuelos.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/PeticionFicheros.hpp"
#include "gps/Protocolos.hpp"
#include "gps/vtr/ProtocoloVTR.hpp"

TDispositivoProtocolos Dispositivo_Protocolos;

// The facade's progress goes to its own dialog: the window cell is not used.
void TDispositivoProtocolos::Enviar_Ruta(TRuta& ruta, void**) { Protocolos.Enviar_Ruta(ruta); }
void TDispositivoProtocolos::Envia_Vuelos(TVecVuelos& vuelos, void**) {
  // The operation's thread reads a copy: a port thread adds tracks to the
  // document's list meanwhile.
  VectorP<TVolGPS> copia(40, 40, false);
  vuelos.Copia(copia);
  // copia is a local, destroyed when this method returns, so it covers the operation only as long
  // as the facade call has not returned.
  Protocolos.Envia_Vuelos(copia);
}
// Same facade call as Envia_Balizas, with the port fixed at 0.
void TDispositivoProtocolos::Enviar_Balizas(TBalizas& balizas, void**) { Protocolos.Enviar_Balizas(balizas, 0); }
bool TDispositivoProtocolos::Activa_TiempoReal(void**) { return Protocolos.Activa_TiempoReal(0); }
bool TDispositivoProtocolos::Bajar_Balizas(TBalizas& balizas) { return Protocolos.Bajar_Balizas(balizas); }
bool TDispositivoProtocolos::Bajar_Track(VectorP<TVolGPS>& tracks) { return Protocolos.Bajar_Track(tracks, true); }
bool TDispositivoProtocolos::Bajar_Ruta(VectorP<TRuta>& rutas) { return Protocolos.Bajar_Ruta(rutas); }
bool TDispositivoProtocolos::Envia_Balizas(TBalizas& balizas, int puerto) {
  return Protocolos.Enviar_Balizas(balizas, puerto);
}
bool TDispositivoProtocolos::Envia_Tracks(VectorP<TVolGPS>& tracks) { return Protocolos.Envia_Vuelos(tracks); }
bool TDispositivoProtocolos::Poner_en_Hora() { return Protocolos.Poner_en_Hora(); }
void TDispositivoProtocolos::Lineas_NMEA(DString& erronea, DString& recibida) {
  Protocolos.UltimosMensajesRxErroneos(erronea);
  Protocolos.UltimosMensajesRx(recibida);
}

void TDispositivoProtocolos::Set_Canal_Broadcast(const char* canal) {
  // Without a broadcast protocol the channel is dropped, not remembered, so a call made too early
  // has to be repeated.
  if (TProtocolo_VTR_Broadcast* b = LProtocolos.Broadcast()) b->Set_Canal(canal);
}

bool TDispositivoProtocolos::Descarga_HTTP_Por_Ficheros(const char* peticion, DString& respuesta, DString& error,
                                                       TMonitorProc* monitor) {
  // The leading :: picks the free function; without it the name would resolve to this method,
  // which would call itself forever.
  return ::Descarga_HTTP_Por_Ficheros(peticion, respuesta, error, monitor);
}
