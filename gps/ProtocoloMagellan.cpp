/*
 * Exchanges tracks, waypoints and routes with a serial receiver through "PMGN" sentences: a
 * request goes out as a CMD sentence, and the download loops then read one sentence at a time
 * until CMD,END arrives. Reading goes through Lee_Frase, which turns a parse failure into an
 * exception, so the loops only deal with sentences that parsed. Waypoint and route sentences are
 * acknowledged once stored, track sentences are not. Each loop counts the sentences it did not
 * expect and gives up past a limit. A route download runs the waypoint download first, because the
 * route parser is handed those waypoints.
 */
#include "gps/ProtocoloMagellan.hpp"

#include <cmath>
#include <cstring>

#include "base/CriticalSectionQOR.hpp"
#include "data/elements/ElementoGPS.hpp"
#include "data/routes/Ruta.hpp"
#include "data/tracks/VolGPS.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/ConfigPuertos.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/nmea/BalizaNMEA.hpp"
#include "gps/nmea/ComponeNMEA.hpp"
#include "gps/nmea/DispositivoNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "gps/nmea/RutaNMEA.hpp"
#include "platform/Pausa.hpp"

namespace {

const char kTextoUSB[] =
    "This protocol does not admit USB connections. Try a serial COM port connection.";
constexpr double kSaltoTramo = 600.0;  // [s] between points of one segment
constexpr int kOtrasTrack = 20;        // other sentences in a row a track download bears
// Neither this limit nor the route one is renewed by a good sentence, so both count over the whole
// download: the 19th stray waypoint sentence throws, and the 9th in a route download.
constexpr int kOtrasBalizas = 18;      // unexpected sentences a waypoint download bears
constexpr int kOtrasRutas = 8;         // the same for a route download

void Envia_Frase(TPuertoCom& puerto, const TMensajeNMEA& m) {
  DString linea;
  m.Compone_Mensaje_NMEA(linea);
  puerto.Envia_Bytes(linea.c_str(), -1);
}

// Cancellation travels as an exception, so it unwinds out of any depth of the download loops
// without a result to check at each level.
[[noreturn]] void Lanza_Cancelado() { Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[8], ""); }

void Comprueba_Cancelado(const std::atomic<bool>* cancela) {
  if (Esta_Cancelado(cancela)) Lanza_Cancelado();
}

// The complete identifier includes the prefix, so the sentence built from "CMD" and "PMGN" is
// matched as "PMGNCMD".
bool Es(TMensajeNMEA& m, const char* identificador) {
  return m.Identificador_Completo == identificador;
}

// Field 1 is the first one after the identifier: "END" in "$PMGNCMD,END*hh". The identifier is
// tested first, so the field is only looked at in command sentences.
bool Es_Comando(TMensajeNMEA& m, const char* palabra) {
  return Es(m, "PMGNCMD") && std::strcmp(m.Campo(1), palabra) == 0;
}

}  // namespace

TProtocoloMagellan::TProtocoloMagellan() : TProtocolo_Terminal("Magellan", '$', 500, "MAG") {}

void TProtocoloMagellan::Envia_Comando(TPuertoCom& puerto, const char* palabra,
                                       const char* argumento) {
  TMensajeNMEA m("CMD", "PMGN");
  m.Anyade_Campo(palabra);
  // A null argument leaves out its comma as well: "WAYPOINT" alone gives "$PMGNCMD,WAYPOINT*hh",
  // while "TRACK" with "2" gives "$PMGNCMD,TRACK,2*hh".
  if (argumento) m.Anyade_Campo(argumento);
  Envia_Frase(puerto, m);
}

void TProtocoloMagellan::Envia_Acuse(TPuertoCom& puerto, const char* checksum) {
  TMensajeNMEA m("CSM", "PMGN");
  m.Anyade_Campo(checksum);
  Envia_Frase(puerto, m);
}

void TProtocoloMagellan::Envia_Baliza(TPuertoCom& puerto, const TBaliza& baliza) {
  TMensajeNMEA m("WPL", "PMGN");
  Compone_WPL_Magellan(m, baliza);
  Envia_Frase(puerto, m);
  // Nothing is read back from the receiver after a waypoint, so this pause alone paces the
  // sending; 120 waypoints take at least a minute.
  kt_platform::Pausa(500);
}

// The raw text stays in trozo after parsing, so that the callers can quote the offending sentence
// in their own errors.
void TProtocoloMagellan::Lee_Frase(TPuertoCom& puerto, TMensajeNMEA& m, DString& trozo,
                                   int max_vacias) {
  Lee_Trozo(puerto, trozo, true, max_vacias, 1000);
  TErrorPr error;
  if (!m.Lee_Mensaje_NMEA(trozo.c_str(), error)) Lanza_Error(error);
}

