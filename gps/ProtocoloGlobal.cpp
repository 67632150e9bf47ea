/*
 * Searches the candidate protocols of a port for one whose instrument identifies itself, then
 * forwards device calls to it. ConectaP puts a fresh list into the port object and steps the
 * port's Candidato index; the forwarding methods look the selection up again through Candidato()
 * at each call, so list and index must stay as the connection left them. A call made before any
 * connection works on a real-time list built on the spot. The protocol object itself keeps just
 * the chosen short name, read and written under a lock.
 */
#include "gps/ProtocoloGlobal.hpp"

#include "base/IdiomaDef.hpp"
#include "base/Registra.hpp"
#include "services/Config.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/EventoGPS.hpp"
#include "gps/ProtocoloGalileo.hpp"
#include "gps/ProtocoloGraviter.hpp"
#include "gps/ProtocoloMagellan.hpp"
#include "gps/ProtocoloNMEA.hpp"
#include "gps/ProtocoloSirf.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/garmin/ProtocoloGarmin.hpp"
#include "gps/mlr/ProtocoloMLR.hpp"

namespace {

constexpr int kOperacionTiempoReal = 14;
// Consecutive exceptions from candidates that end a search.
constexpr int kMaxExcepciones = 7;

// Position -1 appends, so the order of the calls in Crea_Candidatos is the order of the indices.
void Anyade(VectorP<TProtocolo>& lista, TProtocolo* p) { lista.Inserta_En_VectorP(p, -1); }

// While the search runs, the port watches its cancel flag: a cancel ends
// the candidate's read or pause it comes in (within a fraction of a
// second), and the search then ends as cancelled, instead of after the
// candidate's remaining reads.
class VigilaCancelacion {
 public:
  VigilaCancelacion(TPuertoCom& puerto, std::atomic<bool>* cancela) : puerto_(puerto) {
    puerto_.Vigila_Cancelacion(cancela);
  }
  // Runs on every way out of ConectaP, so the port is not left holding a pointer to the caller's
  // flag.
  ~VigilaCancelacion() { puerto_.Vigila_Cancelacion(nullptr); }
  // A copy's destructor would end the watch while the original still needs it.
  VigilaCancelacion(const VigilaCancelacion&) = delete;
  VigilaCancelacion& operator=(const VigilaCancelacion&) = delete;

 private:
  TPuertoCom& puerto_;
};

}  // namespace

TProtocoloGlobal::TProtocoloGlobal() : TProtocolo("Auto-Detect", "Auto"), corto_elegido_("Auto") {}

void TProtocoloGlobal::Crea_Candidatos(TPuertoCom& puerto, int operacion) {
  auto lista = std::make_unique<VectorP<TProtocolo>>(10, 10, true);
  // The position in the list is what Last_Autodetect_Protocol stores: index 4 of the general list
  // is TProtocoloGraviter. Reordering or inserting entries changes which protocol a stored index
  // selects.
  if (operacion == kOperacionTiempoReal) {
    Anyade(*lista, new TProtocoloNMEA());
    Anyade(*lista, new TProtocolo_Sirf());
    if (puerto.Num_Puerto == 0) Anyade(*lista, new TProtocoloGarmin());
  } else {
    Anyade(*lista, new TProtocoloGarmin());
    Anyade(*lista, new TProtocoloMLR());
    Anyade(*lista, new TProtocoloMagellan());
    Anyade(*lista, new TProtocoloGalileo());
    Anyade(*lista, new TProtocoloGraviter());
  }
  // The previous list is destroyed here, so a reference obtained from Candidato() must not be kept
  // across this call. What a candidate learned while identifying itself, such as the model type of
  // TProtocoloGraviter, is lost with it.
  puerto.Candidatos = std::move(lista);
}

TProtocolo& TProtocoloGlobal::Candidato(TPuertoCom& puerto) {
  if (!puerto.Candidatos) {
    const int guardado = puerto.Num_Puerto;
    // Pretending to be port 0 makes Crea_Candidatos include Garmin, giving three candidates; the
    // real number is put back straight after.
    puerto.Num_Puerto = 0;
    Crea_Candidatos(puerto, kOperacionTiempoReal);
    puerto.Num_Puerto = guardado;
  }
  VectorP<TProtocolo>& lista = *puerto.Candidatos;
  // The correction is written to the port object, so later calls see the same index.
  if (puerto.Candidato < 0 || puerto.Candidato >= lista.Numero()) puerto.Candidato = 0;
  return lista[puerto.Candidato];
}

