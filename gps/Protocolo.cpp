/*
 * Gives device drivers their inherited behaviour: a connect loop, a check of uploaded waypoints
 * and neutral answers for operations a driver leaves alone. ConectaP works through the virtual
 * Pregunta_Version and Verifica_Balizas_Enviadas through the virtual Bajar_Balizas, so a driver
 * changes both by overriding the operation they call. Failures travel as exceptions: ConectaP
 * turns a TErrorPr into its error argument, while the waypoint check throws to its caller. The two
 * traffic texts pass between threads through four accessors that take the same lock.
 */
#include "gps/Protocolo.hpp"

#include "base/IdiomaDef.hpp"
#include "base/VectorI.hpp"
#include "data/waypoints/Balizas.hpp"
#include "services/IdiomaGPS.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/TracksDisp.hpp"

TTracksDisp::~TTracksDisp() = default;

// TExcepcionTexto is not related to TErrorPr, so the handler in ConectaP does not stop it; a
// caller that wants to survive "NOP" has to catch this type as well.
void Lanza_NOP() { throw TExcepcionTexto{DString("NOP")}; }

void Lanza_Error_Vectores_Dispositivo(int codigo) {
  DString detalle;
  detalle << "Error vectores_dg, id=" << codigo;
  Lanza_ErrorPr(ERROR_PR_REINTENTABLE, Idioma_Comm[1], detalle.c_str());
}

// A null largo becomes an empty name, so the name members can be copied without a null check.
TProtocolo::TProtocolo(const char* largo, const char* corto)
    : nombre_largo(largo ? largo : ""), nombre_corto(corto ? corto : "XXX") {}

TProtocolo::~TProtocolo() = default;

// errores counts failures in a row. With espera set and no cancel, errors one to four are
// swallowed and the device is asked again; the fifth returns false with that error. A pass that
// ends without an exception puts the count back to 0, even when the identity is still empty.
bool TProtocolo::ConectaP(TEventoGPS& sink, TPuertoCom& puerto, DString& identidad, std::atomic<bool>* cancela, int& entero,
                          int operacion, DString& id2, DString& id3, DString& id4, bool espera,
                          TErrorPr& error) {
  int errores = 0;
  do {
    try {
      Pregunta_Version(sink, identidad, puerto, entero, cancela, espera, id2, id3, id4, operacion);
      errores = 0;
    } catch (const TErrorPr& e) {
      ++errores;
      // A final error leaves at once whatever the count is, because asking again could not help.
      if (errores > 4 || e.Codigo == ERROR_PR_FINAL) {
        error = e;
        return false;
      }
    }
  } while (identidad.is_null() && !Esta_Cancelado(cancela) && espera);
  // Tested after the loop as well, so a cancel wins even when the identity arrived in the same
  // pass.
  if (Esta_Cancelado(cancela)) {
    error = TErrorPr(ERROR_PR_FINAL, Idioma_Comm[8], "");
    return false;
  }
  return true;
}

void TProtocolo::Desconecta() {}

void TProtocolo::Pregunta_Version(TEventoGPS&, DString& identidad, TPuertoCom&, int&, std::atomic<bool>*, bool, DString&,
                                  DString&, DString&, int) {
  // Any text that is not empty ends the loop in ConectaP, so a driver that does not question its
  // device connects after one pass.
  identidad = "!!!!";
}

void TProtocolo::Bajar_Track(TEventoGPS&, VectorP<TVolGPS>&, TPuertoCom&, std::atomic<bool>*, bool, TVectorTracksDisp*) {
  Lanza_NOP();
}
void TProtocolo::Enviar_Balizas(TEventoGPS&, TBalizas&, TPuertoCom&, std::atomic<bool>*) {}