bool TProtocoloMagellan::ConectaP(TEventoGPS& sink, TPuertoCom& puerto, DString& identidad,
                                  std::atomic<bool>* cancela, int& entero, int operacion, DString& id2,
                                  DString& id3, DString& id4, bool espera, TErrorPr& error) {
  // Tested before the base loop, so nothing is sent to the USB pseudo-port.
  if (puerto.Num_Puerto == PUERTO_USB) {
    // The user would otherwise see a failure without any text.
    error = TErrorPr(ERROR_PR_FINAL, kTextoUSB, "");
    return false;
  }
  const bool ok = TProtocolo::ConectaP(sink, puerto, identidad, cancela, entero, operacion, id2,
                                       id3, id4, espera, error);
  // Runs whether or not the loop connected, which is why its result is kept in ok first.
  puerto.Escape_Com(5);  // DTR on
  return ok;
}

// Sends the request and looks for the version among up to 8 sentences. With espera the whole round
// repeats until an answer or a cancellation; without it there is a single round, and identidad
// stays as it was if no version came. A sentence that does not parse ends the call by exception in
// both cases.
void TProtocoloMagellan::Pregunta_Version(TEventoGPS&, DString& identidad, TPuertoCom& puerto, int&,
                                          std::atomic<bool>* cancela, bool espera, DString&, DString&, DString&,
                                          int) {
  auto cancelado = [cancela] { return Esta_Cancelado(cancela); };
  do {
    Envia_Comando(puerto, "STOP");
    kt_platform::Pausa(100);
    // The handshake is switched on before the request because the version answer is acknowledged
    // below.
    Envia_Comando(puerto, "HANDON");
    kt_platform::Pausa(200);
    Envia_Comando(puerto, "VERSION");
    for (int i = 0; i < 8 && !cancelado(); ++i) {
      TMensajeNMEA m;
      DString trozo;
      // A single try gives up after fewer empty reads than a waiting one, 2 against 8.
      Lee_Frase(puerto, m, trozo, espera ? 8 : 2);
      // The field count is tested before fields 2 and 3 are used. An answer "PMGNVER,30,5.12,ABC"
      // gives the identity "5.12 ABC".
      if (Es(m, "PMGNVER") && m.Numero_Campos() >= 4) {
        identidad = m.Campo(2);
        identidad << " " << m.Campo(3);
        Envia_Acuse(puerto, m.Checksum_Texto.c_str());
        return;
      }
    }
    kt_platform::Pausa(200);
  } while (espera && !cancelado());
  // A cancellation only stops the two loops above; it is reported here, once.
  if (cancelado()) Lanza_Cancelado();
}

void TProtocoloMagellan::Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto,
                                     std::atomic<bool>* cancela, bool, TVectorTracksDisp*) {
  // The vector must already hold a track in its first place; that track's earlier points are
  // dropped.
  TVolGPS& track = tracks[0];
  // The number of points is not known until END arrives, so -1 goes out in place of a total.
  sink.Envia(WM_GPS_TOTAL, uintptr_t(-1), 0);
  {
    TCriticalSectionQOREntra g(track.Bloqueo_Puntos());
    track.puntos.Vacia();
  }
  track.sin_tiempos = 1;
  Envia_Comando(puerto, "HANDOFF");
  Envia_Comando(puerto, "TRACK", "2");
  int otras = 0;
  for (;;) {
    Comprueba_Cancelado(cancela);
    TMensajeNMEA m;
    DString trozo;
    Lee_Frase(puerto, m, trozo, 8);
    if (Es(m, "PMGNTRK") && m.Numero_Campos() >= 4) {
      // The point belongs to this function until it is added to the track, so a parser that throws
      // must not leave it behind.
      auto* p = new TPuntVol;
      try {
        Lee_TRK_Magellan(m, *p);
      } catch (...) {
        delete p;
        throw;
      }
      // Taken while the track is locked and used after the locks are released, so the progress
      // event is sent without holding them.
      int numero;
      {
        TThreadBlockElem uso(&track, true);
        TCriticalSectionQOREntra g(track.Bloqueo_Puntos());
        const int n = track.puntos.Numero();
        // The gap counts in either direction and must exceed the limit: 600 s after the previous
        // point still continues the segment, 601 s starts a new one. The first point has no
        // predecessor to compare with and keeps the mark the parser left.
        if (n > 0 && std::fabs((p->tiempo - track.puntos[n - 1].tiempo).segundos) > kSaltoTramo)
          p->continua = 0;
        track.Anyade_Punto(p, -1, false);
        numero = track.puntos.Numero();
      }
      sink.Envia(WM_GPS_PROGRESO, 2, numero);
      // Each point renews the allowance, so only strays in a row count: 20 are borne and the 21st
      // throws.
      otras = 0;
    } else if (Es_Comando(m, "END")) {
      return;
    } else if (++otras > kOtrasTrack) {
      Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error reading tracks, there are no PMGNTRK messages",
                    trozo.c_str());
    }
  }
}

