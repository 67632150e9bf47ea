/*
 * Recognises a device by the NMEA sentences it emits, and writes waypoints, recorded tracks and
 * live fixes to a port in the same format. Detection sends no request: it listens until a sentence
 * yields a position or shows satellite data. Recorded points and live fixes share Linea_GGA, so
 * both leave as GGA sentences. The Kenwood class reuses all of this and changes only its name and
 * some of its capabilities.
 */
#include "gps/ProtocoloNMEA.hpp"

#include <cstring>

#include "base/CriticalSectionQOR.hpp"
#include "base/Registra.hpp"
#include "data/tracks/VolGPS.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/DatosGPSActual.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/PuertoCom.hpp"
#include "data/waypoints/Balizas.hpp"
#include "gps/nmea/BalizaNMEA.hpp"
#include "gps/nmea/ComponeNMEA.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "gps/nmea/PosicionNMEA.hpp"
#include "gps/nmea/FixNMEA.hpp"
#include "platform/Pausa.hpp"

namespace {

// Without a global log the message is dropped.
void Registra(const char* texto) {
  if (TRegistra* log = Log_Global()) (*log)(texto, false);
}

// The GGA sentence (GGAM for a named mobile) of a fix, CR LF included.
DString Linea_GGA(const TDatosGPSActual& dato, bool ggam) {
  TMensajeNMEA m(ggam ? "GGAM" : "GGA");
  Compone_GGA(m, dato);
  DString linea;
  m.Compone_Mensaje_NMEA(linea);
  return linea;
}

}  // namespace

TProtocoloNMEA::TProtocoloNMEA() : TProtocolo_Terminal("NMEA", '$', 500, "NMEA") {}

void TProtocoloNMEA::Pregunta_Version(TEventoGPS&, DString& identidad, TPuertoCom& puerto, int&, std::atomic<bool>* cancela,
                                      bool salta, DString&, DString&, DString&, int) {
  // With salta the identity is given without touching the port, so it does not prove that a device
  // is there.
  if (salta) {
    Registra("Not Trying NMEA protocol... ");
    identidad = "NMEA";
    return;
  }
  puerto.Purga_Com(false);
  Registra("Trying NMEA protocol...");
  DString anterior;
  // Sentences that parse but identify nothing: four are borne and the fifth throws.
  int sin_posicion = 0;
  // The purge lands anywhere in the stream: the first line may be the
  // end of a sentence whose start was purged.
  bool primera = true;
  for (;;) {
    DString linea;
    int diagnostico = 0;
    TErrorPr error;
    if (Lee_Linea(puerto, linea, true, diagnostico, error) < 1 || linea.is_null()) Lanza_Error(error);
    if (primera) {
      primera = false;
      // Only the first line gets this leniency, and it does not count towards the limit: a remnant
      // such as "12.3,N*47" is dropped, while a later line like it goes to the parser.
      if (!std::strchr(linea.c_str(), '$')) continue;
    }
    TMensajeNMEA m;
    if (!m.Lee_Mensaje_NMEA(linea.c_str(), error)) Lanza_Error(error);
    TDatosGPSActual dato;
    // GSV lists the satellites in view and carries no position, so a receiver that has no fix yet
    // is still recognised.
    if (Lee_Posicion_NMEA(m, dato, puerto.Config, anterior.c_str()) || m.Identificador == "GSV") {
      identidad = "NMEA";
      Registra("NMEA protocol detected!");
      return;
    }
    if (++sin_posicion > 4) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, "Error in NMEA sentence received", linea.c_str());
    // The position parser receives the identifier of the preceding sentence, so it is updated only
    // after the current one has been examined.
    anterior = m.Identificador;
    if (Esta_Cancelado(cancela)) Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[8], "");
  }
}

void TProtocoloNMEA::Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  sink.Envia(WM_GPS_TOTAL, uintptr_t(balizas.Numero()), 0);
  for (int i = 0; i < balizas.Numero(); ++i) {
    TMensajeNMEA m("WPL");
    Compone_WPL(m, balizas[i]);
    DString linea;
    m.Compone_Mensaje_NMEA(linea);
    puerto.Envia_Bytes(linea.c_str(), -1);
    kt_platform::Pausa(500);
    sink.Envia(WM_GPS_PROGRESO, 2, -1);
    // Checked after the pause, so a waypoint is never cut in the middle.
    if (Esta_Cancelado(cancela)) Lanza_ErrorPr(ERROR_PR_FINAL, Idioma_Comm[8], "");
  }
}