bool TProtocoloGlobal::ConectaP(TEventoGPS& sink, TPuertoCom& puerto, DString& identidad, std::atomic<bool>* cancela,
                                int& entero, int operacion, DString& id2, DString& id3, DString& id4, bool espera,
                                TErrorPr& error) {
  puerto.Candidato = config_global.Last_Autodetect_Protocol;
  Crea_Candidatos(puerto, operacion);
  const int n = puerto.Candidatos->Numero();
  // An index of 4 stored by the five-entry general list is out of range for the two-entry
  // real-time list of port 1, and the search then starts at 0.
  if (puerto.Candidato < 0 || puerto.Candidato >= n) puerto.Candidato = 0;
  bool primero = true;
  bool sigue = true;
  int excepciones = 0;
  VigilaCancelacion vigila(puerto, cancela);
  do {
    // The call goes through Candidato(), so the rate is that of the candidate about to be asked;
    // -1 stands for no rate of its own and becomes 4800. The port is reopened only when the rate
    // differs.
    int baudios = Baudios_Defecto(puerto, 0, puerto.Config);
    if (baudios == -1) baudios = 4800;
    if (baudios != puerto.baudios) puerto.Reabre_Puerto(baudios, true);

    TProtocolo& candidato = Candidato(puerto);
    DString nombre;
    // Num_Puerto counts from 0: port 2 is shown as "COM3 - ".
    if (!espera) nombre << "COM" << (puerto.Num_Puerto + 1) << " - ";
    nombre << candidato.Nombre_Largo().c_str();
    DString estado;
    estado.Dsprintf(Texto_Formato(Idioma_Comm, 12, "s", "Searching %s..."), nombre.c_str());
    Envia_Texto(sink, WM_GPS_ESTADO, estado.c_str());
    // The log keeps each candidate asked, as the NMEA detection logs its
    // tries: the status is shown only until the next one replaces it.
    Registra_Log_Global(estado.c_str());

    try {
      // The wait argument is false even when espera is true: a candidate that waited for its own
      // instrument would keep the others from being asked. Repetition is left to this loop.
      candidato.Pregunta_Version(sink, identidad, puerto, entero, cancela, false, id2, id3, id4, operacion);
      excepciones = 0;
    } catch (const TErrorPr& e) {
      // Only an unbroken run of exceptions counts, as a call that returns normally resets the
      // counter. Five candidates starting at 0 are asked in the order 0, 0, 1, 2, 3, 4, at most
      // six exceptions in one pass, so the limit of 7 is reached only when espera starts another
      // pass.
      if (++excepciones >= kMaxExcepciones) {
        error = e;
        return false;
      }
    }
    if (identidad.is_null()) {
      // The starting candidate gets a second try before the index moves on, since it is the one
      // remembered from the last connection.
      if (!primero) ++puerto.Candidato;
      if (puerto.Candidato >= n) {
        puerto.Candidato = 0;
        // Past the end of the list the index returns to 0, and only espera lets the search go
        // round again.
        sigue = espera;
        if (puerto.Estado_Espera) {
          *puerto.Estado_Espera = 0;
          sink.Envia(WM_POSTIEMPOREAL, 4, 0);
        }
      }
    }
    primero = false;
  } while (identidad.is_null() && !Esta_Cancelado(cancela) && sigue);

  // Tested before the result is used: a cancel that arrives together with an identity still counts
  // as a cancel, and neither the short name nor the setting changes.
  if (Esta_Cancelado(cancela)) {
    error = TErrorPr(ERROR_PR_FINAL, Idioma_Comm[8], "");
    return false;
  }
  {
    // The name is fetched before the lock is taken, so the lock covers just the assignment that
    // Nombre_Corto_Actual must not meet halfway.
    const DString corto = Candidato(puerto).Nombre_Corto();
    TCriticalSectionQOREntra g(lock_elegido_);
    corto_elegido_ = corto;
  }
  config_global.Last_Autodetect_Protocol = puerto.Candidato;
  return true;
}