void TProtocoloMagellan::Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto,
                                       std::atomic<bool>* cancela) {
  sink.Envia(WM_GPS_TOTAL, 100, 0);
  Envia_Comando(puerto, "WAYPOINT");
  int otras = 0;
  for (;;) {
    Comprueba_Cancelado(cancela);
    TMensajeNMEA m;
    DString trozo;
    Lee_Frase(puerto, m, trozo, 8);
    if (Es(m, "PMGNWPL") && m.Numero_Campos() >= 4) {
      auto* b = new TBaliza;
      try {
        Lee_WPL_Magellan(m, *b);
      } catch (...) {
        delete b;
        throw;
      }
      balizas.Anyade(*b, -1, false);
      // Acknowledged only after the waypoint has been parsed and added; one that fails to parse
      // leaves by exception without an acknowledgement.
      Envia_Acuse(puerto, m.Checksum_Texto.c_str());
      sink.Envia(WM_GPS_PROGRESO, 2, -1);
    } else if (Es_Comando(m, "UNABLE")) {
      Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "PMGNCMD,UNABLE", trozo.c_str());
    } else if (Es_Comando(m, "END")) {
      // The closing command is acknowledged too, so the exchange is complete before Bajar_Ruta
      // sends its next request.
      Envia_Acuse(puerto, m.Checksum_Texto.c_str());
      return;
    } else {
      // A stray sentence is shown as status text as well as counted.
      Envia_Texto(sink, WM_GPS_ESTADO, trozo.c_str());
      if (++otras > kOtrasBalizas)
        Lanza_ErrorPr(ERROR_PR_REINTENTABLE,
                      "Error reading waypoints, there are no messages of type PMGNWPL",
                      trozo.c_str());
    }
  }
}

void TProtocoloMagellan::Bajar_Ruta(TEventoGPS& sink, VectorP<TRuta>& rutas, TPuertoCom& puerto,
                                    std::atomic<bool>* cancela) {
  // These waypoints serve the route parser only; the caller does not receive them.
  TBalizas balizas;
  Bajar_Balizas(sink, balizas, puerto, cancela);
  Envia_Comando(puerto, "ROUTE");
  int otras = 0;
  for (;;) {
    Comprueba_Cancelado(cancela);
    TMensajeNMEA m;
    DString trozo;
    Lee_Frase(puerto, m, trozo, 8);
    if (Es(m, "PMGNRTE") && m.Numero_Campos() >= 4) {
      auto* ruta = new TRuta;
      int total = 0, numero = 0;
      try {
        Lee_RTE_Magellan(m, *ruta, balizas, false, total, numero);
        // A continuation with no route begun is refused before the route
        // vector is touched.
        if (numero != 1 && rutas.Numero() == 0) Lanza_Error_Vectores_Dispositivo(1);
      } catch (...) {
        delete ruta;
        throw;
      }
      // Sentence 1 opens a route and the later ones extend the last route in the vector, so the
      // sentences of a route must arrive together and in order. For a route in three sentences,
      // the first object is kept in the vector, and the second and third are appended to it and
      // freed.
      if (numero == 1) {
        rutas.Inserta_En_VectorP(ruta, -1);
      } else {
        rutas[rutas.Numero() - 1].Anyade(*ruta);
        delete ruta;
      }
      Envia_Acuse(puerto, m.Checksum_Texto.c_str());
      sink.Envia(WM_GPS_PROGRESO, 2, -1);
    } else if (Es_Comando(m, "END")) {
      return;
    } else if (++otras > kOtrasRutas) {
      Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error reading tracks, no PMGNRTE are arriving",
                    trozo.c_str());
    }
  }
}

void TProtocoloMagellan::Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto,
                                        std::atomic<bool>* cancela) {
  sink.Envia(WM_GPS_TOTAL, uintptr_t(balizas.Numero()), 0);
  for (int i = 0; i < balizas.Numero(); ++i) {
    if (!balizas.Existe(i)) continue;
    Envia_Baliza(puerto, balizas[i]);
    sink.Envia(WM_GPS_PROGRESO, 2, -1);
    // Looked at after each waypoint, so the one under way is always sent whole; a cancellation
    // during the last one still throws.
    Comprueba_Cancelado(cancela);
  }
}