void TProtocoloNMEA::Envia_Vuelos(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  for (int t = 0; t < tracks.Numero(); ++t) {
    if (!tracks.Ocupado(t)) continue;
    TVolGPS& track = tracks[t];
    sink.Envia(WM_GPS_TOTAL, uintptr_t(track.Numero_Puntos()), 0);
    for (int i = 0;; ++i) {
      TDatosGPSActual dato;
      {
        // Only the copy of the point is taken under the track's lock; the
        // port and the pause run outside it.
        TCriticalSectionQOREntra g(track.Bloqueo_Puntos());
        // The end is tested again under the lock for each point, because the track may change
        // during the two-second pause.
        if (i >= track.Numero_Puntos()) break;
        if (!track.Existe_Punto(i)) continue;
        const TPuntVol& p = track.puntos[i];
        dato.Punto = p.coord;
        dato.Hora = p.tiempo;
      }
      // The stored point supplies only coordinates and time, so the validity is set by hand before
      // composing.
      dato.Posicion_Valida = true;
      const DString linea = Linea_GGA(dato, false);
      puerto.Envia_Bytes(linea.c_str(), -1);
      sink.Envia(WM_GPS_PROGRESO, 2, i);
      // At one point every two seconds, 1800 points take an hour.
      kt_platform::Pausa(2000);
      // Cancelling ends the sending of all tracks with a plain return, unlike Enviar_Balizas,
      // which throws.
      if (Esta_Cancelado(cancela)) return;
    }
  }
}

void TProtocoloNMEA::Enviar_Ruta(TEventoGPS&, TRuta&, TPuertoCom&, std::atomic<bool>*) {
  Lanza_ErrorPr(ERROR_PR_FINAL, "NOP", "");
}

bool TProtocoloNMEA::Envia_Punto(TPuertoCom& puerto, const TDatosGPSActual& dato, bool) {
  // A fix with a name goes out as GGAM, one without as GGA.
  const DString linea = Linea_GGA(dato, !dato.Nombre.is_null());
  puerto.Envia_Bytes(linea.c_str(), -1);
  return true;
}

void TProtocoloNMEA::Caracteristicas_Nmea(bool& opcion1, bool& opcion2) {
  opcion1 = true;
  opcion2 = true;
}

int TProtocoloNMEA::Baudios_Defecto(TPuertoCom&, int, const TConfigPuerto&) { return -1; }
bool TProtocoloNMEA::Admite_Tiempo_Real(TPuertoCom&) { return true; }
bool TProtocoloNMEA::Admite_Enviar_Waypoints(TPuertoCom&) { return true; }
bool TProtocoloNMEA::Bajar_Balizas_Con_Track() { return false; }

void TProtocoloNMEA::Lista_Baudios(Vector<int>& baudios, int& defecto, DString&) {
  for (int b : {4800, 9600, 19200, 38400, 57600, 115200}) baudios.Inserta(&b);
  // 4800 baud is the customary NMEA 0183 speed.
  defecto = 4800;
}

// The base constructor has already run, so these assignments replace what it set.
TProtocolo_Kenwood_Nmea::TProtocolo_Kenwood_Nmea() {
  nombre_largo = "Kenwood nmea";
  Admite_WPL = true;
}

void TProtocolo_Kenwood_Nmea::Caracteristicas_Nmea(bool& opcion1, bool& opcion2) {
  opcion1 = true;
  opcion2 = false;
}

// Reverses the base answer, although the sending method itself is still inherited.
bool TProtocolo_Kenwood_Nmea::Admite_Enviar_Waypoints(TPuertoCom&) { return false; }

void Lista_Baudios_MLR(Vector<int>& baudios, int& defecto, DString&) {
  for (int b : {19200, 38400}) baudios.Inserta(&b);
  defecto = 38400;
}

// Only operations 2, 8 and 20 have a notice. It is appended, so text already in texto is kept and
// is enough to make the result true; for other operations texto is not touched.
bool Aviso_Operacion_Renschler(int operacion, DString& texto) {
  if (operacion != 2 && operacion != 8 && operacion != 20) return false;
  texto << Idioma_Comm[18];
  return !texto.is_null();
}
