/*
 * Holds what sets each track logger apart from the MLR base protocol: the rates it runs at, the
 * capabilities it reports and the "$PMLR" text sentences it exchanges. Commands that expect no
 * answer leave transfer mode, send one sentence and pause. The track listing instead pairs each
 * checksummed request with answers read through Lee_Respuesta. The flags Es_Logger and
 * con_115200_, set in the constructors of the derived loggers, steer the code they inherit from
 * TProtocolo_Log_It.
 */
#include "gps/mlr/LoggersMLR.hpp"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/Temps.hpp"
#include "gps/ErrorPr.hpp"
#include "gps/PuertoCom.hpp"
#include "gps/TracksDisp.hpp"
#include "gps/nmea/MensajeNMEA.hpp"
#include "platform/Pausa.hpp"

namespace {

// Tracks a listing asks for at most: the request carries the number in
// four digits.
constexpr int kMaxTracksLista = 9999;

// Reads one sentence: true when it is a "PMLR" answer. With `silencio`
// a device that says nothing gives false instead of the read's error.
bool Lee_Respuesta(TProtocolo_Terminal& p, TPuertoCom& puerto, TMensajeNMEA& m, bool silencio) {
  DString s;
  try {
    p.Lee_Sentencia(puerto, s, false, true, 1);
  } catch (const TErrorPr&) {
    if (!silencio) throw;
    return false;
  }
  // The parse error is dropped here, so a damaged sentence and one with another identifier look
  // the same to the caller: false, with no exception.
  TErrorPr error;
  return m.Lee_Mensaje_NMEA(s.c_str(), error) && m.Identificador_Completo == "PMLR";
}

// Checks nothing, so both characters must already be known to be digits: "47" gives 47.
int Dos_Digitos(const char* t) { return (t[0] - '0') * 10 + (t[1] - '0'); }

// "yymmddhhmmss" as a date and time text; false unless twelve digits.
bool Inicio_Track(const char* campo, DString& texto) {
  if (std::strlen(campo) != 12) return false;
  for (int i = 0; i < 12; ++i)
    if (campo[i] < '0' || campo[i] > '9') return false;
  // Two-digit years turn at 50: "49" becomes 2049 and "50" becomes 1950.
  const int yy = Dos_Digitos(campo);
  TTemps t(yy < 50 ? 2000 + yy : 1900 + yy, Dos_Digitos(campo + 2), Dos_Digitos(campo + 4), Dos_Digitos(campo + 6),
           Dos_Digitos(campo + 8), Dos_Digitos(campo + 10));
  t.A_str_aaaa_mm_dd_hora(texto);
  return true;
}

}  // namespace

// --- TProtocolo_Log_It ---

TProtocolo_Log_It::TProtocolo_Log_It() { nombre_largo = "Log_It"; }

// Agrees with Admite_Bajar_Waypoints answering false: a call made all the same ends in a final
// error and leaves the waypoint list untouched.
void TProtocolo_Log_It::Bajar_Balizas(TEventoGPS&, TBalizas&, TPuertoCom&, std::atomic<bool>*) {
  Lanza_ErrorPr(ERROR_PR_FINAL, "NOP", "");
}

void TProtocolo_Log_It::Set_Nombre_Usuario(const char* nombre, TPuertoCom& puerto) {
  // Transfer mode is left before the text command goes out; Borra_Track keeps the same order.
  Sale_Modo_Transferencia(puerto);
  // The name travels inside a command line: nothing in it may end a field
  // or the line.
  std::string campo = Texto_Campo_NMEA(nombre ? nombre : "").c_str();
  // The field is exactly nine characters wide: "ANA" gains six spaces, and a twelve-character name
  // loses its last three.
  campo.resize(9, ' ');
  const std::string linea = "$PMLR,IDGPS,01," + campo + ",-------,*00\r\n";
  puerto.Envia_Bytes(linea.c_str(), -1);
  kt_platform::Pausa(50);
}

void TProtocolo_Log_It::Borra_Track(TPuertoCom& puerto) {
  Sale_Modo_Transferencia(puerto);
  kt_platform::Pausa(200);
  // Sent as fixed text, ending included; Anyade_Checksum_MLR is not run on it as it is on the
  // listing requests.
  puerto.Envia_Bytes("$PMLR,99,00,02B5\r\n", -1);
  kt_platform::Pausa(50);
}

// Calls TProtocolo's version by name, passing over TProtocoloMLR; without this override the
// inherited MLR behaviour would apply.
void TProtocolo_Log_It::Caracteristicas_Nmea(bool& opcion1, bool& opcion2) {
  TProtocolo::Caracteristicas_Nmea(opcion1, opcion2);
}

bool TProtocolo_Log_It::Admite_Preguntar_Version(TPuertoCom&) { return true; }
bool TProtocolo_Log_It::Admite_Tiempo_Real(TPuertoCom&) { return false; }
bool TProtocolo_Log_It::Admite_Enviar_Waypoints(TPuertoCom&) { return false; }
bool TProtocolo_Log_It::Admite_Bajar_Waypoints(TPuertoCom&) { return false; }
bool TProtocolo_Log_It::Admite_Enviar_Rutas(TPuertoCom&) { return false; }
bool TProtocolo_Log_It::Admite_Bajar_Rutas(TPuertoCom&) { return false; }
bool TProtocolo_Log_It::Admite_Borrar_Track(TPuertoCom&) { return true; }
bool TProtocolo_Log_It::Admite_Nombre_Usuario(TPuertoCom&) { return true; }