// The download goes into a list of its own and leaves enviadas as it was. The driver must override
// Bajar_Balizas: the default adds nothing, and the first waypoint sent would then count as
// missing. The first mismatch ends the check.
void TProtocolo::Verifica_Balizas_Enviadas(TEventoGPS& sink, TBalizas& enviadas, TPuertoCom& puerto, std::atomic<bool>* cancela) {
  TBalizas recibidas;
  Bajar_Balizas(sink, recibidas, puerto, cancela);
  for (int i = 0; i < enviadas.Numero(); ++i) {
    // Slots without a waypoint are passed over; indexing is done after this test.
    if (!enviadas.Existe(i)) continue;
    const TBaliza& enviada = enviadas[i];
    // Waypoints are matched by name, not by position in the list, so the device may return them in
    // another order.
    const int j = recibidas.Busca(enviada.nom.c_str());
    if (j < 0) {
      DString texto;
      texto.Dsprintf(Texto_Formato(Idioma_Comm, 43, "ss", "Waypoint %s not found in the device (%s)"),
                     enviada.nom.c_str(), enviada.nom.c_str());
      Lanza_ErrorPr(ERROR_PR_FINAL, texto.c_str(), "");
    }
    const double d = enviada.pos.Distancia(recibidas[j].pos, 1);
    // Written as a negated "<=" so that a distance that is not a number also fails; "d > 10.0"
    // would let it through. Exactly 10 m is accepted.
    if (!(d <= 10.0)) {
      DString texto(Idioma_Comm[33]);
      texto << "\r\n(" << enviada.nom << ":" << "err=" << d << "m)";
      Lanza_ErrorPr(ERROR_PR_FINAL, texto.c_str(), "");
    }
  }
}
void TProtocolo::Envia_Vuelos(TEventoGPS&, VectorP<TVolGPS>&, TPuertoCom&, std::atomic<bool>*) {}
void TProtocolo::Bajar_Balizas(TEventoGPS&, TBalizas&, TPuertoCom&, std::atomic<bool>*) {}
void TProtocolo::Enviar_Ruta(TEventoGPS&, TRuta&, TPuertoCom&, std::atomic<bool>*) {}
void TProtocolo::Bajar_Ruta(TEventoGPS&, VectorP<TRuta>&, TPuertoCom&, std::atomic<bool>*) {}
bool TProtocolo::Pregunta_Datos_Actual(TVecDatosGPSActual&, TPuertoCom&, TMonitorProc*, bool, TErrorPr&,
                                       TEventoGPS*) {
  return false;
}
void TProtocolo::Apagar_GPS(TPuertoCom&) {}
void TProtocolo::Set_Nombre_Usuario(const char*, TPuertoCom&) {}
void TProtocolo::Borra_Track(TPuertoCom&) {}
void TProtocolo::Borra_Waypoints(TPuertoCom&) {}
void TProtocolo::Borra_Rutas(TPuertoCom&) {}
void TProtocolo::Set_Track_Interval(TPuertoCom&, int) {}
void TProtocolo::Enviar_MapaVectorial(TEventoGPS&, TPuertoCom&, TMapaVectorial*, std::atomic<bool>*) { Lanza_NOP(); }
void TProtocolo::Enviar_Almanac(TEventoGPS&, TPuertoCom&, TAlmanac&, bool) { Lanza_NOP(); }
void TProtocolo::Bajar_Almanac(TEventoGPS&, TPuertoCom&, TAlmanac&, bool) { Lanza_NOP(); }
void TProtocolo::Enviar_Fecha(TPuertoCom&, const TTempsUTC&) { Lanza_NOP(); }
bool TProtocolo::Envia_Punto(TPuertoCom&, const TDatosGPSActual&, bool) { return false; }
void TProtocolo::Lista_Tracks_Disp(TPuertoCom&, TVectorTracksDisp& lista, std::atomic<bool>*) { lista.Vacia(true); }
void TProtocolo::Caracteristicas_Nmea(bool& opcion1, bool& opcion2) {
  opcion1 = false;
  opcion2 = false;
}
void TProtocolo::Panel_Control_Paso1(TPuertoCom&, int*, TEventoGPS&, std::atomic<bool>*) {}
void TProtocolo::Panel_Control_Paso2(TPuertoCom&, int*, TEventoGPS&, std::atomic<bool>*) {}
bool TProtocolo::Panel_Control_Sigue(int) { return false; }
bool TProtocolo::Usa_Puerto() { return true; }
bool TProtocolo::Es_Dispositivo() { return true; }
bool TProtocolo::Admite_Preguntar_Version(TPuertoCom&) { return false; }
bool TProtocolo::Admite_Tiempo_Real(TPuertoCom&) { return false; }
bool TProtocolo::Admite_Bajar_Track(TPuertoCom&) { return false; }
bool TProtocolo::Admite_Enviar_Tracks(TPuertoCom&) { return false; }
bool TProtocolo::Admite_Enviar_Waypoints(TPuertoCom&) { return false; }
bool TProtocolo::Admite_Bajar_Waypoints(TPuertoCom&) { return false; }
bool TProtocolo::Admite_Borrar_Track(TPuertoCom&) { return false; }
bool TProtocolo::Admite_Borrar_Waypoints(TPuertoCom&) { return false; }
bool TProtocolo::Admite_Borrar_Rutas(TPuertoCom&) { return false; }
bool TProtocolo::Admite_Nombre_Usuario(TPuertoCom&) { return false; }
bool TProtocolo::Admite_Apagar(TPuertoCom&) { return false; }
bool TProtocolo::Admite_Enviar_Rutas(TPuertoCom&) { return false; }
bool TProtocolo::Admite_Bajar_Rutas(TPuertoCom&) { return false; }
bool TProtocolo::Admite_Funcion_Adicional(TPuertoCom&) { return false; }
bool TProtocolo::Admite_Comando_Instrumento(TPuertoCom&) { return false; }
// A virtual call: a driver that overrides Admite_Tiempo_Real changes this answer too, unless it
// overrides this one as well.
bool TProtocolo::Admite_Poner_en_Hora(TPuertoCom& puerto) { return Admite_Tiempo_Real(puerto); }
bool TProtocolo::Requiere_Activar_Puerto() { return true; }
void TProtocolo::Lista_Baudios(Vector<int>&, int&, DString&) {}
bool TProtocolo::Aviso_Operacion(TPuertoCom&, int, DString&) { return false; }
bool TProtocolo::Aviso_Operacion2(TPuertoCom&, int, DString&) { return false; }
DString TProtocolo::Nombre_Largo() { return nombre_largo; }
DString TProtocolo::Nombre_Corto() { return nombre_corto; }
bool TProtocolo::Admite_USB() { return false; }
DString TProtocolo::Nombre_Corto_Actual() { return nombre_corto; }
bool TProtocolo::Pide_Numero_Ruta(TRuta&) { return true; }

// The returned copy is built before the guard is destroyed, so a writer on another thread cannot
// change the text halfway through the copy.
DString TProtocolo::Ultimos_Mensajes_Rx() const {
  TCriticalSectionQOREntra g(lock_textos_);
  return ultimos_rx_;
}

DString TProtocolo::Ultimos_Mensajes_Rx_Erroneos() const {
  TCriticalSectionQOREntra g(lock_textos_);
  return ultimos_rx_erroneos_;
}

// A null text is stored as an empty one. The accessors do not call each other, so the lock is
// taken once per call.
void TProtocolo::Pon_Ultimos_Mensajes_Rx(const char* texto) {
  TCriticalSectionQOREntra g(lock_textos_);
  ultimos_rx_ = texto ? texto : "";
}

void TProtocolo::Pon_Ultimos_Mensajes_Rx_Erroneos(const char* texto) {
  TCriticalSectionQOREntra g(lock_textos_);
  ultimos_rx_erroneos_ = texto ? texto : "";
}