void TProtocoloGlobal::Pregunta_Version(TEventoGPS& sink, DString& identidad, TPuertoCom& puerto, int& entero,
                                        std::atomic<bool>* cancela, bool salta, DString& t2, DString& t3, DString& t4,
                                        int operacion) {
  Candidato(puerto).Pregunta_Version(sink, identidad, puerto, entero, cancela, salta, t2, t3, t4, operacion);
}
void TProtocoloGlobal::Bajar_Track(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela,
                                   bool marca, TVectorTracksDisp* lista) {
  Candidato(puerto).Bajar_Track(sink, tracks, puerto, cancela, marca, lista);
}
void TProtocoloGlobal::Enviar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  Candidato(puerto).Enviar_Balizas(sink, balizas, puerto, cancela);
}
void TProtocoloGlobal::Envia_Vuelos(TEventoGPS& sink, VectorP<TVolGPS>& tracks, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  Candidato(puerto).Envia_Vuelos(sink, tracks, puerto, cancela);
}
void TProtocoloGlobal::Bajar_Balizas(TEventoGPS& sink, TBalizas& balizas, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  Candidato(puerto).Bajar_Balizas(sink, balizas, puerto, cancela);
}
void TProtocoloGlobal::Enviar_Ruta(TEventoGPS& sink, TRuta& ruta, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  Candidato(puerto).Enviar_Ruta(sink, ruta, puerto, cancela);
}
void TProtocoloGlobal::Bajar_Ruta(TEventoGPS& sink, VectorP<TRuta>& rutas, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  Candidato(puerto).Bajar_Ruta(sink, rutas, puerto, cancela);
}
bool TProtocoloGlobal::Pregunta_Datos_Actual(TVecDatosGPSActual& datos, TPuertoCom& puerto, TMonitorProc* monitor,
                                             bool marca, TErrorPr& error, TEventoGPS* sink) {
  return Candidato(puerto).Pregunta_Datos_Actual(datos, puerto, monitor, marca, error, sink);
}
void TProtocoloGlobal::Apagar_GPS(TPuertoCom& puerto) { Candidato(puerto).Apagar_GPS(puerto); }
void TProtocoloGlobal::Set_Nombre_Usuario(const char* nombre, TPuertoCom& puerto) {
  Candidato(puerto).Set_Nombre_Usuario(nombre, puerto);
}
void TProtocoloGlobal::Borra_Track(TPuertoCom& puerto) { Candidato(puerto).Borra_Track(puerto); }
void TProtocoloGlobal::Set_Track_Interval(TPuertoCom& puerto, int intervalo) {
  Candidato(puerto).Set_Track_Interval(puerto, intervalo);
}
void TProtocoloGlobal::Enviar_Almanac(TEventoGPS& sink, TPuertoCom& puerto, TAlmanac& almanac, bool cancela) {
  Candidato(puerto).Enviar_Almanac(sink, puerto, almanac, cancela);
}
void TProtocoloGlobal::Bajar_Almanac(TEventoGPS& sink, TPuertoCom& puerto, TAlmanac& almanac, bool cancela) {
  Candidato(puerto).Bajar_Almanac(sink, puerto, almanac, cancela);
}
void TProtocoloGlobal::Enviar_Fecha(TPuertoCom& puerto, const TTempsUTC& hora) {
  Candidato(puerto).Enviar_Fecha(puerto, hora);
}
void TProtocoloGlobal::Lista_Tracks_Disp(TPuertoCom& puerto, TVectorTracksDisp& lista, std::atomic<bool>* cancela) {
  Candidato(puerto).Lista_Tracks_Disp(puerto, lista, cancela);
}
int TProtocoloGlobal::Baudios_Defecto(TPuertoCom& puerto, int operacion, const TConfigPuerto& registro) {
  return Candidato(puerto).Baudios_Defecto(puerto, operacion, registro);
}
bool TProtocoloGlobal::Admite_Bajar_Waypoints(TPuertoCom& puerto) {
  return Candidato(puerto).Admite_Bajar_Waypoints(puerto);
}
bool TProtocoloGlobal::Admite_Apagar(TPuertoCom& puerto) { return Candidato(puerto).Admite_Apagar(puerto); }
bool TProtocoloGlobal::Aviso_Operacion(TPuertoCom& puerto, int operacion, DString& texto) {
  return Candidato(puerto).Aviso_Operacion(puerto, operacion, texto);
}
DString TProtocoloGlobal::Nombre_Largo(TPuertoCom& puerto) { return Candidato(puerto).Nombre_Largo(); }
DString TProtocoloGlobal::Nombre_Corto(TPuertoCom& puerto) { return Candidato(puerto).Nombre_Corto(); }

DString TProtocoloGlobal::Nombre_Corto_Actual() {
  TCriticalSectionQOREntra g(lock_elegido_);
  return corto_elegido_;
}

// Leaves the rate list and the default as the caller passed them; only the note is filled.
void TProtocoloGlobal::Lista_Baudios(Vector<int>&, int&, DString& nota) {
  nota = Texto_Formato(Idioma_Comm, 13, "",
                       "The baud rate is the one of the protocol found by the automatic detection");
}

void TProtocoloGlobal::Caracteristicas_Nmea(bool& opcion1, bool& opcion2) {
  opcion1 = false;
  opcion2 = true;
}

bool TProtocoloGlobal::Bajar_Balizas_Con_Track() { return false; }
// These answers do not depend on the selected candidate, so an operation it lacks shows up when it
// is called: with Digifly selected, Enviar_Balizas ends in the error "NOP". Admite_Bajar_Waypoints
// and Admite_Apagar do ask the candidate.
bool TProtocoloGlobal::Admite_Preguntar_Version(TPuertoCom&) { return true; }
bool TProtocoloGlobal::Admite_Tiempo_Real(TPuertoCom&) { return true; }
bool TProtocoloGlobal::Admite_Bajar_Track(TPuertoCom&) { return true; }
bool TProtocoloGlobal::Admite_Enviar_Tracks(TPuertoCom&) { return true; }
bool TProtocoloGlobal::Admite_Enviar_Waypoints(TPuertoCom&) { return true; }
bool TProtocoloGlobal::Admite_Enviar_Rutas(TPuertoCom&) { return true; }
bool TProtocoloGlobal::Admite_Bajar_Rutas(TPuertoCom&) { return true; }
