/*
 * Turns each device operation into a code with an untyped data pointer and hands it to an
 * installed function, which does the work and answers success. The executor comes first and the
 * transfer dialog stands in when there is none; with neither, the operation fails. Questions about
 * what a device admits skip that path and go straight to the current protocol of the catalogue, as
 * do the texts of the last messages.
 */
#include "gps/Protocolos.hpp"

#include <atomic>
#include <utility>

#include "gps/EventoGPS.hpp"
#include "gps/ListaProtocolos.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/ThreadComm.hpp"
#include "data/tracks/VolGPS.hpp"

TProtocolos Protocolos;

namespace {

std::atomic<TProtocolos::Ejecutor> ejecutor{nullptr};
std::atomic<TProtocolos::Ejecutor> dialogo_transferencia{nullptr};

// The current protocol; null on an empty catalogue.
TProtocolo* Actual() { return LProtocolos.Numero() > 0 ? &LProtocolos.Actual() : nullptr; }

// An empty catalogue answers false, so callers cannot tell a missing protocol from an operation it
// does not admit.
template <typename F>
bool Pregunta(F f) {
  TProtocolo* p = Actual();
  if (!p) return false;
  TPuertoCom puerto;  // no device information: the protocol's general answer
  return f(*p, puerto);
}

}  // namespace

void TProtocolos::Fija_Ejecutor(Ejecutor e) { ejecutor.store(e); }
void TProtocolos::Fija_Dialogo_Transferencia(Ejecutor dialogo) { dialogo_transferencia.store(dialogo); }

// `datos` often points at a local or parameter of the calling method, and the sink lives in this
// frame, so the installed function must be done with both before it returns. What the pointer
// refers to depends on `codigo` alone.
bool TProtocolos::Comanda(int codigo, void* datos, int extra) {
  TEventoGPSWin sink(&ventana_);
  Ejecutor e = ejecutor.load();
  if (!e) e = dialogo_transferencia.load();
  return e && e(&sink, codigo, datos, extra);
}

bool TProtocolos::Enviar_Balizas(TBalizas& b, int num_puerto) { return Comanda(COMM_ENVIAR_BALIZAS, &b, num_puerto); }

bool TProtocolos::Bajar_Track(VectorP<TVolGPS>& tracks, bool marca) {
  // The operation thread reads the vector itself; the flag only tells the
  // caller's intent (the marked download is its own code).
  (void)marca;
  // The download needs a track to write into. One added here stays in the vector even when the
  // operation fails.
  if (tracks.Numero() == 0) tracks.Inserta_En_VectorP(new TVolGPS(nullptr), -1);
  return Comanda(COMM_BAJAR_TRACK, &tracks, 0);
}

bool TProtocolos::Envia_Vuelos(VectorP<TVolGPS>& tracks) { return Comanda(COMM_ENVIA_VUELOS, &tracks, 0); }

bool TProtocolos::Pregunta_Version(DString& a, DString& b, DString& c, DString& d) {
  DString textos[4];
  const bool ok = Comanda(COMM_PREGUNTA_VERSION, textos, 0);
  // Copied back whatever `ok` says, so a failed query overwrites the caller's four texts too.
  a = textos[0];
  c = textos[1];
  b = textos[2];
  d = textos[3];
  return ok;
}

bool TProtocolos::Bajar_Balizas(TBalizas& b) { return Comanda(COMM_BAJAR_BALIZAS, &b, 0); }
bool TProtocolos::Enviar_Ruta(TRuta& r) { return Comanda(COMM_ENVIAR_RUTA, &r, 0); }
bool TProtocolos::Bajar_Ruta(VectorP<TRuta>& rutas) { return Comanda(COMM_BAJAR_RUTA, &rutas, 0); }
bool TProtocolos::Poner_en_Hora() { return Comanda(COMM_PONER_EN_HORA, nullptr, 0); }
bool TProtocolos::Set_Nombre_Usuario(const char* nombre) {
  return Comanda(COMM_NOMBRE_USUARIO, const_cast<char*>(nombre), 0);
}
bool TProtocolos::Borra_Track() { return Comanda(COMM_BORRA_TRACK, nullptr, 0); }
bool TProtocolos::Apagar_GPS() { return Comanda(COMM_APAGAR, nullptr, 0); }
bool TProtocolos::Set_Track_Interval(int intervalo) { return Comanda(COMM_INTERVALO_TRACK, &intervalo, 0); }