// Must offer the same rates that Valida_Baudios accepts, with 115200 depending on con_115200_ in
// both.
void TProtocolo_Log_It::Lista_Baudios(Vector<int>& baudios, int& defecto, DString&) {
  for (int b : {4800, 19200, 38400, 57600}) baudios.Inserta(&b);
  if (con_115200_) {
    int b = 115200;
    baudios.Inserta(&b);
  }
  defecto = 57600;
}

int TProtocolo_Log_It::Num_Puntos_Track(TPuertoCom* puerto, int indice) {
  // Without the flag nothing is sent to the device. With it the call goes straight to the
  // TProtocolo_MLR_Nmea version.
  if (!Es_Logger) return 32000;
  return TProtocolo_MLR_Nmea::Num_Puntos_Track(puerto, indice);
}

// A rate outside the list is replaced, not refused: 9600 comes back as 57600.
int TProtocolo_Log_It::Valida_Baudios(int baudios) {
  switch (baudios) {
    case 4800:
    case 19200:
    case 38400:
    case 57600: return baudios;
    case 115200: return con_115200_ ? baudios : 57600;
    default: return 57600;
  }
}

// --- TProtocolo_MuzzyLogger ---

TProtocolo_MuzzyLogger::TProtocolo_MuzzyLogger() {
  nombre_largo = "Muzzy Logger";
  // Makes the inherited Num_Puntos_Track ask the device instead of answering 32000.
  Es_Logger = true;
}

void TProtocolo_MuzzyLogger::Lista_Tracks_Disp(TPuertoCom& puerto, TVectorTracksDisp& lista, std::atomic<bool>* cancela) {
  DString comando("$PMLR,58,01,0000,");
  Anyade_Checksum_MLR(comando);
  puerto.Envia_Bytes(comando.c_str(), -1);
  // -1 means no count yet. One request is followed by up to three reads, so unrelated sentences
  // before NUMTRACKS are skipped; a read error is thrown to the caller.
  int tracks = -1;
  for (int i = 0; i < 3 && tracks < 0; ++i) {
    TMensajeNMEA m;
    if (Lee_Respuesta(*this, puerto, m, false) && m.Numero_Campos() >= 3 && std::strcmp(m.Campo(1), "NUMTRACKS") == 0)
      tracks = DString(m.Campo(2)).atoi();
  }
  // Also covers the -1 left after three reads without a count.
  if (tracks < 2) return;
  // A track is asked by a four-digit number: a larger count is not the
  // device's. Each track is one exchange, so a stop is heeded between them.
  tracks = std::min(tracks, kMaxTracksLista);
  for (int i = 1; i <= tracks && !Esta_Cancelado(cancela); ++i) {
    char cuerpo[32];
    // Track 7 is asked as "$PMLR,58,02,0007,", and the checksum is then added after the last
    // comma.
    std::snprintf(cuerpo, sizeof cuerpo, "$PMLR,58,02,%04d,", i);
    DString pregunta(cuerpo);
    Anyade_Checksum_MLR(pregunta);
    puerto.Envia_Bytes(pregunta.c_str(), -1);
    TMensajeNMEA m;
    DString nombre("?????");
    // A track the device does not describe is still listed, unnamed.
    if (Lee_Respuesta(*this, puerto, m, true) && m.Numero_Campos() >= 5 && std::strcmp(m.Campo(1), "TRACKINFO") == 0) {
      // Field 4 replaces the placeholder only when it is twelve digits: "240131093000" is listed
      // as 31 January 2024, 09:30:00.
      DString fecha;
      if (Inicio_Track(m.Campo(4), fecha)) nombre = fecha;
    }
    // The entry keeps the device's track number, which starts at 1, and not its position in the
    // list.
    lista.Inserta_En_VectorP(new TTracksDisp(nombre.c_str(), i), -1);
  }
}

// --- TProtocolo_Tracklogger ---

TProtocolo_Tracklogger::TProtocolo_Tracklogger() {
  nombre_largo = "GPS Tracklogger";
  Es_Logger = true;
  // Lets the inherited Lista_Baudios offer 115200 and Valida_Baudios accept it.
  con_115200_ = true;
}

// --- TProtocolo_Renschler ---

TProtocolo_Renschler::TProtocolo_Renschler() {
  nombre_largo = "Renschler SOL";
  Barometrico = true;
}

void TProtocolo_Renschler::Bajar_Balizas(TEventoGPS&, TBalizas&, TPuertoCom&, std::atomic<bool>*) {
  Lanza_ErrorPr(ERROR_PR_FINAL, "NOP", "");
}

void TProtocolo_Renschler::Caracteristicas_Nmea(bool& opcion1, bool& opcion2) {
  TProtocolo::Caracteristicas_Nmea(opcion1, opcion2);
}

bool TProtocolo_Renschler::Admite_Tiempo_Real(TPuertoCom&) { return false; }
bool TProtocolo_Renschler::Admite_Enviar_Waypoints(TPuertoCom&) { return false; }
bool TProtocolo_Renschler::Admite_Bajar_Waypoints(TPuertoCom&) { return false; }
bool TProtocolo_Renschler::Admite_Enviar_Rutas(TPuertoCom&) { return false; }
bool TProtocolo_Renschler::Admite_Bajar_Rutas(TPuertoCom&) { return false; }

bool TProtocolo_Renschler::Aviso_Operacion(TPuertoCom&, int operacion, DString& texto) {
  return Aviso_Operacion_Renschler(operacion, texto);
}

// A fixed figure: neither the port nor the track index is used.
int TProtocolo_Renschler::Num_Puntos_Track(TPuertoCom*, int) { return 50000; }