void TProtocoloMagellan::Enviar_Ruta(TEventoGPS& sink, TRuta& ruta, TPuertoCom& puerto,
                                     std::atomic<bool>* cancela) {
  // Sent from a copy: a point without a name goes out under one of its own,
  // in its waypoint sentence and in the route's.
  TRuta enviada;
  Copia_Envio_Magellan(enviada, ruta);
  // The waypoints go first because the route sentences refer to them by name. A cancellation here
  // throws before any route sentence is sent; the loop below no longer looks at the flag.
  Enviar_Balizas(sink, enviada, puerto, cancela);
  // Numbered sentences 1 to total: the receiver joins them into one route.
  const int total = Numero_Sentencias_RTE_Magellan(enviada);
  for (int numero = 1; numero <= total; ++numero) {
    TMensajeNMEA m("RTE", "PMGN");
    Compone_RTE_Magellan(m, enviada, total, numero);
    Envia_Frase(puerto, m);
    kt_platform::Pausa(500);
  }
}

void TProtocoloMagellan::Envia_Vuelos(TEventoGPS& sink, VectorP<TVolGPS>& tracks,
                                      TPuertoCom& puerto, std::atomic<bool>*) {
  for (int t = 0; t < tracks.Numero(); ++t) {
    if (!tracks.Ocupado(t)) continue;
    TVolGPS& track = tracks[t];
    sink.Envia(WM_GPS_TOTAL, uintptr_t(track.Numero_Puntos()), 0);
    // The loop has no bound of its own: the end is tested inside the lock on every turn, because
    // the track may change while the port and the pause run unlocked.
    for (int i = 0;; ++i) {
      DString linea;
      {
        // Only the sentence is composed under the track's lock; the port
        // and the pause run outside it.
        TCriticalSectionQOREntra g(track.Bloqueo_Puntos());
        if (i >= track.puntos.Numero()) break;
        // Skipping releases the lock and goes straight to the next index, without a pause or a
        // progress event.
        if (!track.Existe_Punto(i)) continue;
        TMensajeNMEA m("TRK", "PMGN");
        Compone_TRK_Magellan(m, track.puntos[i]);
        m.Compone_Mensaje_NMEA(linea);
      }
      puerto.Envia_Bytes(linea.c_str(), -1);
      kt_platform::Pausa(100);
      sink.Envia(WM_GPS_PROGRESO, 2, -1);
    }
  }
}

// The three deletes send their command and return without reading an answer, so a normal return
// does not tell whether the receiver obeyed.
void TProtocoloMagellan::Borra_Track(TPuertoCom& puerto) {
  Envia_Comando(puerto, "DELETE", "TRACK");
}
void TProtocoloMagellan::Borra_Waypoints(TPuertoCom& puerto) {
  Envia_Comando(puerto, "DELETE", "WAYPOINT");
}
void TProtocoloMagellan::Borra_Rutas(TPuertoCom& puerto) {
  Envia_Comando(puerto, "DELETE", "ROUTE");
}

int TProtocoloMagellan::Baudios_Defecto(TPuertoCom&, int, const TConfigPuerto&) { return -1; }

void TProtocoloMagellan::Lista_Baudios(Vector<int>& baudios, int& defecto, DString&) {
  for (int b : {1200, 4800, 9600, 19200, 57600, 115200}) baudios.Inserta(&b);
  defecto = 4800;
}

bool TProtocoloMagellan::Bajar_Balizas_Con_Track() { return true; }
// The USB pseudo-port is turned down in ConectaP, which supplies a text explaining it.
bool TProtocoloMagellan::Admite_USB() { return true; }
bool TProtocoloMagellan::Admite_Preguntar_Version(TPuertoCom&) { return true; }
bool TProtocoloMagellan::Admite_Tiempo_Real(TPuertoCom&) { return true; }
bool TProtocoloMagellan::Admite_Bajar_Track(TPuertoCom&) { return true; }
bool TProtocoloMagellan::Admite_Enviar_Tracks(TPuertoCom&) { return true; }
bool TProtocoloMagellan::Admite_Enviar_Waypoints(TPuertoCom&) { return true; }
bool TProtocoloMagellan::Admite_Bajar_Waypoints(TPuertoCom&) { return true; }
bool TProtocoloMagellan::Admite_Borrar_Track(TPuertoCom&) { return true; }
bool TProtocoloMagellan::Admite_Borrar_Waypoints(TPuertoCom&) { return true; }
bool TProtocoloMagellan::Admite_Borrar_Rutas(TPuertoCom&) { return true; }
bool TProtocoloMagellan::Admite_Enviar_Rutas(TPuertoCom&) { return true; }
bool TProtocoloMagellan::Admite_Bajar_Rutas(TPuertoCom&) { return true; }