bool TProtocolos::Activa_TiempoReal(int num_puerto) {
  TProtocolo* p = Actual();
  // A protocol that needs no port activation succeeds without any command; an empty catalogue
  // still sends it.
  if (p && !p->Requiere_Activar_Puerto()) return true;
  return Comanda(COMM_TIEMPO_REAL, nullptr, num_puerto);
}

void TProtocolos::Enviar_MapaVectorial(TMapaVectorial& mapa) { Comanda(COMM_ENVIAR_MAPA, &mapa, 0); }
bool TProtocolos::Enviar_Almanac(TAlmanac& a) { return Comanda(COMM_ENVIAR_ALMANAC, &a, 0); }
bool TProtocolos::Bajar_Almanac(TAlmanac& a) { return Comanda(COMM_BAJAR_ALMANAC, &a, 0); }
bool TProtocolos::Enviar_Fecha(TTempsUTC& f) { return Comanda(COMM_ENVIAR_FECHA, &f, 0); }
bool TProtocolos::Borra_Waypoints() { return Comanda(COMM_BORRA_WAYPOINTS, nullptr, 0); }
bool TProtocolos::Borra_Rutas() { return Comanda(COMM_BORRA_RUTAS, nullptr, 0); }

// Two steps share one integer: the first may change it, the protocol decides from it whether to go
// on, and the second receives it. A failed first step ends the sequence.
void TProtocolos::Panel_Control_GPS() {
  int entero = 0;
  if (!Comanda(COMM_PANEL_PASO1, &entero, 0)) return;
  TProtocolo* p = Actual();
  if (p && p->Panel_Control_Sigue(entero)) Comanda(COMM_PANEL_PASO2, &entero, 0);
}

bool TProtocolos::Autodetect(int& puerto, DString& protocolo, int& baudios, DString& mensaje) {
  TDeteccionGPS d;
  Comanda(COMM_AUTODETECTA, &d, 0);
  // The message is handed over on failure as well; port, protocol and baud rate keep the caller's
  // values unless a device was found.
  mensaje = d.mensaje;
  if (d.encontrado) {
    puerto = d.puerto;
    protocolo = d.protocolo;
    baudios = d.baudios;
  }
  return d.encontrado;
}

bool TProtocolos::TestGPSMovingMap(const char* texto) {
  Comanda(COMM_TEST_MOVINGMAP, const_cast<char*>(texto), 0);
  return false;
}

bool TProtocolos::Admites_Nombre_Usuario() {
  return Pregunta([](TProtocolo& p, TPuertoCom& c) { return p.Admite_Nombre_Usuario(c); });
}
bool TProtocolos::Admites_Borrar_Track() {
  return Pregunta([](TProtocolo& p, TPuertoCom& c) { return p.Admite_Borrar_Track(c); });
}
bool TProtocolos::Admites_Borrar_Waypoints() {
  return Pregunta([](TProtocolo& p, TPuertoCom& c) { return p.Admite_Borrar_Waypoints(c); });
}
bool TProtocolos::Admites_Borrar_Rutas() {
  return Pregunta([](TProtocolo& p, TPuertoCom& c) { return p.Admite_Borrar_Rutas(c); });
}
bool TProtocolos::Admites_Preguntar_Version() {
  return Pregunta([](TProtocolo& p, TPuertoCom& c) { return p.Admite_Preguntar_Version(c); });
}
bool TProtocolos::Admites_Apagar() {
  return Pregunta([](TProtocolo& p, TPuertoCom& c) { return p.Admite_Apagar(c); });
}

// On an empty catalogue `texto` keeps what the caller had in it.
void TProtocolos::UltimosMensajesRx(DString& texto) {
  if (TProtocolo* p = Actual()) texto = p->Ultimos_Mensajes_Rx();
}
void TProtocolos::UltimosMensajesRxErroneos(DString& texto) {
  if (TProtocolo* p = Actual()) texto = p->Ultimos_Mensajes_Rx_Erroneos();
}
